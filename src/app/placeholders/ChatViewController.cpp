/*
 * Builds a note screen whose title is worked out once, at load, so the target user has to be set
 * before then to count.
 */
#include "app/placeholders/ChatViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isGroup_(isGroup) {}

void ChatViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(placeholderDisplayName(targetUser_.get(), chatter_));
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "聊天功能即将开放");
}
