#include "friends/TSRFriendNameCheck.h"

#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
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

// One ask about one friend's name: the profile request's owner until its answer.
class TSRFriendNameCheck::Ask final : public TSRUserProfileHttpRequestDelegate {
public:
    Ask(std::weak_ptr<TSRFriendNameCheck> check, std::string key, std::string loginUserId, std::string userId,
        std::optional<std::string> nameBefore)
        : check_(std::move(check)), key_(std::move(key)), loginUserId_(std::move(loginUserId)),
          userId_(std::move(userId)), nameBefore_(std::move(nameBefore)) {}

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
        finish(true, replySucceeded(body) ? platform::json::text(body, "userNickName") : std::nullopt);
    }
    void loadUserProfileFailed() override { finish(false, std::nullopt); }

    const std::string& loginUserId() const { return loginUserId_; }
    const std::string& userId() const { return userId_; }
    const std::optional<std::string>& nameBefore() const { return nameBefore_; }

private:
    void finish(bool gotAnswer, const std::optional<std::string>& serverName) {
        if (auto check = check_.lock()) check->answered(key_, gotAnswer, serverName);
    }

    std::weak_ptr<TSRFriendNameCheck> check_;
    std::string key_;
    std::string loginUserId_;
    std::string userId_;
    std::optional<std::string> nameBefore_;
    std::shared_ptr<TSRUserProfileHttpRequest> request_;
};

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

void TSRFriendNameCheck::noticeName(const std::string& userId, const std::string& claimedName) {
    if (claimedName.empty() || userId.empty() || userId == kSystemAccount) return;
    if (!TSRSystemInfoTool::hasLoginUserId()) return;
    const std::string login = TSRSystemInfoTool::getUserId();
    if (userId == login) return;
    // Only a user the friend store holds: its name is what the lists and the chats show.
    const auto stored = TSRSaroletDao::getUserNickNameWithTargetUserId(userId);
    if (!TSRSaroletDao::getFriendWithUserId(userId) || stored == claimedName) return;
    std::string key = login;
    key.append(1, '\n').append(userId).append(1, '\n').append(claimedName);
    if (!asked_.insert(key).second) return;
    auto ask = std::make_shared<Ask>(weak_from_this(), key, login, userId, stored);
    asks_[key] = ask;
    ask->start(ask);
}

void TSRFriendNameCheck::noticeMessage(const platform::im::ImMessage& message) {
    if (message.isGroup()) return;
    if (auto watched = watched_.lock(); watched && message.from() == watched->username()) return;
    const auto& ext = message.ext();
    if (!ext.is_object()) return;
    const auto name = ext.find("userNickName");
    if (name == ext.end() || !name->is_string()) return;
    noticeName(message.from(), name->get<std::string>());
}

void TSRFriendNameCheck::answered(const std::string& key, bool gotAnswer,
                                  const std::optional<std::string>& serverName) {
    auto found = asks_.find(key);
    if (found == asks_.end()) return;
    const auto ask = std::move(found->second);
    asks_.erase(found);
    // No answer: a later message of that name asks again.
    if (!gotAnswer) {
        asked_.erase(key);
        return;
    }
    // The profile reply wrote the store only for the member who asked, while logged in.
    if (!TSRSystemInfoTool::hasLoginUserId() || TSRSystemInfoTool::getUserId() != ask->loginUserId()) return;
    const auto stored = TSRSaroletDao::getUserNickNameWithTargetUserId(ask->userId());
    // The store could not take the server's name (a full disk): a later message asks again.
    if (serverName && stored != serverName) asked_.erase(key);
    if (stored == ask->nameBefore()) return;
    platform::NotificationCenter::defaultCenter().postValue(kFriendNameChangedNotification, ask->userId());
}

void TSRFriendNameCheck::didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    if (message) noticeMessage(*message);
}

void TSRFriendNameCheck::didFinishedReceiveOfflineMessages(
    const std::vector<std::shared_ptr<platform::im::ImMessage>>& offlineMessages) {
    for (const auto& message : offlineMessages)
        if (message) noticeMessage(*message);
}
