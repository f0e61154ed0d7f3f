#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// How a screen reaches the screens of another subsystem: the one-to-one chat, a name card, a
// friend's orchard. Each subsystem's screens are made by a maker that the application's wiring
// installs; until one is installed a request to open that screen is logged and the caller stays
// where it is. Class methods only; main thread.
class TSRNavigation {
public:
    // The chat with `chatter` (the peer's instant-messaging name, for a one-to-one chat the
    // user id), `target` describing the peer.
    using ChatScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& chatter, bool isGroup, std::shared_ptr<TSRUserElement> target)>;
    // A screen about one user, `target` with its userId filled.
    using UserScreenMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<TSRUserElement> target)>;

    enum class UserScreen {
        NameCard,       // another user's name card
        OwnNameCard,    // the logged-in user's own name card
        FriendsGarden,  // a friend's orchard
        UserSearch,     // the search for users (no target)
        Timeline,       // one user's statuses (the target's userId, and its userNickName for another user)
    };

    // The personal-information form in `mode` (0 completing the profile after registration,
    // 1 editing the own profile, 2 read-only) for the record `target`.
    using ProfileFormMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<TSRUserElement> target, int mode)>;

    static void setChatScreenMaker(ChatScreenMaker maker);
    static void setProfileFormMaker(ProfileFormMaker maker);
    // The form, or null when no maker is installed.
    static std::shared_ptr<platform::ui::ViewController> makeProfileForm(std::shared_ptr<TSRUserElement> target,
                                                                         int mode);
    static void setUserScreenMaker(UserScreen screen, UserScreenMaker maker);

    // The screen, or null when no maker is installed.
    static std::shared_ptr<platform::ui::ViewController> makeChat(const std::string& chatter, bool isGroup,
                                                                  std::shared_ptr<TSRUserElement> target);
    static std::shared_ptr<platform::ui::ViewController> makeUserScreen(UserScreen screen,
                                                                        std::shared_ptr<TSRUserElement> target);

    // Pushes the screen, animated, on `from`'s navigation stack; false when no maker is
    // installed or `from` is not on a stack.
    static bool pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                         std::shared_ptr<TSRUserElement> target);
    static bool pushUserScreen(platform::ui::ViewController& from, UserScreen screen,
                               std::shared_ptr<TSRUserElement> target);
    static bool pushNameCard(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target) {
        return pushUserScreen(from, UserScreen::NameCard, std::move(target));
    }
};
