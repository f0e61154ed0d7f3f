#include "app/AppWiring.h"

#include "app/AppDelegate.h"
#include "chat/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/DateCategory.h"
#include "connections/TSRAgentViewController.h"
#include "connections/TSRBlockedListViewController.h"
#include "connections/TSRConnectionsViewController.h"
#include "connections/TSRLatelyVisitorTableViewController.h"
#include "connections/TSRLevelConnectionsViewController.h"
#include "connections/TSRMyFriendsTableViewController.h"
#include "core/MemberScope.h"
#include "core/RecordedOrder.h"
#include "core/TSRDatabaseErrorAlert.h"
#include "core/TSRFriendStore.h"
#include "core/Prompts.h"
#include "core/TSRNavigation.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "feed/interaction/appointTableViewController.h"
#include "friends/TSRConversationText.h"
#include "friends/TSRFriendNameCheck.h"
#include "friends/TSRSaroletFriendStore.h"
#include "friends/TSRSingleContactPickingViewController.h"
#include "friends/TSRUserSearchInSystemViewController.h"
#include "mall/MarketTableViewController.h"
#include "mall/TSRShopLoginViewController.h"
#include "me/TSRMeActivityViewController.h"
#include "namecard/TSRMyNameCardViewController.h"
#include "namecard/TSROthersUserNameCardViewController.h"
#include "namecard/TSRPersonInfoViewController.h"
#include "orchard/employees/HireOrder.h"
#include "orchard/employees/MyEmployeeViewController.h"
#include "orchard/wishes/TSRDreamsViewController.h"
#include "orchard/employees/PriceMarketViewController.h"
#include "orchard/gardens/TSRFriendsGardenViewController.h"
#include "orchard/gardens/TSRGardenMatureListViewController.h"
#include "orchard/home/OurCropBasketViewController.h"
#include "orchard/wishes/TSRWishBottleViewController.h"
#include "orchard/home/ParkViewController.h"
#include "reimbursement/TSRPayApplyViewController.h"
#include "reimbursement/TSRUpLoadMallViewController.h"
#include "wallet/PaymentAppOrders.h"
#include "wallet/PaymentBooking.h"
#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/TSRLoveAccountViewController.h"
#include "wallet/TSROpenMemberViewController.h"
#include "wallet/TSRRechargeViewController.h"
#include "wallet/TSRVIPViewController.h"
#include "wallet/TSRWithdrawDepositViewController.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"
#include "wallet/TSRWithdrawMineDepositView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <fmt/format.h>

namespace AppWiring {

namespace {

// The wallet's screens, as the me tab, the orchard, the gardens and the reimbursement form
// open them.
void connectWalletNavigation() {
    using Screen = TSRNavigation::Screen;
    TSRNavigation::setScreenMaker(Screen::OpenMember, [] { return std::make_shared<TSROpenMemberViewController>(); });
    TSRNavigation::setVipPurchaseMaker(
        [](std::optional<std::string> tenYearActivityUnderway, std::optional<std::string> isAgency) {
            auto vip = std::make_shared<TSROpenMemberViewController>();
            vip->setIsTenYearActivityNowUnderway(std::move(tenYearActivityUnderway));
            vip->setIsAgency(std::move(isAgency));
            return vip;
        });
    TSRNavigation::setScreenMaker(Screen::MineTicketExchange,
                                  [] { return std::make_shared<TSRWithdrawDepositViewController>(); });
    TSRNavigation::setScreenMaker(Screen::Recharge, [] { return std::make_shared<TSRRechargeViewController>(); });
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::PayoutAccount,
                                      [](std::shared_ptr<TSRUserElement> own) {
                                          auto form = std::make_shared<TSRBankCardViewController>();
                                          form->setTargerUserElement(std::move(own));
                                          return form;
                                      });
    // The mall's purchase of the fruit an exchange lacks: bought in the payment app and booked
    // by the client, with no screen of its own.
    TSRNavigation::setFruitPurchaseMaker(
        [](const std::string& amount, const std::string& fruitNumber) -> std::shared_ptr<platform::ui::ViewController> {
            TSRVIPViewController::shareSingleton()->loginAlipay(amount, fruitNumber);
            return nullptr;
        });
    TSRNavigation::setLoveAccountMaker([](const std::string& loveValue, const std::string& companyLoveValue) {
        auto love = std::make_shared<TSRLoveAccountViewController>();
        love->setLoveValue(loveValue);
        love->setCompanyLoveValue(companyLoveValue);
        return love;
    });
}

// The screens of one subsystem open those of another through these makers.
void connectNavigation() {
    TSRNavigation::setChatScreenMaker(
        [](const std::string& chatter, bool isGroup, std::shared_ptr<TSRUserElement> target) {
            auto chat = std::make_shared<ChatViewController>(chatter, isGroup);
            chat->setTargetUser(std::move(target));
            return chat;
        });
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, [](std::shared_ptr<TSRUserElement> target) {
        auto card = std::make_shared<TSROthersUserNameCardViewController>();
        card->setTargetUser(std::move(target));
        return card;
    });
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard,
                                      [](std::shared_ptr<TSRUserElement> target) {
                                          auto card = std::make_shared<TSRMyNameCardViewController>();
                                          card->setTargetUser(std::move(target));
                                          return card;
                                      });
    TSRNavigation::setProfileFormMaker([](std::shared_ptr<TSRUserElement> target, int mode) {
        auto form = std::make_shared<TSRPersonInfoViewController>();
        form->setTargetUserElement(std::move(target));
        form->setCurrentMode(mode);
        return form;
    });
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::UserSearch, [](std::shared_ptr<TSRUserElement>) {
        return std::make_shared<TSRUserSearchInSystemViewController>();
    });
    TSRNavigation::setTimelineMaker(
        [](std::shared_ptr<TSRUserElement> target, std::shared_ptr<const platform::ui::Image> avatar) {
            auto timeline = std::make_shared<appointTableViewController>();
            timeline->setTargetUserId(target ? target->userId.value_or("") : "");
            if (target) timeline->setUserNickName(target->userNickName);
            timeline->setIconImg(std::move(avatar));
            return timeline;
        });
    using Screen = TSRNavigation::Screen;
    using UserScreen = TSRNavigation::UserScreen;
    const std::pair<Screen, std::function<std::shared_ptr<platform::ui::ViewController>()>> screens[] = {
        {Screen::Orchard, [] { return std::make_shared<ParkViewController>(); }},
        {Screen::Mall, [] { return std::make_shared<MarketTableViewController>(); }},
        {Screen::BlockedList, [] { return std::make_shared<TSRBlockedListViewController>(); }},
        {Screen::AddressBookConnections, [] { return std::make_shared<TSRConnectionsViewController>(); }},
        {Screen::Level1Connections, [] { return std::make_shared<TSRLevel1ConnectionsViewController>(); }},
        {Screen::Level10Connections, [] { return std::make_shared<TSRLevel10ConnectionsViewController>(); }},
        {Screen::LatelyVisitors, [] { return std::make_shared<TSRLatelyVisitorTableViewController>(); }},
        {Screen::Agents, [] { return std::make_shared<TSRAgentViewController>(); }},
        {Screen::TenYearVipActivity, [] { return std::make_shared<TSRMeActivityViewController>(); }},
        {Screen::SuperWalk, [] { return std::make_shared<TSRGardenMatureListViewController>(); }},
        {Screen::WishBottles, [] { return std::make_shared<TSRWishBottleViewController>(); }},
        {Screen::PriceMarket, [] { return std::make_shared<PriceMarketViewController>(); }},
        {Screen::MyEmployees, [] { return std::make_shared<MyEmployeeViewController>(); }},
    };
    for (const auto& [screen, maker] : screens) TSRNavigation::setScreenMaker(screen, maker);
    TSRNavigation::setUserScreenMaker(UserScreen::FruitBasket, [](std::shared_ptr<TSRUserElement> own) {
        auto basket = std::make_shared<OurCropBasketViewController>();
        basket->setUserElement(std::move(own));
        return basket;
    });
    TSRNavigation::setUserScreenMaker(UserScreen::FriendsGarden, [](std::shared_ptr<TSRUserElement> target) {
        auto garden = std::make_shared<TSRFriendsGardenViewController>();
        garden->setTargetUserElement(std::move(target));
        return garden;
    });
    TSRNavigation::setFriendListMaker([](const std::string& title, const std::string& attentionTitle,
                                         std::vector<std::shared_ptr<TSRUserElement>> users) {
        auto list = std::make_shared<TSRMyFriendsTableViewController>();
        list->setTitle(title);
        list->setAttentionTitle(attentionTitle);
        list->setUserArr(std::move(users));
        return list;
    });

    TSRNavigation::setUserScreenMaker(UserScreen::WishList, [](std::shared_ptr<TSRUserElement> target) {
        auto dreams = std::make_shared<TSRDreamsViewController>();
        dreams->setTargerUser(std::move(target));
        return dreams;
    });
    connectWalletNavigation();
}

// The conversation rows show the chat's own time texts and its system emoji.
void connectConversationTexts() {
    TSRConversationText::setTimeFormatter(DateCategory::formattedTimeFromTimeInterval);
    TSRConversationText::setEmojiConverter(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons);
}

// The profile requests keep the friend list through the friends subsystem's own store from the
// start, and the stores' database errors show their alert.
void installFriendStore() {
    TSRFriendStore::setShared(std::make_shared<TSRSaroletFriendStore>());
    TSRDatabaseErrorAlert::setPresenter(
        [](const std::string& title, const std::string& message, const std::string& button) {
            if (!platform::ui::Application::sharedIfAny()) return;
            platform::ui::AlertView::create(title, message, nullptr, button)->show();
        });
}

// The client's own scheme comes back in as another application opening it; http(s) addresses
// go to the host.
void connectUrls(std::function<void(const std::string&)> openExternal) {
    const std::string ownScheme = platform::settings::string("app.urlScheme", "tessaro") + "://";
    platform::ui::Application::shared().setOpenURLHandler(
        [ownScheme, openExternal = std::move(openExternal)](const std::string& url) {
            if (url.rfind(ownScheme, 0) == 0) {
                platform::ui::Application::shared().handleIncomingURL(url);
                return true;
            }
            if (!platform::text::isHttpUrl(url)) return false;
            if (openExternal) openExternal(url);
            return true;
        });
}

// The payment app comes back through the application's URL handler, as on a phone; its
// confirmation step is a plain alert here.
void connectPayment() {
    auto& payment = platform::services::PaymentClient::shared();
    payment.setOpenApplicationUrl(
        [](const std::string& url) { platform::ui::Application::shared().handleIncomingURL(url, "payment"); });
    payment.onConfirmation = [](const platform::services::PaymentClient::PendingOrder& order) {
        auto alert = platform::ui::AlertView::create("支付宝", order.subject + "\n¥" + order.totalFee, nullptr,
                                                     std::string("取消"), {"确认支付"});
        alert->setOnButton([](platform::ui::AlertView& a, int index) {
            auto& client = platform::services::PaymentClient::shared();
            if (index == a.firstOtherButtonIndex()) client.confirmPending();
            else client.cancelPending();
        });
        alert->show();
    };
    // A paid order its merchant has not heard of yet: the payment app says so to its buyer, and
    // tells the merchant again (now those owed from an earlier run); once the merchant has it, the
    // buyer hears that it counts.
    payment.onNotificationOwed = wallet::PaymentAppOrders::tellOwed;
    payment.onOwedAnswered = wallet::PaymentAppOrders::tellOwedAnswered;
    payment.resumeOwedNotifications();
    // The purchases the client books itself that an earlier run could not book.
    wallet::PaymentBooking::shared().resumeOwed();
    // The orders whose outcome an earlier run had not learnt, each judged by its own record.
    RecordedOrder::resumeKept({TSRShopLoginViewController::exchangeKind(), TSRWithdrawMineDepositView::exchangeKind(),
                               TSRExchangeConfirmViewController::giftKind(),
                               TSRWithdrawDepositeApplyViewController::withdrawalKind(),
                               TSRBankCardViewController::saveKind(), TSRRechargeViewController::cardKind(),
                               TSRPayApplyViewController::applicationKind(), TSRUpLoadMallViewController::uploadKind(),
                               HireOrder::hireKind(), TSRSingleContactPickingViewController::giftKind()});
}

// The own nickname, once the profile requests know it, is the instant-messaging push nickname.
void connectPush() {
    TSRUserProfileHttpRequest::setPushNicknameHandler([](const std::string& nickname) {
        platform::im::ImClient::shared().chatManager().setApnsNickname(nickname);
    });
}

// Another client has the data folder: this one says so, on the console and in an alert over an
// empty screen whose button ends the program, and launches nothing.
void refuseTakenDataFolder(const platform::Error& taken) {
    const std::string holder = taken.status > 0 ? fmt::format(" (process {})", taken.status) : std::string();
    platform::logLine("app", "the data folder " + platform::paths::home().string() +
                                 " is in use by another tessaro" + holder +
                                 ": one client at a time uses a data folder; close that one first");
    const std::string words = "另一个特萨罗正在使用这个数据文件夹" +
                              (taken.status > 0 ? fmt::format("（进程 {}）", taken.status) : std::string()) +
                              "。一个数据文件夹同时只能由一个特萨罗使用，请先关闭另一个。";
    auto window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    window->setRootViewController(std::make_shared<platform::ui::ViewController>());
    window->makeKeyAndVisible();
    auto alert = platform::ui::AlertView::create("无法打开特萨罗", words, nullptr, std::string("退出"));
    // The alert keeps the screen behind it until the program ends.
    alert->setOnButton([window](platform::ui::AlertView&, int) { platform::ui::Application::shared().exit(1); });
    alert->show();
}

// Prompts that belong to no screen show on the application delegate's window.
void connectPrompts() {
    Prompts::setMainWindow([]() -> platform::ui::Window* {
        auto* app = AppDelegate::shared();
        return app && app->window() ? app->window().get() : nullptr;
    });
}

}  // namespace

void connect(Host host) {
    connectNavigation();
    connectConversationTexts();
    installFriendStore();
    connectUrls(std::move(host.openExternal));
    connectPayment();
    connectPush();
    connectPrompts();
}

std::shared_ptr<AppDelegate> launch(const nlohmann::json& launchOptions, Host host) {
    // The stores hold a person's messages and the secret store their passwords: nobody else reads them.
    if (auto kept = platform::paths::keepPrivate(); !kept) platform::logLine("app", kept.error().message);
    // Two clients on one data folder would write over each other's stores.
    if (auto claimed = platform::paths::claimHome(); !claimed) {
        refuseTakenDataFolder(claimed.error());
        return nullptr;
    }
    // Nobody is logged in until the application opens a member's screens: what owed bookings and
    // orders resumed now answer waits for their member.
    MemberScope::loggedOut();
    connect(std::move(host));
    auto delegate = AppDelegate::create();
    auto& application = platform::ui::Application::shared();
    application.setDelegate(delegate);
    application.launch(launchOptions);
    // The friend store's names follow the server's when a friend's message names the friend anew.
    TSRFriendNameCheck::shared()->watch(platform::im::ImClient::shared().chatManager());
    return delegate;
}

}  // namespace AppWiring
