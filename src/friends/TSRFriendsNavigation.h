#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// How the friends screens reach screens of other subsystems: the one-to-one chat and another
// user's name card. The application's wiring installs the makers of the screens; until
// one is installed the friends screens log the request and stay where they are. Class methods
// only; main thread.
class TSRFriendsNavigation {
public:
    // The chat with `chatter` (the peer's instant-messaging name, for a one-to-one chat the
    // user id), `target` describing the peer.
    using ChatScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& chatter, bool isGroup, std::shared_ptr<TSRUserElement> target)>;
    // Another user's name card for `target` (its userId filled).
    using NameCardMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<TSRUserElement> target)>;

    static void setChatScreenMaker(ChatScreenMaker maker);
    static void setNameCardMaker(NameCardMaker maker);

    // Pushes the screen, animated, on `from`'s navigation stack; false when no maker is
    // installed or `from` is not on a stack.
    static bool pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                         std::shared_ptr<TSRUserElement> target);
    static bool pushNameCard(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target);
};
