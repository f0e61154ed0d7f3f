#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The one-to-one chat, until the chat feature builds it: titled with the peer's name and a short
// note in the middle. Made with the peer's instant-messaging name and whether it is a group.
// Main thread.
class ChatViewController : public platform::ui::ViewController {
public:
    ChatViewController(std::string chatter, bool isGroup);

    void setTargetUser(std::shared_ptr<TSRUserElement> target) { targetUser_ = std::move(target); }
    const std::shared_ptr<TSRUserElement>& targetUser() const { return targetUser_; }
    const std::string& chatter() const { return chatter_; }
    bool isGroup() const { return isGroup_; }

    void viewDidLoad() override;

private:
    std::string chatter_;
    bool isGroup_;
    std::shared_ptr<TSRUserElement> targetUser_;
};
