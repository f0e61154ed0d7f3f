#include "app/placeholders/ChatViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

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
