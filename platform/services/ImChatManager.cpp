#include "platform/services/ImChatManager.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImAccount.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/services/ImError.h"
#include "platform/services/ImNames.h"
#include "platform/services/SecretStore.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform::im {

namespace {

constexpr auto kFirstReconnectDelay = std::chrono::seconds(2);
constexpr auto kLongestReconnectDelay = std::chrono::seconds(16);

// The session token stands in for the password: it is kept in the secret store, the rest of the
// client's state in "client.json".
constexpr const char* kTokenSecret = "im.token";
// The sessions of log-offs the service could not be told of, with their unbinding, until it is.
constexpr const char* kOwedLogoffsSecret = "im.logoffsOwed";

bool isAuthenticationError(const Error& e) {
    return e.status == kImErrorAuthenticationFailed || e.status == kImErrorNotLoggedIn;
}

// The service could not be reached: a log-off is owed to it.
bool unreached(const Error& e) {
    return e.status == kImErrorConnectFailed || e.status == kImErrorConnectTimedOut ||
           e.status == kImErrorNotConnected;
}

}  // namespace

// Receives what the service pushes for one session. A new one is made for every login, so a
// session that has been replaced can no longer reach the manager.
class ImChatManager::Listener final : public ImServiceListener {
public:
    explicit Listener(std::weak_ptr<ImChatManager> owner) : owner_(std::move(owner)) {}

    void serviceDidDeliver(std::vector<ImEnvelope> messages, bool offline) override {
        if (auto o = current()) o->receive(std::move(messages), offline);
    }
    void serviceDidEndSession(ImSessionEnd why) override {
        if (auto o = current()) o->sessionEnded(why);
    }
    void serviceDidDropConnection() override {
        if (auto o = current()) o->connectionLost();
    }
    void serviceCallSignal(const ImCallSignal& signal) override {
        if (auto o = current()) o->client_.callManager().handleSignal(signal);
    }
    void serviceBuddyRequest(const std::string& from, const std::string& message) override {
        if (auto o = current()) o->notify([&](ImChatManagerDelegate& d) { d.didReceiveBuddyRequest(from, message); });
    }
    void serviceGroupLeft(const ImGroup& group, int reason) override {
        auto o = current();
        if (!o) return;
        std::erase_if(o->groups_, [&](const ImGroup& g) { return g.groupId == group.groupId; });
        o->notify([&](ImChatManagerDelegate& d) { d.group(group, reason, std::nullopt); });
    }

private:
    std::shared_ptr<ImChatManager> current() {
        auto o = owner_.lock();
        return o && o->listener_.get() == this ? o : nullptr;
    }
    std::weak_ptr<ImChatManager> owner_;
};

ImChatManager::ImChatManager(ImClient& client)
    : client_(client),
      clientFile_(client.folder() / "client.json", "im", KeptFile::Audience::Person),
      reconnectDelay_(kFirstReconnectDelay), owedLogoffDelay_(kFirstReconnectDelay) {
    loadState();
}

ImChatManager::~ImChatManager() {
    if (auto* loop = RunLoop::mainIfAny()) {
        for (TimerId timer : {reconnectTimer_, heldTimer_, unsureRetryTimer_, unsureWaitTimer_, owedLogoffTimer_})
            if (timer) loop->cancel(timer);
    }
    dropWaiting();
    if (account_) account_->close();
}

void ImChatManager::addDelegate(WeakRef<ImChatManagerDelegate> delegate) { delegates_.add(std::move(delegate)); }
void ImChatManager::removeDelegate(const ImChatManagerDelegate* delegate) { delegates_.remove(delegate); }

void ImChatManager::post(std::function<void()> task) {
    RunLoop::main().post([weak = weak_from_this(), task = std::move(task)] {
        if (auto self = weak.lock()) task();
    });
}

void ImChatManager::postOnce(bool ImChatManager::*posted, std::function<void(ImChatManager&)> task) {
    if (this->*posted) return;
    this->*posted = true;
    post([weak = weak_from_this(), posted, task = std::move(task)] {
        auto self = weak.lock();
        (*self).*posted = false;
        task(*self);
    });
}

namespace {

std::int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(RunLoop::main().clock().wallNow().time_since_epoch())
        .count();
}

}  // namespace

std::int64_t ImChatManager::nowMs() const {
    if (!heardService_) return wallMs();
    // The steady clock moves with the time that passes, whatever is done to the wall clock.
    const auto since = RunLoop::main().clock().now() - heardService_->at;
    return heardService_->serviceMs + std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void ImChatManager::heardServiceTime(std::int64_t serviceMs) {
    if (serviceMs > 0) heardService_ = HeardTime{serviceMs, RunLoop::main().clock().now()};
}

std::int64_t ImChatManager::placeInConversation(const std::string& chatter) {
    std::int64_t place = nowMs();
    // After the latest message, not beside it: one sender's messages keep the order they were
    // sent in, even where the clock has not moved between them.
    if (account_) {
        if (auto latest = account_->latest(chatter, false)) place = std::max(place, latest->timestamp() + 1);
    }
    return place;
}

const std::string& ImChatManager::username() const {
    static const std::string none;
    return account_ ? account_->username() : none;
}

bool ImChatManager::isLoggedIn() const { return account_ && !sessionEnded_; }

nlohmann::json ImChatManager::loginInfo() const {
    if (!account_) return nullptr;
    return {{"username", account_->username()}};
}

// --- state kept on this device -------------------------------------------------------------

void ImChatManager::loadState() {
    secrets_ = services::SecretStore::open(client_.folder());
    owedLogoffsUnread_ = true;
    (void)readOwedLogoffs();
    std::optional<std::string> clearToken;
    const auto found = clientFile_.read(
        [this, &clearToken](const Json& j, std::vector<std::string>& damage) {
            if (const auto* flag = json::find(j, "autoLogin")) {
                if (flag->is_boolean()) autoLogin_ = flag->get<bool>();
                else damage.push_back("autoLogin is not true or false");
            }
            if (const auto* name = json::find(j, "username")) {
                if (name->is_string() && (name->get<std::string>().empty() || isImName(name->get<std::string>())))
                    savedUsername_ = name->get<std::string>();
                else damage.push_back("username is not an account name");
            }
            clearToken = json::text(j, "token");
            if (const auto* device = json::find(j, "device")) {
                if (device->is_string() && isImName(device->get<std::string>())) device_ = device->get<std::string>();
                else damage.push_back("device is not a device's id");
            }
            if (const auto* attempt = json::find(j, "loginAttempt")) {
                if (attempt->is_number_unsigned()) lastLoginAttempt_ = attempt->get<std::uint64_t>();
                else damage.push_back("loginAttempt is not a number");
            }
        },
        "no automatic login");
    if (found == KeptFile::Found::Nothing || found == KeptFile::Found::Unread) return;
    if (auto kept = secrets_->get(kTokenSecret)) {
        keptToken_ = savedToken_ = kept->value_or("");
    } else {
        // Read again when the session is to resume: meanwhile an automatic login opens the
        // account's stored data as when the service cannot be reached.
        tokenUnread_ = true;
        logLine("im", "the session token cannot be read now: " + kept.error().message);
    }
    // An earlier version kept the token in the file itself: it moves to the secret store.
    if (clearToken) {
        if (savedToken_.empty() && !savedUsername_.empty()) savedToken_ = *clearToken;
        saveState();
    }
}

bool ImChatManager::readTokenAgain() {
    if (!tokenUnread_) return true;
    auto kept = secrets_->get(kTokenSecret);
    if (!kept) return false;
    tokenUnread_ = false;
    keptToken_ = savedToken_ = kept->value_or("");
    if (account_ && token_.empty()) token_ = savedToken_;
    return true;
}

void ImChatManager::saveState() {
    if (savedToken_ != keptToken_) {
        auto kept = savedToken_.empty() ? secrets_->remove(kTokenSecret) : secrets_->set(kTokenSecret, savedToken_);
        if (kept) {
            keptToken_ = savedToken_;
        } else {
            // Without a place for the token the next launch cannot resume the session; what the
            // store holds is not known, so it is written again at the next change.
            logLine("im", "the session token is not kept: " + kept.error().message);
            savedToken_.clear();
            keptToken_.reset();
        }
    }
    nlohmann::json j = {{"autoLogin", autoLogin_}, {"username", savedUsername_}};
    if (!device_.empty()) {
        j["device"] = device_;
        j["loginAttempt"] = lastLoginAttempt_;
    }
    if (auto made = files::createDirectories(client_.folder()); !made) {
        logLine("im", "cannot write the client state: " + made.error().message);
        return;
    }
    // A file the start could not read is read again first, and never written over while it
    // cannot be; once it can, this run's state takes its place.
    if (clientFile_.unread())
        (void)clientFile_.read([](const Json&, std::vector<std::string>&) {}, "writing this run's state");
    if (auto written = clientFile_.write(j.dump()); !written)
        logLine("im", "cannot write the client state: " + written.error().message);
}

void ImChatManager::setIsAutoLoginEnabled(bool enabled) {
    client_.record(enabled ? "autoLogin=on" : "autoLogin=off");
    if (autoLogin_ == enabled) return;
    autoLogin_ = enabled;
    saveState();
}

bool ImChatManager::importDataToNewDatabase() {
    client_.record("importDataToNewDatabase");
    return false;
}

Result<void> ImChatManager::loadDataFromDatabase() {
    client_.record("loadDataFromDatabase");
    if (!account_) return imError(kImErrorNotLoggedIn);
    auto r = account_->reload();
    postConversationListChanged();
    postUnreadChanged();
    if (!r) return imError(kImErrorDatabase, r.error().message);
    return {};
}

// --- login ---------------------------------------------------------------------------------

Result<void> ImChatManager::openAccount(const std::string& username) {
    auto opened = ImAccount::open(client_.folder() / username, username);
    if (!opened) {
        logLine("im", "the messages of " + username + " cannot be opened: " + opened.error().message);
        return imError(kImErrorDatabase, opened.error().message);
    }
    account_ = *opened;
    std::weak_ptr<ImChatManager> weak = weak_from_this();
    account_->onUnreadChanged = [weak] {
        if (auto self = weak.lock()) self->postUnreadChanged();
    };
    account_->onConversationListChanged = [weak] {
        if (auto self = weak.lock()) self->postConversationListChanged();
    };
    account_->onUnsure = [weak] {
        if (auto self = weak.lock()) self->postFindUnsure();
    };
    if (!account_->setAside().empty())
        logLine("im", "the message store of " + username + " was damaged and has been replaced");
    return {};
}

void ImChatManager::adoptGrant(const ImLoginGrant& grant, const std::shared_ptr<Listener>& listener) {
    listener_ = listener;
    // A session the service still knows has not been logged off.
    logoffMaybeTaken_.clear();
    token_ = grant.token;
    connected_ = true;
    sessionEnded_ = false;
    groups_ = grant.groups;
    ignoredGroupIds_ = grant.ignoredGroupIds;
    pushOptions_ = grant.pushOptions;
    if (!pendingNickname_.empty()) pushOptions_.nickname = pendingNickname_;
    savedUsername_ = grant.username;
    savedToken_ = grant.token;
    tokenUnread_ = false;   // the session's token is this one
    heardServiceTime(grant.serviceTime);
    saveState();
}

void ImChatManager::asyncLoginWithUsername(const std::string& username, const std::string& password,
                                           ImLoginCompletion completion) {
    client_.record("login " + username);
    auto fail = [&](Error e) {
        post([weak = weak_from_this(), completion = std::move(completion), e = std::move(e)] {
            auto self = weak.lock();
            if (completion) completion(nullptr, e);
            self->notify([&](ImChatManagerDelegate& d) { d.didLoginWithInfo(nullptr, e); });
        });
    };
    if (loginInFlight_) return fail(imError(kImErrorAlreadyLoggedIn, "a login is in progress"));
    const bool reopening = isSessionTokenUnread() && account_->username() == username;
    if (account_ && !reopening) {
        if (account_->username() != username || sessionEnded_) return fail(imError(kImErrorAlreadyLoggedIn));
        post([weak = weak_from_this(), completion = std::move(completion)] {
            if (completion) completion(weak.lock()->loginInfo(), std::nullopt);
        });
        return;
    }
    if (!isImName(username)) return fail(imError(kImErrorAuthenticationFailed));
    auto service = client_.service();
    if (!service) return fail(imError(kImErrorConnectFailed));
    loginInFlight_ = true;
    auto listener = std::make_shared<Listener>(weak_from_this());
    loginToService(username, password, false, listener,
                   [weak = weak_from_this(), listener, completion = std::move(completion)](Result<ImLoginGrant> r) mutable {
                       if (auto self = weak.lock()) self->finishLogin(std::move(r), listener, std::move(completion));
                   });
}

void ImChatManager::finishLogin(Result<ImLoginGrant> grant, const std::shared_ptr<Listener>& listener,
                                ImLoginCompletion completion) {
    loginInFlight_ = false;
    std::optional<Error> error;
    // The account an automatic login opened stays open: its session starts anew.
    const bool open = grant && account_ && account_->username() == grant->username;
    if (!grant) {
        error = grant.error();
    } else if (auto opened = open ? Result<void>() : openAccount(grant->username); !opened) {
        error = opened.error();
        if (auto service = client_.service()) service->logoff(grant->token, false, [](Result<void>) {});
    }
    if (error) {
        client_.record(fmt::format("login failed {}", error->status));
        if (completion) completion(nullptr, error);
        notify([&](ImChatManagerDelegate& d) { d.didLoginWithInfo(nullptr, error); });
        return;
    }
    if (reconnectTimer_) RunLoop::main().cancel(reconnectTimer_);
    reconnectTimer_ = 0;
    reconnectDelay_ = kFirstReconnectDelay;
    adoptGrant(*grant, listener);
    auto info = loginInfo();
    if (completion) completion(info, std::nullopt);
    notify([&](ImChatManagerDelegate& d) { d.didLoginWithInfo(info, std::nullopt); });
    afterConnect();
}

void ImChatManager::startAutoLogin() {
    // What the service is owed from before goes first, whether or not an account logs in now.
    sendOwedLogoffs();
    if (!autoLogin_ || savedUsername_.empty() || account_ || loginInFlight_) return;
    // A token that cannot be read now leaves the session to resume once it can: the account's
    // stored data opens meanwhile, as when the service cannot be reached.
    const bool tokenKnown = readTokenAgain();
    if (tokenKnown && savedToken_.empty()) return;
    client_.record("autoLogin " + savedUsername_);
    nlohmann::json info = {{"username", savedUsername_}};
    // The account's local data is usable at once; the service confirms the session after.
    auto opened = openAccount(savedUsername_);
    post([weak = weak_from_this(), info, error = opened ? std::optional<Error>() : opened.error()] {
        weak.lock()->notify([&](ImChatManagerDelegate& d) { d.willAutoLoginWithInfo(info, error); });
    });
    if (!opened) {
        post([weak = weak_from_this(), info, e = opened.error()] {
            auto self = weak.lock();
            self->notify([&](ImChatManagerDelegate& d) { d.didAutoLoginWithInfo(info, e); });
            self->notify([&](ImChatManagerDelegate& d) { d.didLoginWithInfo(nullptr, e); });
        });
        return;
    }
    token_ = savedToken_;
    auto service = client_.service();
    if (!service || !tokenKnown) {
        post([weak = weak_from_this()] { weak.lock()->finishAutoLogin(imError(kImErrorConnectFailed), nullptr); });
        return;
    }
    loginInFlight_ = true;
    auto listener = std::make_shared<Listener>(weak_from_this());
    loginToService(savedUsername_, savedToken_, true, listener, [weak = weak_from_this(), listener](Result<ImLoginGrant> r) {
        if (auto self = weak.lock()) self->finishAutoLogin(std::move(r), listener);
    });
}

void ImChatManager::finishAutoLogin(Result<ImLoginGrant> grant, const std::shared_ptr<Listener>& listener) {
    loginInFlight_ = false;
    if (!account_) return;   // logged off meanwhile
    auto info = loginInfo();
    auto tell = [&](const std::optional<Error>& e) {
        notify([&](ImChatManagerDelegate& d) { d.didAutoLoginWithInfo(info, e); });
        notify([&](ImChatManagerDelegate& d) { d.didLoginWithInfo(e ? nlohmann::json() : info, e); });
    };
    if (grant) {
        adoptGrant(*grant, listener);
        tell(std::nullopt);
        afterConnect();
        return;
    }
    Error e = grant.error();
    client_.record(fmt::format("autoLogin failed {}", e.status));
    if (isAuthenticationError(e)) {
        // The session is gone for good: no more automatic logins. The account's data stays
        // readable on this device (its conversations, what it sent) until it is logged off.
        sessionEnded_ = true;
        autoLogin_ = false;
        savedToken_.clear();
        saveState();
        failWaiting(e);
        tell(e);
        return;
    }
    tell(e);
    connected_ = false;
    if (account_ && !reconnectTimer_) scheduleReconnect();
}

void ImChatManager::afterConnect() {
    if (!account_ || !connected_) return;
    // The login hands over what the service holds: nothing is to be asked for again.
    if (heldTimer_) RunLoop::main().cancel(heldTimer_);
    heldTimer_ = 0;
    heldBack_ = false;
    notify([](ImChatManagerDelegate& d) { d.didConnectionStateChanged(ImConnectionState::Connected); });
    sendWaiting();
    findUnsure();
    if (!groups_.empty()) notify([&](ImChatManagerDelegate& d) { d.didUpdateGroupList(groups_, std::nullopt); });
    postConversationListChanged();
    if (!pendingNickname_.empty()) {
        pendingNickname_.clear();
        updatePushOptions(pushOptions_);
    }
    if (!client_.deviceToken().empty()) deviceTokenChanged();
}

// --- log-off, lost sessions and connections ------------------------------------------------

void ImChatManager::closeAccount() {
    failWaiting(imError(kImErrorNotLoggedIn));
    dropUnsureSends(imError(kImErrorNotLoggedIn));
    if (reconnectTimer_) RunLoop::main().cancel(reconnectTimer_);
    reconnectTimer_ = 0;
    reconnecting_ = false;
    reconnectDelay_ = kFirstReconnectDelay;
    if (heldTimer_) RunLoop::main().cancel(heldTimer_);
    heldTimer_ = 0;
    heldBack_ = false;
    stopUnsureWait();
    client_.callManager().endAllLocally(ImCallReason::Hangup);
    if (account_) account_->close();
    account_.reset();
    listener_.reset();
    token_.clear();
    logoffMaybeTaken_.clear();
    connected_ = false;
    sessionEnded_ = false;
    groups_.clear();
    ignoredGroupIds_.clear();
}

void ImChatManager::asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, ImLoginCompletion completion) {
    client_.record(unbindDeviceToken ? "logoff unbind" : "logoff keep-token");
    if (!account_) {
        post([completion = std::move(completion)] {
            if (completion) completion(nullptr, imError(kImErrorNotLoggedIn));
        });
        return;
    }
    auto info = loginInfo();
    if (!sessionEnded_ && !readTokenAgain()) {
        // The session's token cannot be read: the service can neither be told nor owed the
        // log-off, and the session would go on there. The account stays logged in.
        client_.record("logoff refused");
        post([weak = weak_from_this(), info, completion = std::move(completion)] {
            if (auto self = weak.lock())
                self->finishLogoff(info, imError(kImErrorConnectFailed, "the session token cannot be read"), completion);
        });
        return;
    }
    std::string token = token_;
    if (sessionEnded_ || token.empty()) {
        // The service has ended the session already: there is nothing to tell it.
        leaveAccount();
        post([weak = weak_from_this(), info, completion = std::move(completion)] {
            if (auto self = weak.lock()) self->finishLogoff(info, std::nullopt, completion);
        });
        return;
    }
    auto service = client_.service();
    if (!service) {
        post([weak = weak_from_this(), token, unbindDeviceToken, info, completion = std::move(completion)] {
            if (auto self = weak.lock()) self->oweLogoff(token, unbindDeviceToken, false, info, completion);
        });
        return;
    }
    // A service that takes the connection and does not answer is waited for as a send waits for
    // the connection; then the log-off is owed, as to a service that cannot be reached (one that
    // took it answers the owed one that it knows the session no more).
    auto settled = std::make_shared<bool>(false);
    const TimerId wait = RunLoop::main().schedule(
        kSendWaitForConnection, [weak = weak_from_this(), settled, token, unbindDeviceToken, info, completion] {
            auto self = weak.lock();
            if (!self || *settled) return;
            *settled = true;
            self->client_.record("logoff unanswered");
            self->oweLogoff(token, unbindDeviceToken, true, info, completion);
        });
    service->logoff(token, unbindDeviceToken,
                    [weak = weak_from_this(), settled, wait, token, unbindDeviceToken, info,
                     completion = std::move(completion)](Result<void> answer) {
                        auto self = weak.lock();
                        if (!self) return;
                        if (*settled) {
                            // Answered after the wait: a log-off refused here meanwhile that the
                            // service says it took is carried out now.
                            const bool ended = answer || answer.error().status == kImErrorNotLoggedIn;
                            if (ended && self->logoffMaybeTaken(token)) self->finishTakenLogoff();
                            return;
                        }
                        *settled = true;
                        RunLoop::main().cancel(wait);
                        if (!answer && unreached(answer.error())) {
                            const bool sent = answer.error().status == kImErrorConnectTimedOut;
                            return self->oweLogoff(token, unbindDeviceToken, sent, info, completion);
                        }
                        // A session the service no longer knows is left all the same.
                        if (!answer && answer.error().status != kImErrorNotLoggedIn) {
                            self->client_.record("logoff refused");
                            self->finishLogoff(info, answer.error(), completion);
                            return;
                        }
                        if (self->token_ == token) self->leaveAccount();
                        self->finishLogoff(info, std::nullopt, completion);
                    });
}

void ImChatManager::oweLogoff(const std::string& token, bool unbind, bool sent, const nlohmann::json& info,
                              const ImLoginCompletion& completion) {
    owedLogoffs_.push_back({token, unbind});
    if (auto kept = keepOwedLogoffs(); !kept) {
        // Forgotten, it would never reach the service, and the session would go on there: the
        // account stays logged in, to be logged off once the service can be reached. One that
        // went out may have been taken all the same: the service's word that the session has
        // ended then finishes it.
        owedLogoffs_.pop_back();
        client_.record("logoff not kept");
        logLine("im", "the log-off cannot be kept until the service can be reached: " + kept.error().message);
        if (token_ == token) {
            if (sent) logoffMaybeTaken_ = token;
            connectionLost();
        }
        finishLogoff(info, imError(kImErrorConnectFailed), completion);
        return;
    }
    client_.record("logoff owed");
    if (token_ == token) leaveAccount();
    finishLogoff(info, std::nullopt, completion);
    scheduleOwedLogoffs();
}

Result<void> ImChatManager::readOwedLogoffs() {
    if (!owedLogoffsUnread_) return {};
    auto owed = secrets_->get(kOwedLogoffsSecret);
    if (!owed) {
        logLine("im", "the log-offs owed to the service cannot be read now: " + owed.error().message);
        return owed.error();
    }
    owedLogoffsUnread_ = false;
    std::vector<OwedLogoff> kept;
    if (*owed) {
        const Json list = json::parse(**owed).value_or(Json::array());
        for (const auto& entry : list.is_array() ? list : Json::array()) {
            auto token = json::text(entry, "token");
            if (token && isImName(*token)) kept.push_back({*token, json::boolean(entry, "unbind").value_or(false)});
        }
    }
    // Those owed since come after those owed before.
    for (auto& owedSince : owedLogoffs_) {
        if (std::none_of(kept.begin(), kept.end(), [&](const OwedLogoff& o) { return o.token == owedSince.token; }))
            kept.push_back(std::move(owedSince));
    }
    owedLogoffs_ = std::move(kept);
    return {};
}

Result<void> ImChatManager::keepOwedLogoffs() {
    // Written whole: never over a list not read, whose entries it would lose.
    TSR_TRY(readOwedLogoffs());
    if (owedLogoffs_.empty()) return secrets_->remove(kOwedLogoffsSecret);
    Json list = Json::array();
    for (const auto& owed : owedLogoffs_) list.push_back({{"token", owed.token}, {"unbind", owed.unbind}});
    return secrets_->set(kOwedLogoffsSecret, list.dump());
}

void ImChatManager::sendOwedLogoffs(std::function<void()> then) {
    if (then) afterOwedLogoffs_.push_back(std::move(then));
    if (sendingOwedLogoff_) return;
    auto service = client_.service();
    // Those the start could not read go too, once they can be read.
    if (service) (void)readOwedLogoffs();
    if (owedLogoffs_.empty() || !service) return runAfterOwedLogoffs();
    if (owedLogoffTimer_) RunLoop::main().cancel(owedLogoffTimer_);
    owedLogoffTimer_ = 0;
    sendingOwedLogoff_ = true;
    const OwedLogoff owed = owedLogoffs_.front();
    client_.record("owed logoff");
    service->logoff(owed.token, owed.unbind, [weak = weak_from_this(), token = owed.token](Result<void> answer) {
        auto self = weak.lock();
        if (!self) return;
        self->sendingOwedLogoff_ = false;
        // Taken, or a session the service does not know (ended there meanwhile): owed no more.
        const bool done = answer || answer.error().status == kImErrorNotLoggedIn ||
                          answer.error().status == kImErrorAuthenticationFailed;
        if (!done) {
            // Tried again later; what waited for it (a login) goes on meanwhile.
            logLine("im", "an owed log-off did not reach the service, tried again later: " + answer.error().message);
            self->scheduleOwedLogoffs();
            return self->runAfterOwedLogoffs();
        }
        self->client_.record("owed logoff taken");
        std::erase_if(self->owedLogoffs_, [&](const OwedLogoff& o) { return o.token == token; });
        self->owedLogoffDelay_ = kFirstReconnectDelay;
        // Kept still, it is sent again and the service answers that it does not know the session.
        if (auto kept = self->keepOwedLogoffs(); !kept)
            logLine("im", "the log-offs owed are not updated: " + kept.error().message);
        self->sendOwedLogoffs();
    });
}

void ImChatManager::runAfterOwedLogoffs() {
    auto waiting = std::move(afterOwedLogoffs_);
    afterOwedLogoffs_.clear();
    for (auto& task : waiting) task();
}

void ImChatManager::scheduleOwedLogoffs() {
    if (owedLogoffTimer_ || owedLogoffs_.empty()) return;
    scheduleBackingOff(&ImChatManager::owedLogoffTimer_, &ImChatManager::owedLogoffDelay_,
                       [](ImChatManager& self) { self.sendOwedLogoffs(); });
}

void ImChatManager::loginToService(const std::string& username, const std::string& secret, bool secretIsToken,
                                   const std::shared_ptr<Listener>& listener,
                                   std::function<void(Result<ImLoginGrant>)> done) {
    sendOwedLogoffs([weak = weak_from_this(), username, secret, secretIsToken, listener, done = std::move(done)] {
        auto self = weak.lock();
        if (!self) return;
        auto service = self->client_.service();
        if (!service) {
            self->post([done] { done(imError(kImErrorConnectFailed)); });
            return;
        }
        service->login(username, secret, secretIsToken, self->nextLoginOrigin(), listener, done);
    });
}

ImLoginOrigin ImChatManager::nextLoginOrigin() {
    if (device_.empty()) device_ = randomHex(16);
    if (start_.empty()) start_ = randomHex(16);
    const auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(wallMs(), 0));
    lastLoginAttempt_ = std::max(lastLoginAttempt_ + 1, now);
    // Kept before it goes out, so that the device's next start asks later still; a file that
    // cannot be written leaves the clock to order them, and where it has not moved (set back),
    // the run's own id tells the service that the request is not the one it holds again.
    saveState();
    return {device_, lastLoginAttempt_, start_};
}

void ImChatManager::leaveAccount() {
    closeAccount();
    autoLogin_ = false;
    savedToken_.clear();
    saveState();
}

void ImChatManager::finishTakenLogoff() {
    client_.record("logoff taken");
    auto info = loginInfo();
    leaveAccount();
    finishLogoff(info, std::nullopt, {});
}

void ImChatManager::finishLogoff(const nlohmann::json& info, const std::optional<Error>& error,
                                 const ImLoginCompletion& completion) {
    if (completion) completion(error ? nlohmann::json() : info, error);
    notify([&](ImChatManagerDelegate& d) { d.didLogoffWithError(error); });
    if (!error) notify([](ImChatManagerDelegate& d) { d.didConnectionStateChanged(ImConnectionState::Disconnected); });
}

void ImChatManager::sessionEnded(ImSessionEnd why) {
    client_.record(why == ImSessionEnd::OtherDevice ? "loggedInOnOtherDevice" : "removedFromServer");
    sessionEnded_ = true;
    connected_ = false;
    pauseUnsureWait();
    if (reconnectTimer_) RunLoop::main().cancel(reconnectTimer_);
    reconnectTimer_ = 0;
    failWaiting(imError(kImErrorNotLoggedIn));
    client_.callManager().endAllLocally(ImCallReason::Offline);
    savedToken_.clear();
    saveState();
    if (why == ImSessionEnd::OtherDevice) notify([](ImChatManagerDelegate& d) { d.didLoginFromOtherDevice(); });
    else notify([](ImChatManagerDelegate& d) { d.didRemovedFromServer(); });
}

void ImChatManager::connectionLost() {
    if (!connected_) return;
    client_.record("connectionLost");
    connected_ = false;
    pauseUnsureWait();
    client_.callManager().endAllLocally(ImCallReason::Offline);
    notify([](ImChatManagerDelegate& d) { d.didConnectionStateChanged(ImConnectionState::Disconnected); });
    scheduleReconnect();
}

void ImChatManager::scheduleReconnect() {
    notify([](ImChatManagerDelegate& d) { d.willAutoReconnect(); });
    scheduleBackingOff(&ImChatManager::reconnectTimer_, &ImChatManager::reconnectDelay_,
                       [](ImChatManager& self) { self.reconnect(); });
}

void ImChatManager::scheduleBackingOff(TimerId ImChatManager::*timer, Duration ImChatManager::*delay,
                                       std::function<void(ImChatManager&)> task) {
    const Duration wait = this->*delay;
    this->*delay = std::min<Duration>(wait * 2, kLongestReconnectDelay);
    this->*timer = RunLoop::main().schedule(wait, [weak = weak_from_this(), timer, task = std::move(task)] {
        if (auto self = weak.lock()) {
            (*self).*timer = 0;
            task(*self);
        }
    });
}

void ImChatManager::reconnectNow() {
    if (!account_ || sessionEnded_ || connected_ || loginInFlight_ || reconnecting_) return;
    if (reconnectTimer_) RunLoop::main().cancel(reconnectTimer_);
    reconnectTimer_ = 0;
    reconnect();
}

void ImChatManager::reconnect() {
    if (!account_ || sessionEnded_ || connected_) return;
    client_.record("reconnect");
    reconnecting_ = true;
    auto finish = [weak = weak_from_this(), account = std::weak_ptr<ImAccount>(account_)](
                      Result<ImLoginGrant> r, const std::shared_ptr<Listener>& listener) {
        auto self = weak.lock();
        if (!self || !self->account_ || self->account_ != account.lock()) return;
        self->reconnecting_ = false;
        if (r) {
            self->adoptGrant(*r, listener);
            self->reconnectDelay_ = kFirstReconnectDelay;
            self->notify([](ImChatManagerDelegate& d) { d.didAutoReconnectFinishedWithError(std::nullopt); });
            self->afterConnect();
            return;
        }
        Error e = r.error();
        if (!isAuthenticationError(e)) {
            self->notify([&](ImChatManagerDelegate& d) { d.didAutoReconnectFinishedWithError(e); });
            self->scheduleReconnect();
            return;
        }
        // The service knows the session no more: it took this device's log-off after all, which
        // is finished now; or it was ended elsewhere while this device was away, and leaving the
        // account is up to the app.
        if (self->logoffMaybeTaken(self->token_)) return self->finishTakenLogoff();
        self->sessionEnded_ = true;
        self->savedToken_.clear();
        self->saveState();
        self->failWaiting(imError(kImErrorNotLoggedIn));
        self->notify([&](ImChatManagerDelegate& d) { d.didAutoReconnectFinishedWithError(e); });
    };
    auto service = client_.service();
    if (!service || !readTokenAgain()) {
        post([finish] { finish(imError(kImErrorConnectFailed), nullptr); });
        return;
    }
    if (token_.empty()) {
        // The token could be read at last, and no session was kept: there is none to resume.
        post([finish] { finish(imError(kImErrorNotLoggedIn), nullptr); });
        return;
    }
    auto listener = std::make_shared<Listener>(weak_from_this());
    loginToService(account_->username(), token_, true, listener,
                   [finish, listener](Result<ImLoginGrant> r) { finish(std::move(r), listener); });
}

// --- events --------------------------------------------------------------------------------

void ImChatManager::postUnreadChanged() {
    postOnce(&ImChatManager::unreadPosted_, [](ImChatManager& self) {
        self.notify([](ImChatManagerDelegate& d) { d.didUnreadMessagesCountChanged(); });
    });
}

void ImChatManager::postConversationListChanged() {
    postOnce(&ImChatManager::conversationsPosted_, [](ImChatManager& self) {
        auto list = self.conversations();
        self.notify([&](ImChatManagerDelegate& d) { d.didUpdateConversationList(list); });
    });
}

// --- push, sound and groups ----------------------------------------------------------------

void ImChatManager::setApnsNickname(const std::string& nickname) {
    client_.record("setApnsNickname");
    pushOptions_.nickname = nickname;
    if (connected_) updatePushOptions(pushOptions_);
    else pendingNickname_ = nickname;
}

void ImChatManager::updatePushOptions(ImPushOptions options) {
    pushOptions_ = std::move(options);
    auto service = client_.service();
    if (!connected_ || !service) return;
    service->updatePushOptions(token_, pushOptions_, [](Result<void> r) {
        if (!r) logLine("im", "push options not saved: " + r.error().message);
    });
}

void ImChatManager::deviceTokenChanged() {
    auto service = client_.service();
    if (!connected_ || !service || client_.deviceToken().empty()) return;
    service->bindDeviceToken(token_, client_.deviceToken(), [weak = weak_from_this()](Result<void> r) {
        auto self = weak.lock();
        if (!self) return;
        std::optional<Error> e;
        if (!r) e = r.error();
        self->notify([&](ImChatManagerDelegate& d) { d.didBindDeviceWithError(e); });
    });
}

void ImChatManager::playNewMessageSound() {
    client_.record("playNewMessageSound");
    if (onPlaySound) onPlaySound();
}

void ImChatManager::playVibration() {
    client_.record("playVibration");
    if (onVibrate) onVibrate();
}

// --- voice ---------------------------------------------------------------------------------

Result<void> ImChatManager::startRecordingAudio() { return client_.deviceManager().startRecordingAudio(); }
void ImChatManager::asyncStopRecordingAudio(ImVoiceCompletion completion) {
    client_.deviceManager().asyncStopRecordingAudio(std::move(completion));
}
void ImChatManager::asyncCancelRecordingAudio(std::function<void()> completion) {
    client_.deviceManager().asyncCancelRecordingAudio(std::move(completion));
}
void ImChatManager::asyncPlayAudio(const std::shared_ptr<ImMessageBody>& voice, ImPlaybackCompletion completion) {
    client_.deviceManager().asyncPlayAudio(voice, std::move(completion));
}
void ImChatManager::stopPlayingAudio() { client_.deviceManager().stopPlayingAudio(); }
bool ImChatManager::isPlayingAudio() const { return client_.deviceManager().isPlayingAudio(); }

// --- conversations -------------------------------------------------------------------------

std::shared_ptr<ImConversation> ImChatManager::conversationForChatter(const std::string& chatter, bool isGroup) {
    if (!account_ || !isImName(chatter)) return nullptr;
    return account_->conversationFor(chatter, isGroup);
}

std::vector<std::shared_ptr<ImConversation>> ImChatManager::conversations() const {
    return account_ ? account_->conversations() : std::vector<std::shared_ptr<ImConversation>>();
}

bool ImChatManager::removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat) {
    if (!account_ || !account_->findConversation(chatter)) return false;
    account_->removeConversation(chatter, deleteMessages);
    return true;
}

bool ImChatManager::removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages,
                                                  bool append2Chat) {
    bool any = false;
    for (const auto& c : chatters) any = removeConversationByChatter(c, deleteMessages, append2Chat) || any;
    return any;
}

}  // namespace platform::im
