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
    std::map<TSRNavigation::Screen, TSRNavigation::ScreenMaker> screens;
    TSRNavigation::VipPurchaseMaker vipPurchase;
    TSRNavigation::FriendListMaker friendList;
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
    case TSRNavigation::UserScreen::FruitBasket: return "fruit basket";
    case TSRNavigation::UserScreen::PayoutAccount: return "payout account";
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

// --- The me tab's destinations ---

void TSRNavigation::setScreenMaker(Screen screen, ScreenMaker maker) {
    if (maker) makers().screens[screen] = std::move(maker);
    else makers().screens.erase(screen);
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeScreen(Screen screen) {
    auto& screens = makers().screens;
    auto it = screens.find(screen);
    return it == screens.end() ? nullptr : it->second();
}

bool TSRNavigation::pushScreen(platform::ui::ViewController& from, Screen screen) {
    return push(from, makeScreen(screen), "me tab's");
}

void TSRNavigation::setVipPurchaseMaker(VipPurchaseMaker maker) { makers().vipPurchase = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeVipPurchase(
    std::optional<std::string> tenYearActivityUnderway, std::optional<std::string> isAgency) {
    auto& maker = makers().vipPurchase;
    return maker ? maker(std::move(tenYearActivityUnderway), std::move(isAgency)) : nullptr;
}

void TSRNavigation::setFriendListMaker(FriendListMaker maker) { makers().friendList = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeFriendList(
    const std::string& title, const std::string& attentionTitle, std::vector<std::shared_ptr<TSRUserElement>> users) {
    auto& maker = makers().friendList;
    return maker ? maker(title, attentionTitle, std::move(users)) : nullptr;
}
