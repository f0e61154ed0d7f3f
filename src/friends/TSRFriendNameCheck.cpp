#include "friends/TSRFriendNameCheck.h"

#include "core/MemberScope.h"
#include "core/ReplyCode.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImMessage.h"

#include <optional>
#include <utility>

namespace {

platform::ProcessInstance<TSRFriendNameCheck>& instance() {
    static platform::ProcessInstance<TSRFriendNameCheck> kept("friends.nameCheck",
                                                              [] { return std::make_shared<TSRFriendNameCheck>(); });
    return kept;
}

}  // namespace

// One ask about one friend: the profile request's owner until its answer.
class TSRFriendNameCheck::Ask final : public TSRUserProfileHttpRequestDelegate {
public:
    Ask(std::weak_ptr<TSRFriendNameCheck> check, std::string key, std::string loginUserId, std::string userId,
        Identity before)
        : check_(std::move(check)), key_(std::move(key)), loginUserId_(std::move(loginUserId)),
          userId_(std::move(userId)), before_(std::move(before)) {}

    void start(const std::shared_ptr<Ask>& self) {
        request_ = std::make_shared<TSRUserProfileHttpRequest>();
        request_->setDelegate(self);
        request_->loadUserProfileWithUserId(loginUserId_, userId_, std::string());
    }

    bool respondsTo(Method m) const override {
        return m == Method::LoadUserProfileWithResultBody || m == Method::LoadUserProfileFailed;
    }
    // Any body is the server's answer (a refusal too); no body is none.
    void loadUserProfileWithResultBody(const nlohmann::json& body) override {
        std::optional<Identity> server;
        if (replySucceeded(body)) {
            server = Identity{platform::json::text(body, "userNickName"), platform::json::text(body, "userAvatar")};
        }
        finish(true, server);
    }
    void loadUserProfileFailed() override { finish(false, std::nullopt); }

    const std::string& loginUserId() const { return loginUserId_; }
    const std::string& userId() const { return userId_; }
    // The friend's name and picture as the store kept them when the ask went out.
    const Identity& before() const { return before_; }

private:
    void finish(bool gotAnswer, const std::optional<Identity>& server) {
        if (auto check = check_.lock()) check->answered(key_, gotAnswer, server);
    }

    std::weak_ptr<TSRFriendNameCheck> check_;
    std::string key_;
    std::string loginUserId_;
    std::string userId_;
    Identity before_;
    std::shared_ptr<TSRUserProfileHttpRequest> request_;
};

namespace {

// What the friend store keeps of `userId` (the nickname as stored, the picture address); nullopt
// for a user it does not hold.
std::optional<TSRFriendNameCheck::Identity> storedIdentity(const std::string& userId) {
    const auto row = TSRSaroletDao::getFriendWithUserId(userId);
    if (!row) return std::nullopt;
    return TSRFriendNameCheck::Identity{TSRSaroletDao::getUserNickNameWithTargetUserId(userId), row->userAvatar};
}

std::optional<std::string> claimedText(const nlohmann::json& ext, const char* key) {
    const auto it = ext.find(key);
    if (it == ext.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool TSRFriendNameCheck::isServiceAvatar(const std::string& url) {
    const std::string site = platform::settings::string("site.baseUrl");
    return !site.empty() && url.rfind(site, 0) == 0;
}

std::shared_ptr<TSRFriendNameCheck> TSRFriendNameCheck::shared() { return instance().shared(); }

TSRFriendNameCheck::~TSRFriendNameCheck() {
    if (auto watched = watched_.lock()) watched->removeDelegate(this);
}

void TSRFriendNameCheck::watch(platform::im::ImChatManager& chatManager) {
    if (watched_.lock().get() == &chatManager) return;
    if (auto watched = watched_.lock()) watched->removeDelegate(this);
    chatManager.addDelegate(this);
    watched_ = chatManager.weak_from_this();
}

void TSRFriendNameCheck::notice(const std::string& userId, const Identity& claimed) {
    Identity claim = claimed;
    if (claim.name && claim.name->empty()) claim.name.reset();
    if (claim.avatar && (claim.avatar->empty() || !isServiceAvatar(*claim.avatar))) claim.avatar.reset();
    if ((!claim.name && !claim.avatar) || userId.empty() || userId == kSystemAccount) return;
    const auto login = MemberScope::current();
    if (!login || userId == *login) return;
    // Only a user the friend store holds: its name and picture are what the lists and the chats show.
    const auto stored = storedIdentity(userId);
    if (!stored) return;
    const bool otherName = claim.name && claim.name != stored->name;
    const bool otherAvatar = claim.avatar && claim.avatar != stored->avatar;
    if (!otherName && !otherAvatar) return;
    std::string key = *login;
    key.append(1, '\n').append(userId).append(1, '\n').append(claim.name.value_or(""));
    key.append(1, '\n').append(claim.avatar.value_or(""));
    if (!asked_.insert(key).second) return;
    if (!members_) {
        members_ = MemberScope::observe([weak = weak_from_this()](const std::optional<std::string>&) {
            if (auto check = weak.lock()) check->membersChanged();
        });
    }
    auto ask = std::make_shared<Ask>(weak_from_this(), key, *login, userId, *stored);
    asks_[key] = ask;
    ask->start(ask);
}

void TSRFriendNameCheck::noticeMessage(const platform::im::ImMessage& message) {
    if (message.isGroup()) return;
    if (auto watched = watched_.lock(); watched && message.from() == watched->username()) return;
    const auto& ext = message.ext();
    if (!ext.is_object()) return;
    notice(message.from(), {claimedText(ext, "userNickName"), claimedText(ext, "userAvatar")});
}

void TSRFriendNameCheck::answered(const std::string& key, bool gotAnswer, const std::optional<Identity>& server) {
    auto found = asks_.find(key);
    if (found == asks_.end()) return;
    const auto ask = std::move(found->second);
    asks_.erase(found);
    // No answer: a later message of that claim asks again.
    if (!gotAnswer) {
        asked_.erase(key);
        return;
    }
    // What the server holds is kept only for the member who asked, while logged in.
    if (!MemberScope::mayActFor(ask->loginUserId())) return;
    // The profile reply has written the server's name into the store; its picture is written here.
    if (server && server->avatar) {
        const auto stored = storedIdentity(ask->userId());
        if (stored && stored->avatar != server->avatar) {
            (void)TSRSaroletDao::updateAvatarForTargetUserId(ask->userId(), server->avatar);
        }
    }
    const auto now = storedIdentity(ask->userId());
    if (!now) return;
    // The store could not take what the server holds (a full disk): a later message asks again.
    if (server && ((server->name && now->name != server->name) || (server->avatar && now->avatar != server->avatar))) {
        asked_.erase(key);
    }
    if (now->name == ask->before().name && now->avatar == ask->before().avatar) return;
    platform::NotificationCenter::defaultCenter().postValue(kFriendChangedNotification, ask->userId());
}

void TSRFriendNameCheck::membersChanged() {
    for (const auto& [key, ask] : asks_) asked_.erase(key);
    asks_.clear();
}

void TSRFriendNameCheck::didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    if (message) noticeMessage(*message);
}

void TSRFriendNameCheck::didFinishedReceiveOfflineMessages(
    const std::vector<std::shared_ptr<platform::im::ImMessage>>& offlineMessages) {
    for (const auto& message : offlineMessages)
        if (message) noticeMessage(*message);
}
