#include "app/placeholders/ChatViewController.h"

#include "app/placeholders/PlaceholderScreen.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/DateCategory.h"
#include "friends/TSRConversationText.h"
#include "friends/TSRFriendsNavigation.h"
#include "friends/TSRSaroletFriendStore.h"

namespace {

std::string displayName(const TSRUserElement* user, const std::string& fallback) {
    if (user) {
        if (user->userNote && !user->userNote->empty()) return *user->userNote;
        if (user->userNickName && !user->userNickName->empty()) return *user->userNickName;
    }
    return fallback;
}

}  // namespace

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isGroup_(isGroup) {}

void ChatViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(displayName(targetUser_.get(), chatter_));
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "聊天功能即将开放");
}

void TSROthersUserNameCardViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(displayName(target_.get(), target_ && target_->userId ? *target_->userId : std::string()));
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "名片即将开放");
}

void connectFriendsSubsystem() {
    // The profile requests keep the friend list through the friends subsystem's own store
    // from the start, not only once the friend data manager exists.
    TSRSaroletFriendStore::install();
    TSRFriendsNavigation::setChatScreenMaker(
        [](const std::string& chatter, bool isGroup, std::shared_ptr<TSRUserElement> target) {
            auto chat = std::make_shared<ChatViewController>(chatter, isGroup);
            chat->setTargetUser(std::move(target));
            return chat;
        });
    TSRFriendsNavigation::setNameCardMaker([](std::shared_ptr<TSRUserElement> target) {
        return std::make_shared<TSROthersUserNameCardViewController>(std::move(target));
    });
    // The conversation rows show the chat's own time texts and its system emoji.
    TSRConversationText::setTimeFormatter(DateCategory::formattedTimeFromTimeInterval);
    TSRConversationText::setEmojiConverter(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons);
}
