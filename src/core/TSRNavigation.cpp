#include "core/TSRNavigation.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/NavigationController.h"

#include <map>

namespace {

struct Makers {
    TSRNavigation::ChatScreenMaker chat;
    TSRNavigation::ProfileFormMaker profileForm;
    std::map<TSRNavigation::UserScreen, TSRNavigation::UserScreenMaker> users;
};

Makers& makers() {
    static Makers& kept = platform::ProcessState::keep("navigation.makers", new Makers, [](Makers& m) { m = {}; });
    return kept;
}

const char* nameOf(TSRNavigation::UserScreen screen) {
    switch (screen) {
    case TSRNavigation::UserScreen::NameCard: return "name card";
    case TSRNavigation::UserScreen::OwnNameCard: return "own name card";
    case TSRNavigation::UserScreen::FriendsGarden: return "friend's orchard";
    case TSRNavigation::UserScreen::UserSearch: return "user search";
    case TSRNavigation::UserScreen::Timeline: return "timeline";
    }
    return "user";
}

bool push(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen, const char* what) {
    auto* nav = from.navigationController();
    if (!screen || !nav) {
        platform::logLine("ui", std::string("no ") + what + " screen to open");
        return false;
    }
    nav->pushViewController(std::move(screen), true);
    return true;
}

}  // namespace

void TSRNavigation::setChatScreenMaker(ChatScreenMaker maker) { makers().chat = std::move(maker); }

void TSRNavigation::setProfileFormMaker(ProfileFormMaker maker) { makers().profileForm = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeProfileForm(std::shared_ptr<TSRUserElement> target,
                                                                             int mode) {
    auto& maker = makers().profileForm;
    return maker ? maker(std::move(target), mode) : nullptr;
}

void TSRNavigation::setUserScreenMaker(UserScreen screen, UserScreenMaker maker) {
    if (maker) makers().users[screen] = std::move(maker);
    else makers().users.erase(screen);
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeChat(const std::string& chatter, bool isGroup,
                                                                      std::shared_ptr<TSRUserElement> target) {
    auto& maker = makers().chat;
    return maker ? maker(chatter, isGroup, std::move(target)) : nullptr;
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeUserScreen(UserScreen screen,
                                                                            std::shared_ptr<TSRUserElement> target) {
    auto& users = makers().users;
    auto it = users.find(screen);
    return it == users.end() ? nullptr : it->second(std::move(target));
}

bool TSRNavigation::pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                             std::shared_ptr<TSRUserElement> target) {
    return push(from, makeChat(chatter, isGroup, std::move(target)), "chat");
}

bool TSRNavigation::pushUserScreen(platform::ui::ViewController& from, UserScreen screen,
                                   std::shared_ptr<TSRUserElement> target) {
    return push(from, makeUserScreen(screen, std::move(target)), nameOf(screen));
}
