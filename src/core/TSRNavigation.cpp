/*
 * Keeps a registry of maker functions and opens the screens they build, so that a caller can reach
 * a screen without knowing its class. The set methods fill the registry, the make methods look a
 * maker up and call it, and the push methods hand the result to one local helper that puts it on
 * the caller's navigation stack. Makers are looked up at the moment of the request, so
 * registration has to come before the first use and may be changed later. An unregistered screen
 * is an ordinary outcome, reported as null or false. The registry takes no lock, so its users must
 * stay on one thread.
 */
#include "core/TSRNavigation.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/NavigationController.h"

#include <map>

namespace {

// Screens with an argument list of their own get a single field; those that share one sit in a map
// by key. A maker in a single field may be empty and is tested before each call, while in the maps
// a missing key means that the screen is not registered.
struct Makers {
    TSRNavigation::ChatScreenMaker chat;
    TSRNavigation::TimelineMaker timeline;
    TSRNavigation::FruitPurchaseMaker fruitPurchase;
    std::map<TSRNavigation::UserScreen, TSRNavigation::UserScreenMaker> users;
    std::map<TSRNavigation::Screen, TSRNavigation::ScreenMaker> screens;
    TSRNavigation::LoveAccountMaker loveAccount;
    TSRNavigation::ProfileFormMaker profileForm;
    TSRNavigation::VipPurchaseMaker vipPurchase;
    TSRNavigation::FriendListMaker friendList;
};

Makers& makers() {
    // The reset function assigns an empty Makers into the same object instead of replacing it, so
    // the reference cached here stays valid after a reset. All screens must then be registered
    // again.
    static Makers& kept = platform::ProcessState::keep("navigation.makers", new Makers, [](Makers& m) { m = {}; });
    return kept;
}

const char* nameOf(TSRNavigation::UserScreen screen) {
    switch (screen) {
    case TSRNavigation::UserScreen::NameCard: return "name card";
    case TSRNavigation::UserScreen::OwnNameCard: return "own name card";
    case TSRNavigation::UserScreen::WishList: return "wish list";
    case TSRNavigation::UserScreen::FriendsGarden: return "friend's orchard";
    case TSRNavigation::UserScreen::UserSearch: return "user search";
    case TSRNavigation::UserScreen::FruitBasket: return "fruit basket";
    case TSRNavigation::UserScreen::PayoutAccount: return "payout account";
    }
    // Reached by a value without a case above. Leaving out a default label lets compilers that
    // check enum switches warn when a new enumerator is not listed.
    return "user";
}

// These words appear only in push()'s log line. Recharge gives "no fruit purchase screen to open",
// which differs from the "no fruit purchase to start" of startFruitPurchase(), so the log tells
// the two apart.
const char* nameOf(TSRNavigation::Screen screen) {
    switch (screen) {
    case TSRNavigation::Screen::Orchard: return "orchard";
    case TSRNavigation::Screen::Mall: return "mall";
    case TSRNavigation::Screen::SuperWalk: return "gardens by ripeness";
    case TSRNavigation::Screen::WishBottles: return "wish bottles";
    case TSRNavigation::Screen::MyEmployees: return "employees";
    case TSRNavigation::Screen::PriceMarket: return "price market";
    case TSRNavigation::Screen::OpenMember: return "membership";
    case TSRNavigation::Screen::BlockedList: return "block list";
    case TSRNavigation::Screen::AddressBookConnections: return "address-book connections";
    case TSRNavigation::Screen::Level1Connections: return "first-degree connections";
    case TSRNavigation::Screen::Level10Connections: return "connections";
    case TSRNavigation::Screen::LatelyVisitors: return "visitors";
    case TSRNavigation::Screen::Agents: return "agents";
    case TSRNavigation::Screen::MineTicketExchange: return "commission wallet";
    case TSRNavigation::Screen::Recharge: return "fruit purchase";
    case TSRNavigation::Screen::TenYearVipActivity: return "ten-year VIP activity";
    }
    return "screen";
}

bool push(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen, const char* what) {
    auto* nav = from.navigationController();
    // Both gaps give the same log line: "no chat screen to open" can mean a missing maker, a maker
    // that returned null, or a `from` outside any navigation controller. In the last case the
    // screen has already been built, and this function's share of it is released on return.
    if (!screen || !nav) {
        platform::logLine("ui", std::string("no ") + what + " screen to open");
        return false;
    }
    nav->pushViewController(std::move(screen), true);
    return true;
}

}  // namespace

// An empty maker unregisters the screen, after which makeChat() returns null. The other setters of
// single fields work the same way.
void TSRNavigation::setChatScreenMaker(ChatScreenMaker maker) { makers().chat = std::move(maker); }

void TSRNavigation::setTimelineMaker(TimelineMaker maker) { makers().timeline = std::move(maker); }

bool TSRNavigation::pushTimeline(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target,
                                 std::shared_ptr<const platform::ui::Image> avatar) {
    // The maker is called in place through this reference, not through a copy, so it must not
    // replace its own registration while it runs.
    auto& maker = makers().timeline;
    return push(from, maker ? maker(std::move(target), std::move(avatar)) : nullptr, "timeline");
}

void TSRNavigation::setUserScreenMaker(UserScreen screen, UserScreenMaker maker) {
    // Erasing on an empty maker keeps empty entries out of the map. makeUserScreen() depends on
    // this, as it calls what it finds without testing it.
    if (maker) makers().users[screen] = std::move(maker);
    else makers().users.erase(screen);
}

void TSRNavigation::setScreenMaker(Screen screen, ScreenMaker maker) {
    // The same rule as for the user screens; makeScreen() depends on it.
    if (maker) makers().screens[screen] = std::move(maker);
    else makers().screens.erase(screen);
}

void TSRNavigation::setProfileFormMaker(ProfileFormMaker maker) { makers().profileForm = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeProfileForm(std::shared_ptr<TSRUserElement> target,
                                                                             int mode) {
    auto& maker = makers().profileForm;
    // The mode goes to the maker unchecked. There is no push method for this form, so the caller
    // presents it and must handle null, for which nothing is logged.
    return maker ? maker(std::move(target), mode) : nullptr;
}

void TSRNavigation::setLoveAccountMaker(LoveAccountMaker maker) { makers().loveAccount = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeChat(const std::string& chatter, bool isGroup,
                                                                      std::shared_ptr<TSRUserElement> target) {
    auto& maker = makers().chat;
    return maker ? maker(chatter, isGroup, std::move(target)) : nullptr;
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeUserScreen(UserScreen screen,
                                                                            std::shared_ptr<TSRUserElement> target) {
    auto& users = makers().users;
    // find() is used because operator[] would insert an empty maker for an unregistered screen and
    // so break the rule that setUserScreenMaker() keeps.
    auto it = users.find(screen);
    return it == users.end() ? nullptr : it->second(std::move(target));
}

bool TSRNavigation::pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                             std::shared_ptr<TSRUserElement> target) {
    // No test for null is needed here, since push() logs it and returns false.
    return push(from, makeChat(chatter, isGroup, std::move(target)), "chat");
}

bool TSRNavigation::pushUserScreen(platform::ui::ViewController& from, UserScreen screen,
                                   std::shared_ptr<TSRUserElement> target) {
    return push(from, makeUserScreen(screen, std::move(target)), nameOf(screen));
}

void TSRNavigation::setFruitPurchaseMaker(FruitPurchaseMaker maker) { makers().fruitPurchase = std::move(maker); }

// True means that the maker ran, not that a screen was pushed. A maker that returns null still
// gives true with nothing logged; only a missing maker gives false. This differs from push(),
// where a null screen counts as failure.
bool TSRNavigation::startFruitPurchase(platform::ui::ViewController& from, const std::string& amount,
                                       const std::string& fruitNumber) {
    auto& maker = makers().fruitPurchase;
    if (!maker) {
        platform::logLine("ui", "no fruit purchase to start");
        return false;
    }
    if (auto screen = maker(amount, fruitNumber)) {
        if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
    }
    return true;
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeScreen(Screen screen) {
    auto& screens = makers().screens;
    auto it = screens.find(screen);
    // Nothing is cached here: the maker runs on each request, and it decides whether the screen is
    // a new one.
    return it == screens.end() ? nullptr : it->second();
}

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeLoveAccount(const std::string& loveValue,
                                                                             const std::string& companyLoveValue) {
    auto& maker = makers().loveAccount;
    return maker ? maker(loveValue, companyLoveValue) : nullptr;
}

bool TSRNavigation::pushScreen(platform::ui::ViewController& from, Screen screen,
                               const std::optional<std::string>& title) {
    auto made = makeScreen(screen);
    // The title is set while this function still holds the screen, before the pointer is moved
    // into push(). Without a title the maker's own stays; an empty text is still a title and
    // replaces it.
    if (made && title) made->setTitle(*title);
    return push(from, std::move(made), nameOf(screen));
}

bool TSRNavigation::pushLoveAccount(platform::ui::ViewController& from, const std::string& loveValue,
                                    const std::string& companyLoveValue) {
    // Both values are texts, so swapping them would compile unnoticed; keep the order of the
    // maker's parameters.
    return push(from, makeLoveAccount(loveValue, companyLoveValue), "love account");
}

void TSRNavigation::setVipPurchaseMaker(VipPurchaseMaker maker) { makers().vipPurchase = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeVipPurchase(
    std::optional<std::string> tenYearActivityUnderway, std::optional<std::string> isAgency) {
    auto& maker = makers().vipPurchase;
    // The optionals are passed on as they are, so the maker can tell an absent value from an empty
    // text.
    return maker ? maker(std::move(tenYearActivityUnderway), std::move(isAgency)) : nullptr;
}

void TSRNavigation::setFriendListMaker(FriendListMaker maker) { makers().friendList = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> TSRNavigation::makeFriendList(
    const std::string& title, const std::string& attentionTitle, std::vector<std::shared_ptr<TSRUserElement>> users) {
    auto& maker = makers().friendList;
    // An empty list still reaches the maker. Without a maker the list is dropped and the caller
    // gets null.
    return maker ? maker(title, attentionTitle, std::move(users)) : nullptr;
}
