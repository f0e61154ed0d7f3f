/*
 * Keeps two replaceable screen makers for the whole process and pushes what they build. Each push
 * calls its maker, if one is installed, and hands the result to push(), where a missing maker, a
 * maker that answered null and a missing navigation stack all end in a log line and false.
 */
#include "friends/TSRFriendsNavigation.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/NavigationController.h"

namespace {

TSRFriendsNavigation::ChatScreenMaker& chatMaker() {
    // The slot is registered once and then reached through the static reference. Its reset
    // function empties the maker in place instead of replacing the object, so the reference stays
    // valid afterwards.
    static TSRFriendsNavigation::ChatScreenMaker& kept =
        platform::ProcessState::keep("friends.chatScreenMaker", new TSRFriendsNavigation::ChatScreenMaker,
                                     [](TSRFriendsNavigation::ChatScreenMaker& m) { m = nullptr; });
    return kept;
}

TSRFriendsNavigation::NameCardMaker& cardMaker() {
    static TSRFriendsNavigation::NameCardMaker& kept =
        platform::ProcessState::keep("friends.nameCardMaker", new TSRFriendsNavigation::NameCardMaker,
                                     [](TSRFriendsNavigation::NameCardMaker& m) { m = nullptr; });
    return kept;
}

bool push(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen, const char* what) {
    auto* nav = from.navigationController();
    // The screen has already been built here, so a maker runs even when `from` has no stack; its
    // screen is then dropped.
    if (!screen || !nav) {
        platform::logLine("ui", std::string("no ") + what + " screen to open");
        return false;
    }
    nav->pushViewController(std::move(screen), true);
    return true;
}

}  // namespace

void TSRFriendsNavigation::setChatScreenMaker(ChatScreenMaker maker) { chatMaker() = std::move(maker); }

void TSRFriendsNavigation::setNameCardMaker(NameCardMaker maker) { cardMaker() = std::move(maker); }

bool TSRFriendsNavigation::pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                                    std::shared_ptr<TSRUserElement> target) {
    auto& maker = chatMaker();
    // Calling an empty std::function would throw, so it is tested first and null is passed on
    // instead.
    return push(from, maker ? maker(chatter, isGroup, std::move(target)) : nullptr, "chat");
}

bool TSRFriendsNavigation::pushNameCard(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target) {
    auto& maker = cardMaker();
    return push(from, maker ? maker(std::move(target)) : nullptr, "name card");
}
