#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How a screen reaches the screens of another subsystem: the one-to-one chat, a name card, a
// friend's orchard, a wish list, the orchard, the mall, the wish bottles, the employees, the
// membership purchase, the love account. Each subsystem's screens are made by a maker that the
// application's wiring installs; until one is installed a request to open that screen is logged and the caller stays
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
    // A screen that needs nothing from its opener.
    using ScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>()>;
    // The love account with the user's love value and the company's love-account total.
    using LoveAccountMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& loveValue, const std::string& companyLoveValue)>;

    enum class UserScreen {
        NameCard,       // another user's name card
        OwnNameCard,    // the logged-in user's own name card
        FriendsGarden,  // a friend's orchard
        UserSearch,     // the search for users (no target)
        WishList,       // the user's wish list of goods ("愿望清单")
        FruitBasket,    // the own fruit basket (`target`: the own record, for its header)
        PayoutAccount,  // the own payout (Alipay) account form, prefilled from `target`
    };
    // Screens that need nothing passed in.
    enum class Screen {
        Orchard,                 // the orchard tab's screen
        Mall,                    // the wish mall's home list
        SuperWalk,               // the members' list of gardens by ripeness
        WishBottles,             // the user's wish bottles
        MyEmployees,             // the user's employees and boss
        PriceMarket,             // the employee price market
        OpenMember,              // the VIP levels and the membership purchase
        BlockedList,             // the user's block list
        AddressBookConnections,  // the address book's contacts who are members
        Level1Connections,       // first-degree connections
        Level10Connections,      // connections of every degree
        LatelyVisitors,          // who came to see the user lately
        Agents,                  // the service centre's agents
        MineTicketExchange,      // the commission wallet with the mine-ticket exchange
        Recharge,                // buying fruit
        TenYearVipActivity,      // the ten-year VIP offer's poster
    };

    // The personal-information form in `mode` (0 completing the profile after registration,
    // 1 editing the own profile, 2 read-only) for the record `target`.
    using ProfileFormMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<TSRUserElement> target, int mode)>;

    // One user's statuses: `target`'s userId, and for another user its userNickName, with
    // `avatar`, the picture of the user the opener shows at that moment (possibly its
    // placeholder), which another user's timeline shows as the user's avatar.
    using TimelineMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        std::shared_ptr<TSRUserElement> target, std::shared_ptr<const platform::ui::Image> avatar)>;

    static void setChatScreenMaker(ChatScreenMaker maker);
    static void setTimelineMaker(TimelineMaker maker);
    static void setProfileFormMaker(ProfileFormMaker maker);
    // The form, or null when no maker is installed.
    static std::shared_ptr<platform::ui::ViewController> makeProfileForm(std::shared_ptr<TSRUserElement> target,
                                                                         int mode);
    static void setUserScreenMaker(UserScreen screen, UserScreenMaker maker);
    static void setScreenMaker(Screen screen, ScreenMaker maker);
    static void setLoveAccountMaker(LoveAccountMaker maker);

    // The screen, or null when no maker is installed.
    static std::shared_ptr<platform::ui::ViewController> makeChat(const std::string& chatter, bool isGroup,
                                                                  std::shared_ptr<TSRUserElement> target);
    static std::shared_ptr<platform::ui::ViewController> makeUserScreen(UserScreen screen,
                                                                        std::shared_ptr<TSRUserElement> target);
    static std::shared_ptr<platform::ui::ViewController> makeScreen(Screen screen);
    static std::shared_ptr<platform::ui::ViewController> makeLoveAccount(const std::string& loveValue,
                                                                         const std::string& companyLoveValue);

    // Pushes the screen, animated, on `from`'s navigation stack; false when no maker is
    // installed or `from` is not on a stack.
    static bool pushChat(platform::ui::ViewController& from, const std::string& chatter, bool isGroup,
                         std::shared_ptr<TSRUserElement> target);
    static bool pushUserScreen(platform::ui::ViewController& from, UserScreen screen,
                               std::shared_ptr<TSRUserElement> target);
    // `title`, when given, is set on the screen before it is pushed.
    static bool pushScreen(platform::ui::ViewController& from, Screen screen,
                           const std::optional<std::string>& title = std::nullopt);
    static bool pushLoveAccount(platform::ui::ViewController& from, const std::string& loveValue,
                                const std::string& companyLoveValue);
    static bool pushTimeline(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target,
                             std::shared_ptr<const platform::ui::Image> avatar);
    static bool pushNameCard(platform::ui::ViewController& from, std::shared_ptr<TSRUserElement> target) {
        return pushUserScreen(from, UserScreen::NameCard, std::move(target));
    }

    // The VIP purchase page, told whether the ten-year offer runs ("1") and whether the user is
    // an agency, as the last sign-in check said (nullopt: the check did not say).
    using VipPurchaseMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        std::optional<std::string> tenYearActivityUnderway, std::optional<std::string> isAgency)>;
    static void setVipPurchaseMaker(VipPurchaseMaker maker);
    static std::shared_ptr<platform::ui::ViewController> makeVipPurchase(
        std::optional<std::string> tenYearActivityUnderway, std::optional<std::string> isAgency);

    // The shared fruit purchase: `fruitNumber` fruit for `amount` yuan (text with one decimal),
    // bought through the payment app. Its maker starts the purchase and answers the screen to
    // push for it, if any (none: the purchase runs without a screen of its own).
    using FruitPurchaseMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& amount, const std::string& fruitNumber)>;

    static void setFruitPurchaseMaker(FruitPurchaseMaker maker);
    // Starts the purchase from `from`, pushing its screen when the maker gives one; false when
    // no maker is installed.
    static bool startFruitPurchase(platform::ui::ViewController& from, const std::string& amount,
                                   const std::string& fruitNumber);

    // The list of the user's friends, fans or followed users: titled `title` ("好友", "粉丝" or
    // "关注"), each row's follow button titled `attentionTitle`, showing `users`.
    using FriendListMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& title, const std::string& attentionTitle,
        std::vector<std::shared_ptr<TSRUserElement>> users)>;
    static void setFriendListMaker(FriendListMaker maker);
    static std::shared_ptr<platform::ui::ViewController> makeFriendList(
        const std::string& title, const std::string& attentionTitle, std::vector<std::shared_ptr<TSRUserElement>> users);
};
