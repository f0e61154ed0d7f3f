/*
 * Plays the messaging service inside the process, keeping accounts, sessions, groups and calls in
 * memory and uploaded files in a folder. A request waits while the service is frozen, is then
 * matched to a session by its token, and is answered on a later turn of the main run loop. An
 * accepted message is stamped, added to the receiver's routed and held lists, saved, and handed to
 * a connected listener; an acknowledgement takes it off the held list. An account's liveToken
 * names its one current entry in sessions_, and both must change together. After keepStateIn(),
 * accounts outlive the process.
 */
#include "platform/services/ImLocalService.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImCallSession.h"
#include "platform/services/ImError.h"
#include "platform/services/ImNames.h"
#include "platform/services/ImWire.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

namespace platform::im {

namespace {

// Starts the address of a stored file while no base URL is set. storedFile() accepts it in either
// case, so addresses given out before a base URL was set still lead to their files.
constexpr std::string_view kRemotePrefix = "imfile://";

// 32 hex digits + an optional plain extension: nothing else reaches a path.
std::string checkedName(std::string name) {
    // The part before the first dot must be 32 lower-case hex digits, which already rules out
    // slashes and "..". What follows must be exactly what plainExtension() makes of the name. An
    // empty result means refused, and storedFileNamed() turns it into an empty path.
    auto dot = name.find('.');
    std::string id = name.substr(0, dot);
    if (id.size() != 32 || !std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); }))
        return {};
    if (dot != std::string::npos && plainExtension(name) != name.substr(dot)) return {};
    return name;
}

// A hash as the state file keeps it: digest::secretHash's form, or empty for none.
bool isKeptSecretHash(const Json& value) {
    // The empty text has to pass: saveState() writes it for an account that has no password or no
    // session.
    return value.is_string() &&
           (value.get_ref<const std::string&>().empty() || digest::isSecretHash(value.get_ref<const std::string&>()));
}

}  // namespace

// The service must be owned by a shared_ptr, because its timers and waiting calls reach it through
// weak_from_this(); without an owner they would find nothing and do nothing.
std::shared_ptr<ImLocalService> ImLocalService::create(std::filesystem::path folder) {
    return std::shared_ptr<ImLocalService>(new ImLocalService(std::move(folder)));
}

ImLocalService::ImLocalService(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Adds no check that the service still exists: work that uses its members has to capture a weak
// pointer and lock it, while an answer carries all it needs by value.
template <typename F>
void ImLocalService::post(F&& f) {
    RunLoop::main().post(std::forward<F>(f));
}

void ImLocalService::note(std::string line) {
    // A hosted service runs for long: keep the log from growing without end.
    if (log_.size() >= 20'000) log_.erase(log_.begin(), log_.begin() + 10'000);
    log_.push_back(std::move(line));
}

// --- set-up and tools ---------------------------------------------------------------------

Result<void> ImLocalService::createAccount(const std::string& username, const std::string& password) {
    if (!isImName(username)) return imError(kImErrorInvalidArgument, "invalid account name");
    // An existing account is changed, not replaced: its session, held messages and options stay,
    // and only the password is new.
    auto& a = accounts_[username];
    a.passwordHash = password.empty() ? std::string() : digest::secretHash(password);
    // The current session did not log in with this new password, so its log-off must not end it;
    // logoff() reads this flag.
    a.sessionUsesPassword = false;
    note("createAccount " + username);
    saveState();
    return {};
}

void ImLocalService::keepStateIn(std::filesystem::path file) {
    (void)files::createDirectories(file.parent_path());
    stateFile_.emplace(std::move(file), "im", KeptFile::Audience::Console, KeptFile::kServerStateSizeLimit);
    (void)stateFile_->read([this](const Json& kept, std::vector<std::string>& damage) { readState(kept, damage); },
                           "the accounts that could be read are kept");
    note(fmt::format("kept state read: {} accounts", accounts_.size()));
    // Written back at once, so a file in an older form is replaced by the present one, with hashes
    // in place of passwords and session tokens.
    saveState();
}

// Reads what it can and goes on: each unreadable entry adds a line to `damage` and is left out,
// while the other accounts and the remaining fields of the same account are still taken.
void ImLocalService::readState(const Json& kept, std::vector<std::string>& damage) {
    // Every version kept its accounts: a file without them is not this service's state.
    const Json* accounts = json::find(kept, "accounts");
    if (!accounts) damage.push_back("accounts is missing");
    else if (!accounts->is_object()) damage.push_back("accounts is not an object");
    for (const auto& [name, entry] : json::object(kept, "accounts").items()) {
        const std::string at = "accounts." + name;
        if (!isImName(name)) {
            damage.push_back(at + " is not an account name");
            continue;
        }
        if (!entry.is_object()) {
            damage.push_back(at + " is not an object");
            continue;
        }
        // An account created before the file was read is found, not made. `made` is then false and
        // its password settings win over the file's, while the session hash and the messages are
        // still taken from the file.
        auto [it, made] = accounts_.try_emplace(name);
        auto& a = it->second;
        // Either a hash, or none: no password logs the account in then.
        const Json* hash = json::find(entry, "passwordHash");
        if (hash && !isKeptSecretHash(*hash))
            damage.push_back(at + ".passwordHash is not a password's hash");
        else if (hash && made)
            a.passwordHash = hash->get<std::string>();
        // A file of an earlier version holds the password itself: only its hash is kept now.
        if (const Json* clear = json::find(entry, "password"); clear && !clear->is_string())
            damage.push_back(at + ".password is not a text");
        else if (clear && made && !hash && !clear->get_ref<const std::string&>().empty())
            a.passwordHash = digest::secretHash(clear->get<std::string>());
        // Taken for an account that was there already as well, so its device can come back with
        // the token it holds; sessionFor() compares the token with this hash.
        const Json* session = json::find(entry, "sessionHash");
        if (session && !isKeptSecretHash(*session))
            damage.push_back(at + ".sessionHash is not a session's hash");
        else if (session)
            a.sessionHash = session->get<std::string>();
        // An earlier version did not say: its log-offs ended the password in force.
        if (const Json* uses = json::find(entry, "sessionUsesPassword"); uses && !uses->is_boolean())
            damage.push_back(at + ".sessionUsesPassword is not true or false");
        else if (made)
            a.sessionUsesPassword = !uses || uses->get<bool>();
        // Appends the readable messages of one list to `out`. A missing list counts as empty, and
        // a broken entry is reported by its index without losing those after it.
        auto envelopes = [&at, &damage, &fields = entry](const char* key, auto& out) {
            const Json* list = json::find(fields, key);
            if (list && !list->is_array()) damage.push_back(at + "." + key + " is not a list");
            for (std::size_t i = 0; list && list->is_array() && i < list->size(); ++i) {
                if (auto e = wire::envelopeFrom((*list)[i])) out.push_back(std::move(*e));
                else damage.push_back(at + "." + key + "." + std::to_string(i) + " is not a message");
            }
        };
        envelopes("held", a.held);
        // An earlier version kept no record of what it routed.
        envelopes("routed", a.routed);
        while (a.routed.size() > kRoutedKept) a.routed.pop_front();
        // Stamps go on after those given before the service started again, whatever its clock says.
        for (const auto& e : a.held) lastStamp_ = std::max(lastStamp_, e.timestamp);
        // Raising lastStamp_ to the highest kept time makes the next stamp larger than it. With a
        // kept time of 5000 and a clock at 4000, the next stamp is 5001.
        for (const auto& e : a.routed) lastStamp_ = std::max(lastStamp_, e.timestamp);
    }
    // An earlier version kept the sessions by their tokens.
    const Json* sessions = json::find(kept, "sessions");
    if (sessions && !sessions->is_object()) damage.push_back("sessions is not an object");
    for (const auto& [token, account] : json::object(kept, "sessions").items()) {
        auto a = account.is_string() ? accounts_.find(account.get<std::string>()) : accounts_.end();
        // Only the token's hash is kept. The account does not become live here: sessionFor()
        // revives the session when the device next shows its token.
        if (isImName(token) && a != accounts_.end()) a->second.sessionHash = digest::secretHash(token);
        else damage.push_back("a session is not one of a known account");
    }
}

// Writes the whole state anew each time, and does nothing before keepStateIn(). Passwords,
// sessions and the two message lists are kept; groups, ignored groups, push options and device
// tokens last only as long as the process.
void ImLocalService::saveState() {
    if (!stateFile_) return;
    nlohmann::json accounts = nlohmann::json::object();
    auto envelopes = [](const auto& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : list) out.push_back(wire::toJson(e));
        return out;
    };
    for (const auto& [name, a] : accounts_) {
        accounts[name] = {{"passwordHash", a.passwordHash}, {"sessionHash", a.sessionHash},
                          {"sessionUsesPassword", a.sessionUsesPassword}, {"held", envelopes(a.held)},
                          {"routed", envelopes(a.routed)}};
    }
    // Hashes only, but what a person was sent is theirs alone.
    const auto written = stateFile_->write(nlohmann::json{{"accounts", std::move(accounts)}}.dump(), files::Access::OwnerOnly);
    if (!written) {
        // Said once while the state goes unkept for one reason (every account made at start, each
        // message routed, would say it again), and again when the reason changes.
        if (written.error().message != unkeptBecause_)
            logLine("im", "the IM service's state is not kept: " + written.error().message);
        unkeptBecause_ = written.error().message;
        return;
    }
    unkeptBecause_.clear();
}

void ImLocalService::removeAccount(const std::string& username) {
    auto it = accounts_.find(username);
    if (it == accounts_.end()) return;
    note("removeAccount " + username);
    // The tokens are collected first because endSession() erases from sessions_, which must not
    // happen while a loop walks over it.
    std::vector<std::string> tokens;
    for (auto& [token, s] : sessions_)
        if (s.account == username) tokens.push_back(token);
    // Ended while the account still exists, since endSession() looks it up to clear its live
    // token. Erasing the account comes last.
    for (auto& t : tokens) endSession(t, ImSessionEnd::Removed);
    for (auto& [id, g] : groups_) std::erase(g.members, username);
    accounts_.erase(username);
    saveState();
}

Result<void> ImLocalService::createGroup(const ImGroup& group, const std::vector<std::string>& members) {
    if (!isImName(group.groupId)) return imError(kImErrorInvalidArgument, "invalid group id");
    for (auto& m : members)
        if (!accounts_.count(m)) return imError(kImErrorReceiverNotFound, "no account " + m);
    // A group with the same id is replaced, members included. The check above has made sure that
    // each member has an account, so a list with one unknown name changes nothing.
    groups_[group.groupId] = Group{group, members};
    note("createGroup " + group.groupId);
    return {};
}

void ImLocalService::removeFromGroup(const std::string& groupId, const std::string& member, int reason) {
    auto it = groups_.find(groupId);
    if (it == groups_.end()) return;
    auto& members = it->second.members;
    if (std::find(members.begin(), members.end(), member) == members.end()) return;
    std::erase(members, member);
    note(fmt::format("removeFromGroup {} {} reason {}", groupId, member, reason));
    // Only a connected member is told. One who is offline finds the group missing from the list in
    // the next login's grant.
    if (auto l = listenerOf(member)) {
        post([weak = std::weak_ptr<ImServiceListener>(l), info = it->second.info, reason] {
            if (auto l = weak.lock()) l->serviceGroupLeft(info, reason);
        });
    }
}

void ImLocalService::setIgnoredGroups(const std::string& username, std::vector<std::string> groupIds) {
    // A device already logged in is not told; the list reaches it with the grant of its next
    // login. setPushOptions() works the same way.
    if (auto it = accounts_.find(username); it != accounts_.end()) it->second.ignoredGroups = std::move(groupIds);
}

void ImLocalService::setPushOptions(const std::string& username, ImPushOptions options) {
    if (auto it = accounts_.find(username); it != accounts_.end()) it->second.push = std::move(options);
}

void ImLocalService::sendBuddyRequest(const std::string& from, const std::string& to, const std::string& message) {
    note("buddyRequest " + from + "->" + to);
    // A request to someone who is not connected is noted but not kept, so it is not delivered
    // later.
    if (auto l = listenerOf(to)) {
        post([weak = std::weak_ptr<ImServiceListener>(l), from, message] {
            if (auto l = weak.lock()) l->serviceBuddyRequest(from, message);
        });
    }
}

Result<void> ImLocalService::sendAs(const std::string& from, ImEnvelope envelope) {
    // While frozen, the caller gets success at once and the message is checked only when the
    // service goes on; an error found then is dropped.
    if (waitWhileFrozen([weak = weak_from_this(), from, envelope] {
            if (auto self = weak.lock()) (void)self->sendAs(from, envelope);
        }))
        return {};
    if (!accounts_.count(from)) return imError(kImErrorNotLoggedIn, "no such sender");
    if (envelope.isGroup || !isImName(envelope.messageId) || !isImName(envelope.to) || envelope.bodies.empty())
        return imError(kImErrorInvalidArgument, "malformed message");
    if (!accounts_.count(envelope.to)) return imError(kImErrorReceiverNotFound);
    envelope.from = from;
    // A time given by the caller is kept as it is and does not move lastStamp_; only 0 asks for
    // the service's own stamp.
    if (envelope.timestamp == 0) envelope.timestamp = stamp();
    note(fmt::format("send {}->{} {}", envelope.from, envelope.to, envelope.messageId));
    // Copied first because the envelope is moved in the same call, and an argument referring to
    // its `to` would be left naming a moved-from text.
    std::string to = envelope.to;
    deliver(to, std::move(envelope));
    return {};
}

// The run loop's wall time plus the test offset, but never earlier than the last stamp given, so a
// clock set back does not make the service's time go back.
std::int64_t ImLocalService::clockMs() const {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         (RunLoop::main().clock().wallNow() + clockOffset_).time_since_epoch()).count();
    return std::max<std::int64_t>(now, lastStamp_);
}

// Gives strictly rising times. With a last stamp of 1000 and a clock at 990, clockMs() answers
// 1000, which is not larger, so the stamp is 1001; with the clock at 1200 it is 1200.
std::int64_t ImLocalService::stamp() {
    const std::int64_t now = clockMs();
    lastStamp_ = now > lastStamp_ ? now : lastStamp_ + 1;
    return lastStamp_;
}

// Chooses the time of a message so that messages of one sender to one receiver sort by the
// sender's own times, `placed`, even when they arrive out of order. If one placed at 5000 was
// taken at 9000 and one placed at 4000 comes next, the latter gets max(0 + 1, 9000 - 1) = 8999,
// provided both lie within the limits checked below. Without a later-placed message it gets a
// normal stamp.
std::int64_t ImLocalService::stampInSendersOrder(const std::string& from, const std::string& to, std::int64_t placed) {
    const std::int64_t now = clockMs();
    const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(kSendersOrderWindow).count();
    auto gone = [&](const RecentTake& t) { return t.stamp < now - window; };
    // The conversations quiet for longer than the window are forgotten now and then.
    if (recentTakes_.size() > 1024)
        std::erase_if(recentTakes_, [&](const auto& entry) { return std::all_of(entry.second.begin(), entry.second.end(), gone); });
    auto& recent = recentTakes_[{from, to}];
    // Only takes inside the window count, so a late message is put before recent ones but not
    // before those taken longer ago.
    std::erase_if(recent, gone);
    // A place ahead of the service's time, or long before it, was read on a clock that is not the
    // service's (a phone's own): it says nothing of the order, and the service's time alone counts.
    const auto trusted = std::chrono::duration_cast<std::chrono::milliseconds>(kSendersPlaceTrusted).count();
    // Set to 0, the place no longer compares as earlier than anything: the recent messages all
    // fall under `after`, and the message gets the next stamp.
    if (placed > now + window || placed < now - trusted) placed = 0;
    std::optional<std::int64_t> before;   // the earliest time of one placed after this one
    std::int64_t after = 0;               // the latest time of one placed before it
    for (const auto& t : recent) {
        if (placed > 0 && t.placed > placed) before = std::min(before.value_or(t.stamp), t.stamp);
        else after = std::max(after, t.stamp);
    }
    // Between those placed before it and those placed after it; where there is no room between,
    // after those placed before it.
    const std::int64_t taken = before ? std::max(after + 1, *before - 1) : stamp();
    // The chosen time is remembered with the place, so the next message of this pair is ordered
    // against this one too.
    recent.push_back({placed, taken});
    return taken;
}

// Becoming unreachable drops the connected sessions but keeps their tokens. Becoming reachable
// again reconnects no one: a device has to log in again, for which its token is enough.
void ImLocalService::setReachable(bool reachable) {
    reachable_ = reachable;
    note(reachable ? "reachable" : "unreachable");
    if (reachable) return;
    for (auto& [token, s] : sessions_)
        if (s.connected) dropConnection(s.account);
}

// A frozen service answers nothing: requests queue in frozenCalls_, and connections stay up until
// kConnectionsLostAfter has passed. Setting the same value twice changes nothing, so the timer is
// not started a second time.
void ImLocalService::setFrozen(bool frozen) {
    if (frozen_ == frozen) return;
    frozen_ = frozen;
    note(frozen ? "frozen" : "goes on");
    if (frozen) {
        frozenDrop_ = RunLoop::main().schedule(kConnectionsLostAfter, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->frozenDrop_ = 0;
            std::vector<std::string> connected;
            for (const auto& [token, s] : self->sessions_)
                if (s.connected) connected.push_back(s.account);
            for (const auto& account : connected) self->dropConnection(account);
        });
        return;
    }
    // If the service goes on in time, the connections are kept. The timer's id is 0 when none is
    // pending, and the timer clears it itself on firing.
    if (frozenDrop_) RunLoop::main().cancel(frozenDrop_);
    frozenDrop_ = 0;
    auto waiting = std::move(frozenCalls_);
    frozenCalls_.clear();
    // The calls run newest first, so an old request can meet the state a newer one has left;
    // login() has a check for that. frozen_ must be false already, or each call would queue itself
    // again.
    for (auto call = waiting.rbegin(); call != waiting.rend(); ++call) (*call)();
}

// Queues a request while frozen and returns true, upon which the caller must return. When the
// service is not frozen it returns false and leaves `done` untouched, as the caller goes on to use
// it.
template <typename T>
bool ImLocalService::waitWhileFrozen(Reply<T>& done, std::function<void(Reply<T>)> act) {
    if (!frozen_) return false;
    auto heard = std::make_shared<bool>(false);
    // Both the timeout and the queued call can answer, and whichever is first wins. A request that
    // timed out is still carried out later, so its effect happens although the sender was told
    // 1004.
    Reply<T> once = [heard, done = std::move(done)](Result<T> r) {
        if (*heard) return;
        *heard = true;
        done(std::move(r));
    };
    (void)RunLoop::main().schedule(kAnswerTimeout, [once] { once(imError(kImErrorConnectTimedOut)); });
    frozenCalls_.push_back([act = std::move(act), once] { act(once); });
    return true;
}

// For calls without an answer: they just wait, with no timeout.
bool ImLocalService::waitWhileFrozen(std::function<void()> act) {
    if (!frozen_) return false;
    frozenCalls_.push_back(std::move(act));
    return true;
}

// Cuts the connection but not the session: the token stays valid, and a login with it connects
// again. Calls of the account end, and messages sent meanwhile stay held.
void ImLocalService::dropConnection(const std::string& username) {
    auto it = accounts_.find(username);
    if (it == accounts_.end() || it->second.liveToken.empty()) return;
    auto s = sessions_.find(it->second.liveToken);
    if (s == sessions_.end() || !s->second.connected) return;
    s->second.connected = false;
    note("dropConnection " + username);
    // Runs after `connected` is cleared, so only the other side of a call gets the signal;
    // listenerOf() no longer finds this one.
    finishCallsOf(username);
    post([weak = s->second.listener] {
        if (auto l = weak.lock()) l->serviceDidDropConnection();
    });
}

bool ImLocalService::isOnline(const std::string& username) const {
    auto it = accounts_.find(username);
    if (it == accounts_.end() || it->second.liveToken.empty()) return false;
    auto s = sessions_.find(it->second.liveToken);
    return s != sessions_.end() && s->second.connected && !s->second.listener.expired();
}

// Failures queue up and each login attempt that reaches the service uses one, oldest first.
// failNextLogoff() does the same for log-offs.
void ImLocalService::failNextLogin(int code, std::string description) {
    loginFailures_.push_back(imError(code, std::move(description)));
}

void ImLocalService::failNextSends(int count, int code) {
    sendFailures_ = count;
    sendFailureCode_ = code;
}

void ImLocalService::failNextCall(int code) { callFailure_ = code; }

void ImLocalService::failNextFindSent(int count, int code) {
    findSentFailures_ = count;
    findSentFailureCode_ = code;
}

void ImLocalService::failNextLogoff(int code, std::string description) {
    logoffFailures_.push_back(imError(code, std::move(description)));
}

// Runs the uploads held so far, oldest first. The list is emptied beforehand, and holding stays as
// it is set, so later uploads may wait again.
void ImLocalService::releaseHeldUploads() {
    auto held = std::move(heldUploads_);
    heldUploads_.clear();
    for (auto& u : held) u();
}

void ImLocalService::releaseHeldDownloads() {
    auto held = std::move(heldDownloads_);
    heldDownloads_.clear();
    for (auto& d : held) d();
}

std::size_t ImLocalService::heldMessageCount(const std::string& username) const {
    auto it = accounts_.find(username);
    return it == accounts_.end() ? 0 : it->second.held.size();
}

// The messages last routed to the account, at most kRoutedKept, whether acknowledged or not; held
// ones are counted by heldMessageCount().
std::vector<ImEnvelope> ImLocalService::messagesFor(const std::string& username) const {
    auto it = accounts_.find(username);
    if (it == accounts_.end()) return {};
    return {it->second.routed.begin(), it->second.routed.end()};
}

std::optional<ImPushOptions> ImLocalService::pushOptions(const std::string& username) const {
    auto it = accounts_.find(username);
    if (it == accounts_.end()) return std::nullopt;
    return it->second.push;
}

std::string ImLocalService::deviceToken(const std::string& username) const {
    auto it = accounts_.find(username);
    return it == accounts_.end() ? std::string() : it->second.deviceToken;
}

std::filesystem::path ImLocalService::storedFile(const std::string& remotePath) const {
    for (std::string_view prefix : {std::string_view(kRemotePrefix), std::string_view(fileBaseUrl_)}) {
        // An unset base URL has to be skipped, since each text starts with the empty prefix and a
        // bare name would then pass as an address.
        if (!prefix.empty() && remotePath.starts_with(prefix)) return storedFileNamed(remotePath.substr(prefix.size()));
    }
    return {};
}

std::filesystem::path ImLocalService::storedFileNamed(const std::string& name) const {
    auto checked = checkedName(name);
    return checked.empty() ? std::filesystem::path() : folder_ / "files" / checked;
}

// --- sessions ------------------------------------------------------------------------------

ImLocalService::Session* ImLocalService::sessionFor(const std::string& account, const std::string& token) {
    // Finds the session of a token, connected or not. A token that belongs to another account
    // gives null and is not tried against the hash.
    if (auto s = sessions_.find(token); s != sessions_.end()) return s->second.account == account ? &s->second : nullptr;
    auto a = accounts_.find(account);
    // Known by its hash alone: the session of a device from before the service started again.
    if (a == accounts_.end() || !a->second.liveToken.empty() || a->second.sessionHash.empty() ||
        !digest::secretMatches(token, a->second.sessionHash))
        return nullptr;
    // The revived session has neither listener nor connection yet; login() fills them in. It is
    // revived only while the account has no live token, so it cannot displace a current session.
    a->second.liveToken = token;
    auto& s = sessions_[token];
    s.account = account;
    return &s;
}

// The session if it can act now. Null covers both an unknown token and a lost connection; callers
// that must tell them apart look the token up in sessions_ again.
ImLocalService::Session* ImLocalService::liveSession(const std::string& token) {
    auto it = sessions_.find(token);
    if (it == sessions_.end() || !it->second.connected || !reachable_) return nullptr;
    return &it->second;
}

// The listener to tell about an event, or null when the account has no connected session or its
// listener is gone. Callers post with a weak pointer, since the listener may go before that turn.
std::shared_ptr<ImServiceListener> ImLocalService::listenerOf(const std::string& account) {
    auto it = accounts_.find(account);
    if (it == accounts_.end() || it->second.liveToken.empty()) return nullptr;
    auto s = sessions_.find(it->second.liveToken);
    if (s == sessions_.end() || !s->second.connected) return nullptr;
    return s->second.listener.lock();
}

std::vector<ImGroup> ImLocalService::groupsOf(const std::string& account) const {
    std::vector<ImGroup> out;
    for (auto& [id, g] : groups_)
        if (std::find(g.members.begin(), g.members.end(), account) != g.members.end()) out.push_back(g.info);
    return out;
}

// Removes a session, with its calls and its hash, so the token cannot be used again. `why` is what
// the device is told; without a value, as for its own log-off, it is told nothing.
void ImLocalService::endSession(const std::string& token, std::optional<ImSessionEnd> why) {
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return;
    // A copy, because the account name and the listener are needed after the entry is erased.
    Session s = it->second;
    sessions_.erase(it);
    if (auto a = accounts_.find(s.account); a != accounts_.end() && a->second.liveToken == token) {
        // `token` may refer to this very string, as when login() pushes out the previous device,
        // so it must not be read after this line.
        a->second.liveToken.clear();
        a->second.sessionHash.clear();
        a->second.holder = {};
    }
    finishCallsOf(s.account);
    saveState();
    if (why) {
        post([weak = s.listener, end = *why] {
            if (auto l = weak.lock()) l->serviceDidEndSession(end);
        });
    }
}

// Logs a device in with a password or with the token of an earlier session. A password always
// starts a new session and ends the previous one; a token carries its session on. The grant is
// posted first, then the messages held for the account.
void ImLocalService::login(const std::string& username, const std::string& secret, bool secretIsToken,
                           const ImLoginOrigin& origin, std::weak_ptr<ImServiceListener> listener,
                           Reply<ImLoginGrant> done) {
    if (waitWhileFrozen<ImLoginGrant>(done, [weak = weak_from_this(), username, secret, secretIsToken, origin,
                                              listener](Reply<ImLoginGrant> d) {
            if (auto self = weak.lock()) self->login(username, secret, secretIsToken, origin, listener, std::move(d));
        }))
        return;
    note("login " + username + (secretIsToken ? " (token)" : ""));
    // Moves `done` away, so it may be called once and each use returns at once.
    auto fail = [&](Error e) {
        note(fmt::format("login {} failed {}", username, e.status));
        post([done = std::move(done), e = std::move(e)] { done(e); });
    };
    if (!reachable_) return fail(imError(kImErrorConnectFailed));
    if (!loginFailures_.empty()) {
        Error e = loginFailures_.front();
        loginFailures_.pop_front();
        return fail(std::move(e));
    }
    auto account = accounts_.find(username);
    if (!isImName(username) || account == accounts_.end()) return fail(imError(kImErrorAuthenticationFailed));
    // The device's own request from before the login that holds the session (it waited on its
    // way, and the device has logged in since, perhaps as a program started again): it takes
    // nothing over, and the device that holds the session hears nothing of it.
    const auto& holder = account->second.holder;
    // If attempt 5 of a device holds the session, its attempt 4 is earlier, and so is attempt 5 of
    // the same start. Attempt 5 with another start is not, and goes on. Requests without a device
    // name skip this test.
    const bool earlier = origin.attempt < holder.attempt || (origin.attempt == holder.attempt && origin.start == holder.start);
    if (!origin.device.empty() && origin.device == holder.device && earlier && !account->second.liveToken.empty()) {
        note("login " + username + " refused: the device has logged in since");
        return fail(imError(kImErrorAuthenticationFailed, "the device has logged in since"));
    }
    std::string token;
    if (secretIsToken) {
        Session* s = sessionFor(username, secret);
        if (!s) return fail(imError(kImErrorAuthenticationFailed));
        token = secret;
        // A second connection of the session (a copy of the device, say): the connection that
        // had it is taken over, as by a login elsewhere.
        auto current = s->connected ? s->listener.lock() : nullptr;
        // The same listener coming back, as after a dropped connection, is not told that it was
        // pushed out.
        if (current && current != listener.lock()) {
            note("session of " + username + " taken over by another connection");
            finishCallsOf(username);
            post([weak = s->listener] {
                if (auto l = weak.lock()) l->serviceDidEndSession(ImSessionEnd::OtherDevice);
            });
        }
    } else if (!digest::secretMatches(secret, account->second.passwordHash)) {
        return fail(imError(kImErrorAuthenticationFailed));
    }
    // One device per account: the one logged in before is pushed out.
    if (!account->second.liveToken.empty() && account->second.liveToken != token)
        endSession(account->second.liveToken, ImSessionEnd::OtherDevice);
    // The token is still empty only after a password login. Such a login has just ended any
    // earlier session, since no live token equals the empty text.
    const bool newSession = token.empty();
    if (newSession) token = randomHex(16);
    auto& session = sessions_[token];
    session.account = username;
    session.listener = std::move(listener);
    session.connected = true;
    account->second.liveToken = token;
    // Remembered for the check of earlier attempts above; endSession() clears it together with the
    // live token.
    account->second.holder = origin;
    if (newSession) {
        // The device gets the token and the service keeps its hash on file, which is how
        // sessionFor() can recognise it after a restart. A token login changes none of this and so
        // saves nothing.
        account->second.sessionHash = digest::secretHash(token);
        account->second.sessionUsesPassword = true;
        saveState();
    }

    ImLoginGrant grant;
    grant.username = username;
    grant.token = token;
    grant.groups = groupsOf(username);
    grant.ignoredGroupIds = account->second.ignoredGroups;
    grant.pushOptions = account->second.push;
    grant.serviceTime = clockMs();
    post([done = std::move(done), grant = std::move(grant)]() mutable { done(std::move(grant)); });
    deliverHeld(username);
}

// For an operation listed in lostAnswers_, swaps `done` for one that throws the real result away
// and reports a timeout later. The operation itself is still carried out, which is the case where
// a sender cannot know whether its request was taken.
template <typename T>
ImService::Reply<T> ImLocalService::answerOrLose(const std::string& operation, Reply<T> done) {
    auto lost = lostAnswers_.find(operation);
    if (lost == lostAnswers_.end()) return done;
    // Counts down by one per use, and at 0 the entry goes, so later requests are answered
    // normally.
    if (--lost->second == 0) lostAnswers_.erase(lost);
    note(operation + ": its answer will be lost");
    return [done = std::move(done)](Result<T>) {
        (void)RunLoop::main().schedule(kAnswerTimeout, [done] { done(imError(kImErrorConnectTimedOut)); });
    };
}

void ImLocalService::logoff(const std::string& token, bool unbindDeviceToken, Reply<void> done) {
    if (waitWhileFrozen<void>(done, [weak = weak_from_this(), token, unbindDeviceToken](Reply<void> d) {
            if (auto self = weak.lock()) self->logoff(token, unbindDeviceToken, std::move(d));
        }))
        return;
    // Placed after the frozen check, so a queued request uses up one lost answer when it runs, not
    // also when it is queued.
    done = answerOrLose("logoff", std::move(done));
    if (!reachable_) {
        note("logoff failed: unreachable");
        post([done = std::move(done)] { done(imError(kImErrorConnectFailed)); });
        return;
    }
    auto it = sessions_.find(token);
    // A session from before the service started again is known by its hash alone.
    for (auto a = accounts_.begin(); it == sessions_.end() && a != accounts_.end(); ++a) {
        if (!a->second.sessionHash.empty() && a->second.liveToken.empty() && sessionFor(a->first, token))
            it = sessions_.find(token);
    }
    if (it == sessions_.end()) {
        note("logoff (no session)");
        post([done = std::move(done)] { done(imError(kImErrorNotLoggedIn)); });
        return;
    }
    std::string account = it->second.account;
    // A refused log-off leaves session, device token and password as they were, so the device can
    // try again.
    if (!logoffFailures_.empty()) {
        Error e = logoffFailures_.front();
        logoffFailures_.pop_front();
        note(fmt::format("logoff {} refused {}", account, e.status));
        post([done = std::move(done), e = std::move(e)] { done(e); });
        return;
    }
    note("logoff " + account + (unbindDeviceToken ? " unbind" : " keep-token"));
    // Done before endSession(), which saves the state, so the cleared password hash gets into the
    // same write.
    if (auto a = accounts_.find(account); a != accounts_.end()) {
        if (unbindDeviceToken) a->second.deviceToken.clear();
        // The password the session logged in with ends; one given since, for the next login, stays.
        if (logoffEndsPassword_ && a->second.sessionUsesPassword) a->second.passwordHash.clear();
        a->second.sessionUsesPassword = false;
    }
    endSession(token, std::nullopt);
    post([done = std::move(done)] { done(Result<void>()); });
}

// --- messages ------------------------------------------------------------------------------

void ImLocalService::deliver(const std::string& account, ImEnvelope envelope) {
    // Records a message for an account and hands it over if a device is connected. Held comes
    // before handing over, so a message lost on the way is still there for the next login or
    // redeliver().
    auto a = accounts_.find(account);
    if (a == accounts_.end()) return;
    auto& routed = a->second.routed;
    // Drops the oldest first, so the list never grows beyond kRoutedKept. The held list has no
    // such limit and shrinks by acknowledgement.
    if (routed.size() >= kRoutedKept) routed.pop_front();
    routed.push_back(envelope);
    // Held until the device says it has stored it, whether it takes it now or at a later login.
    a->second.held.push_back(envelope);
    saveState();
    if (!listenerOf(account)) return;
    // The token is the one live now. If the session has ended by the time this runs, the message
    // goes to no one, even if another device has logged in; that device gets it from the held
    // list.
    post([weak = weak_from_this(), token = a->second.liveToken, envelope = std::move(envelope)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        auto s = self->sessions_.find(token);
        auto l = s != self->sessions_.end() && s->second.connected ? s->second.listener.lock() : nullptr;
        // A device gone before it could take the message finds it held at its next login.
        if (!l) return;
        std::vector<ImEnvelope> one;
        one.push_back(std::move(envelope));
        l->serviceDidDeliver(std::move(one), false);
    });
}

// Looks for the same sender and message id in the lists of all accounts, as the receiver may be
// any of them or several for a group. The id alone is not enough, because two senders could use
// the same one. A message found in neither list counts as new.
std::optional<std::int64_t> ImLocalService::routedBefore(const ImEnvelope& envelope) const {
    auto sameMessage = [&](const ImEnvelope& e) { return e.messageId == envelope.messageId && e.from == envelope.from; };
    for (const auto& [name, a] : accounts_) {
        if (auto found = std::find_if(a.routed.begin(), a.routed.end(), sameMessage); found != a.routed.end())
            return found->timestamp;
        if (auto found = std::find_if(a.held.begin(), a.held.end(), sameMessage); found != a.held.end())
            return found->timestamp;
    }
    return std::nullopt;
}

// Posts the handing over and reads the held list only when that turn comes, so messages
// acknowledged before then are left out and newer ones are included.
void ImLocalService::deliverHeld(const std::string& account) {
    auto a = accounts_.find(account);
    if (a == accounts_.end() || a->second.held.empty()) return;
    auto token = a->second.liveToken;
    post([weak = weak_from_this(), account, token] {
        auto self = weak.lock();
        if (!self) return;
        auto a = self->accounts_.find(account);
        auto s = self->sessions_.find(token);
        if (a == self->accounts_.end() || a->second.held.empty() || s == self->sessions_.end() || !s->second.connected)
            return;
        auto l = s->second.listener.lock();
        if (!l) return;
        self->note(fmt::format("deliver {} held messages to {}", a->second.held.size(), account));
        // The list is passed on but not emptied; only acknowledge() removes from it. A device may
        // therefore get the same message more than once and has to recognise it by its id.
        l->serviceDidDeliver(a->second.held, true);
    });
}

void ImLocalService::acknowledge(const std::string& token, std::vector<std::string> messageIds) {
    if (waitWhileFrozen([weak = weak_from_this(), token, messageIds] {
            if (auto self = weak.lock()) self->acknowledge(token, messageIds);
        }))
        return;
    auto s = sessions_.find(token);
    // Needs a known session but not a connected one, so an acknowledgement that arrives after a
    // dropped connection still counts.
    if (!reachable_ || s == sessions_.end()) return;
    auto a = accounts_.find(s->second.account);
    if (a == accounts_.end()) return;
    const std::unordered_set<std::string> stored(messageIds.begin(), messageIds.end());
    const auto taken = std::erase_if(a->second.held, [&](const ImEnvelope& e) { return stored.count(e.messageId) != 0; });
    // Ids that are not held, as when an acknowledgement is repeated, change nothing and cause no
    // write.
    if (taken == 0) return;
    note(fmt::format("acknowledged {} messages of {}", taken, s->second.account));
    saveState();
}

void ImLocalService::redeliver(const std::string& token, Reply<void> done) {
    if (waitWhileFrozen<void>(done, [weak = weak_from_this(), token](Reply<void> d) {
            if (auto self = weak.lock()) self->redeliver(token, std::move(d));
        }))
        return;
    Session* session = liveSession(token);
    if (!session) {
        // A token that is still known means a lost connection (1007); an unknown one means no
        // login (1002). findSent() and submit() make the same distinction.
        post([done = std::move(done), e = imError(sessions_.count(token) ? kImErrorNotConnected : kImErrorNotLoggedIn)] {
            done(e);
        });
        return;
    }
    note("redeliver to " + session->account);
    // Posted ahead of the messages, and sent even if nothing is held: success says only that the
    // request was taken.
    post([done = std::move(done)] { done(Result<void>()); });
    deliverHeld(session->account);
}

// Tells a sender which of its messages the service took and at what time, for those whose answer
// was lost. It searches the held and routed lists of all accounts, and an id it does not return
// was found in neither.
void ImLocalService::findSent(const std::string& token, std::vector<std::string> messageIds,
                              Reply<std::vector<ImTaken>> done) {
    if (waitWhileFrozen<std::vector<ImTaken>>(done, [weak = weak_from_this(), token, messageIds](Reply<std::vector<ImTaken>> d) {
            if (auto self = weak.lock()) self->findSent(token, messageIds, std::move(d));
        }))
        return;
    Session* session = liveSession(token);
    if (!session) {
        post([done = std::move(done), e = imError(sessions_.count(token) ? kImErrorNotConnected : kImErrorNotLoggedIn)] {
            done(e);
        });
        return;
    }
    if (findSentFailures_ > 0) {
        --findSentFailures_;
        note("findSent failed (injected)");
        post([done = std::move(done), e = imError(findSentFailureCode_)] { done(e); });
        return;
    }
    const std::string& sender = session->account;
    std::unordered_set<std::string> asked(messageIds.begin(), messageIds.end());
    std::unordered_map<std::string, std::int64_t> accepted;
    auto look = [&](const auto& envelopes) {
        // A group message sits in several lists with one time; emplace() keeps the first one
        // found.
        for (const auto& e : envelopes)
            if (e.from == sender && asked.count(e.messageId)) accepted.emplace(e.messageId, e.timestamp);
    };
    for (const auto& [name, a] : accounts_) {
        look(a.held);
        look(a.routed);
    }
    std::vector<ImTaken> found;
    for (auto& id : messageIds) {
        if (auto it = accepted.find(id); it != accepted.end()) {
            found.push_back({std::move(id), it->second});
            // Erased once reported, so an id asked for twice appears once in the answer. The order
            // is that of the question.
            accepted.erase(it);
        }
    }
    note(fmt::format("findSent {} of {} from {}", found.size(), messageIds.size(), sender));
    post([done = std::move(done), found = std::move(found)]() mutable { done(std::move(found)); });
}

// Takes a message from a connected sender: checks it, stamps it, delivers it to the receiver or to
// the group's other members, and answers with the time it was taken at. A refused message is
// neither stamped nor recorded.
void ImLocalService::submit(const std::string& token, ImEnvelope envelope, Reply<std::int64_t> done) {
    if (waitWhileFrozen<std::int64_t>(done, [weak = weak_from_this(), token, envelope](Reply<std::int64_t> d) {
            if (auto self = weak.lock()) self->submit(token, envelope, std::move(d));
        }))
        return;
    done = answerOrLose("submit", std::move(done));
    auto reply = [&](Result<std::int64_t> r) {
        post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    };
    Session* session = liveSession(token);
    if (!session) {
        note("send refused: not connected");
        return reply(imError(sessions_.count(token) ? kImErrorNotConnected : kImErrorNotLoggedIn));
    }
    // The sender is set from the session, so whatever the device wrote there has no effect.
    envelope.from = session->account;
    note(fmt::format("send {}->{} {}", envelope.from, envelope.to, envelope.messageId));
    // An injected failure comes before the message is recorded, so sending it again is not
    // mistaken for a repeat.
    if (sendFailures_ > 0) {
        --sendFailures_;
        note("send failed (injected)");
        return reply(imError(sendFailureCode_));
    }
    if (!isImName(envelope.messageId) || !isImName(envelope.to) || envelope.bodies.empty())
        return reply(imError(kImErrorInvalidArgument, "malformed message"));
    // A message sent again whose first sending the service took (its sender never learnt it did)
    // is taken, and not routed twice: it keeps the time it was taken at.
    if (auto taken = routedBefore(envelope)) {
        note("send " + envelope.messageId + " taken before");
        return reply(*taken);
    }
    if (envelope.isGroup) {
        auto g = groups_.find(envelope.to);
        if (g == groups_.end()) return reply(imError(kImErrorReceiverNotFound));
        const auto& members = g->second.members;
        if (std::find(members.begin(), members.end(), envelope.from) == members.end())
            return reply(imError(kImErrorSendFailed, "not a member of the group"));
    } else if (!accounts_.count(envelope.to)) {
        return reply(imError(kImErrorReceiverNotFound));
    }
    // Taken now, at the service's time, in its sender's order.
    envelope.timestamp = stampInSendersOrder(envelope.from, envelope.to, envelope.timestamp);
    // Read now because the envelope may be moved away below, while the answer still needs its
    // time.
    const std::int64_t taken = envelope.timestamp;
    if (envelope.isGroup) {
        for (const auto& m : groups_.at(envelope.to).members)
            if (m != envelope.from) deliver(m, envelope);
    } else {
        std::string to = envelope.to;   // not envelope.to: the envelope is moved into the call
        deliver(to, std::move(envelope));
    }
    reply(taken);
}

// When uploads are held, the session is looked up only on release, in store(), so an upload whose
// connection was lost meanwhile fails. A download is checked before it is held.
void ImLocalService::upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) {
    if (waitWhileFrozen<std::string>(done, [weak = weak_from_this(), token, file](Reply<std::string> d) {
            if (auto self = weak.lock()) self->upload(token, file, std::move(d));
        }))
        return;
    if (holdUploads_) {
        heldUploads_.push_back([weak = weak_from_this(), token, file, done = std::move(done)]() mutable {
            if (auto self = weak.lock()) self->store(token, file, std::move(done));
        });
        return;
    }
    store(token, file, std::move(done));
}

void ImLocalService::store(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) {
    Session* session = liveSession(token);
    if (!session) {
        post([done = std::move(done)] { done(imError(kImErrorNotConnected)); });
        return;
    }
    // The file is copied here, before the answer is posted, so the caller's file is no longer
    // needed once this returns.
    post([done = std::move(done), kept = keepFile(session->account, file)]() mutable { done(std::move(kept)); });
}

Result<std::string> ImLocalService::storeAs(const std::string& from, const std::filesystem::path& file) {
    if (!accounts_.count(from)) return imError(kImErrorNotLoggedIn, "no such sender");
    return keepFile(from, file);
}

Result<std::string> ImLocalService::keepFile(const std::string& account, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(folder_ / "files", ec);
    // The name must pass checkedName(), or storedFile() could not find the file again: a random
    // hex id, then the plain extension of the original.
    std::string name = randomHex(16) + plainExtension(file.filename().string());
    auto target = folder_ / "files" / name;
    // Stored under its name only once complete: a file is either whole or not there.
    auto bytes = files::read(file);
    Result<void> stored = bytes ? files::writeAtomically(target, *bytes) : Result<void>(bytes.error());
    if (!stored) {
        note("upload failed " + account + ": " + stored.error().message);
        return imError(kImErrorAttachmentUpload, stored.error().message);
    }
    note("upload " + account + " " + name);
    // Uses the base URL in force now; the address is not stored, so only the name at its end
    // identifies the file later.
    return (fileBaseUrl_.empty() ? std::string(kRemotePrefix) : fileBaseUrl_) + name;
}

void ImLocalService::download(const std::string& token, const std::string& remotePath,
                              const std::filesystem::path& destination, Reply<void> done) {
    if (waitWhileFrozen<void>(done, [weak = weak_from_this(), token, remotePath, destination](Reply<void> d) {
            if (auto self = weak.lock()) self->download(token, remotePath, destination, std::move(d));
        }))
        return;
    Session* session = liveSession(token);
    if (!session) {
        post([done = std::move(done)] { done(imError(kImErrorNotConnected)); });
        return;
    }
    note("download " + session->account + " " + remotePath);
    // The checks on the file and the refusal flag run inside this work, so for a held download
    // they reflect the moment of release. If the service is gone by then, no answer comes.
    auto work = [weak = weak_from_this(), remotePath, destination, done = std::move(done)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        Result<void> r;
        auto source = self->storedFile(remotePath);
        std::error_code ec;
        if (self->failDownloads_) {
            r = imError(kImErrorAttachmentDownload, "download refused");
        } else if (source.empty() || !std::filesystem::is_regular_file(source, ec)) {
            r = imError(kImErrorAttachmentDownload, "no such file on the server");
        } else {
            // Replaces a file already at the destination, so a repeated download does not fail on
            // the result of an earlier one.
            std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) r = imError(kImErrorAttachmentDownload, ec.message());
        }
        self->post([done = std::move(done), r = std::move(r)] { done(r); });
    };
    if (holdDownloads_) heldDownloads_.push_back(std::move(work));
    else work();
}

void ImLocalService::updatePushOptions(const std::string& token, ImPushOptions options, Reply<void> done) {
    if (waitWhileFrozen<void>(done, [weak = weak_from_this(), token, options](Reply<void> d) {
            if (auto self = weak.lock()) self->updatePushOptions(token, options, std::move(d));
        }))
        return;
    // A known session is enough, connected or not, whereas bindDeviceToken() needs a live one. The
    // options are returned with the next login's grant.
    auto it = sessions_.find(token);
    if (it == sessions_.end()) {
        post([done = std::move(done)] { done(imError(kImErrorNotLoggedIn)); });
        return;
    }
    note("pushOptions " + it->second.account);
    accounts_[it->second.account].push = std::move(options);
    post([done = std::move(done)] { done(Result<void>()); });
}

void ImLocalService::bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) {
    if (waitWhileFrozen<void>(done, [weak = weak_from_this(), token, deviceToken](Reply<void> d) {
            if (auto self = weak.lock()) self->bindDeviceToken(token, deviceToken, std::move(d));
        }))
        return;
    Session* session = liveSession(token);
    if (!session) {
        post([done = std::move(done)] { done(imError(kImErrorNotConnected)); });
        return;
    }
    note("bindDeviceToken " + session->account);
    accounts_[session->account].deviceToken = deviceToken;
    post([done = std::move(done)] { done(Result<void>()); });
}

// --- calls ---------------------------------------------------------------------------------

void ImLocalService::signal(const std::string& account, ImCallSignal s) {
    // An account that is not connected misses the signal, as signals are not kept for later.
    auto l = listenerOf(account);
    if (!l) return;
    post([weak = std::weak_ptr<ImServiceListener>(l), s = std::move(s)] {
        if (auto l = weak.lock()) l->serviceCallSignal(s);
    });
}

bool ImLocalService::inCall(const std::string& account) const {
    for (auto& [id, c] : calls_)
        if (c.caller == account || c.callee == account) return true;
    return false;
}

// Ends a call in one place for hang-up, timeout and lost connection. An unknown id is ignored, so
// when two of these meet, both sides still hear the end once.
void ImLocalService::finishCall(const std::string& sessionId, int reason, const std::optional<Error>& error) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end()) return;
    // Copied and erased before anyone is told, since both names are needed for the signals.
    Call c = it->second;
    calls_.erase(it);
    if (c.timeout) RunLoop::main().cancel(c.timeout);
    note(fmt::format("call {} over reason {}", sessionId, reason));
    int over = static_cast<int>(ImCallStatus::Over);
    signal(c.caller, {sessionId, c.callee, true, over, reason, error});
    signal(c.callee, {sessionId, c.caller, false, over, reason, error});
}

// Collects the ids first because finishCall() erases from calls_, which would upset the loop.
void ImLocalService::finishCallsOf(const std::string& account) {
    std::vector<std::string> ids;
    for (auto& [id, c] : calls_)
        if (c.caller == account || c.callee == account) ids.push_back(id);
    for (auto& id : ids) finishCall(id, static_cast<int>(ImCallReason::Offline), std::nullopt);
}

// Opens a call between two accounts. It is refused, in this order, for an injected failure, a lost
// connection or unusable id, an absent peer, and a busy peer. Only then is the call recorded, the
// peer told of it and the caller told that it rings.
void ImLocalService::startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                               Duration timeout) {
    if (waitWhileFrozen([weak = weak_from_this(), token, sessionId, peer, timeout] {
            if (auto self = weak.lock()) self->startCall(token, sessionId, peer, timeout);
        }))
        return;
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return;
    std::string caller = it->second.account;
    note(fmt::format("call {}->{} {}", caller, peer, sessionId));
    // A refusal reaches the caller as a call that is over at once, with an error; a busy peer is
    // reported below by its reason alone, without one.
    auto failCaller = [&](int code) {
        signal(caller, {sessionId, peer, true, static_cast<int>(ImCallStatus::Over),
                        static_cast<int>(ImCallReason::None), imError(code)});
    };
    if (callFailure_) {
        int code = *callFailure_;
        callFailure_.reset();
        return failCaller(code);
    }
    if (!liveSession(token) || !isImName(sessionId) || calls_.count(sessionId)) return failCaller(kImErrorCallFailed);
    // Calling oneself counts as calling someone offline.
    if (peer == caller || !isOnline(peer)) return failCaller(kImErrorCallPeerOffline);
    if (inCall(peer)) {
        signal(caller, {sessionId, peer, true, static_cast<int>(ImCallStatus::Over),
                        static_cast<int>(ImCallReason::Busy), std::nullopt});
        return;
    }
    Call c{caller, peer, false, 0};
    c.timeout = RunLoop::main().schedule(timeout, [weak = weak_from_this(), sessionId] {
        auto self = weak.lock();
        if (!self) return;
        auto it = self->calls_.find(sessionId);
        // The call may have ended or been answered in the meantime; then the timer has nothing to
        // do.
        if (it == self->calls_.end() || it->second.answered) return;
        // The timer is firing now, and with 0 here finishCall() does not try to cancel it.
        it->second.timeout = 0;
        self->finishCall(sessionId, static_cast<int>(ImCallReason::NoResponse), std::nullopt);
    });
    calls_[sessionId] = c;
    signal(peer, {sessionId, caller, false, static_cast<int>(ImCallStatus::Incoming), 0, std::nullopt});
    signal(caller, {sessionId, peer, true, static_cast<int>(ImCallStatus::Ringing), 0, std::nullopt});
}

void ImLocalService::answerCall(const std::string& token, const std::string& sessionId) {
    if (waitWhileFrozen([weak = weak_from_this(), token, sessionId] {
            if (auto self = weak.lock()) self->answerCall(token, sessionId);
        }))
        return;
    auto s = sessions_.find(token);
    auto it = calls_.find(sessionId);
    // Only the called side can answer, and only once: a second answer, or one from the caller, is
    // ignored.
    if (s == sessions_.end() || it == calls_.end() || it->second.callee != s->second.account || it->second.answered)
        return;
    note("answer " + sessionId);
    auto& c = it->second;
    c.answered = true;
    // Without this the ringing timer would stay scheduled during the conversation. The id is set
    // to 0 so that finishCall() does not cancel it again.
    if (c.timeout) RunLoop::main().cancel(c.timeout);
    c.timeout = 0;
    int accepted = static_cast<int>(ImCallStatus::Accepted);
    signal(c.caller, {sessionId, c.callee, true, accepted, 0, std::nullopt});
    signal(c.callee, {sessionId, c.caller, false, accepted, 0, std::nullopt});
}

void ImLocalService::endCall(const std::string& token, const std::string& sessionId, int reason) {
    if (waitWhileFrozen([weak = weak_from_this(), token, sessionId, reason] {
            if (auto self = weak.lock()) self->endCall(token, sessionId, reason);
        }))
        return;
    auto s = sessions_.find(token);
    auto it = calls_.find(sessionId);
    if (s == sessions_.end() || it == calls_.end()) return;
    // Either side may end the call, ringing or answered, but no third account can, even if it
    // knows the id.
    if (it->second.caller != s->second.account && it->second.callee != s->second.account) return;
    note(fmt::format("end {} by {} reason {}", sessionId, s->second.account, reason));
    finishCall(sessionId, reason, std::nullopt);
}

}  // namespace platform::im
