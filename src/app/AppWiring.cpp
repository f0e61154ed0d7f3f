#include "app/AppWiring.h"

#include "app/AppDelegate.h"
#include "app/placeholders/PlaceholderScreen.h"
#include "chat/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/DateCategory.h"
#include "connections/TSRBlockedListViewController.h"
#include "core/TSRFriendStore.h"
#include "core/TSRNavigation.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "friends/TSRConversationText.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletFriendStore.h"
#include "mall/MarketTableViewController.h"
#include "namecard/TSRMyNameCardViewController.h"
#include "namecard/TSROthersUserNameCardViewController.h"
#include "namecard/TSRPersonInfoViewController.h"
#include "orchard/home/OurCropBasketViewController.h"
#include "orchard/home/ParkViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace AppWiring {

namespace {

// Stand-ins for the screens the mall and the pay tab open in subsystems not built yet: each is
// replaced here when its screen lands.
void connectMallNeighbours() {
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::WishList, [](std::shared_ptr<TSRUserElement>) {
        return std::make_shared<PlaceholderViewController>("愿望清单", "愿望清单即将开放");
    });
    // The wallet's shared fruit purchase (the payment app) takes this place.
    TSRNavigation::setFruitPurchaseMaker([](const std::string& amount, const std::string& fruitNumber) {
        return std::make_shared<PlaceholderViewController>("购买特萨罗",
                                                           "购买" + fruitNumber + "个特萨罗（¥" + amount + "）即将开放");
    });
}

// The screens of one subsystem open those of another through these makers.
void connectNavigation() {
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::FruitBasket,
                                      [](std::shared_ptr<TSRUserElement> target) {
                                          auto basket = std::make_shared<OurCropBasketViewController>();
                                          basket->setUserElement(std::move(target));
                                          return basket;
                                      });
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
    TSRNavigation::setScreenMaker(TSRNavigation::Screen::Orchard,
                                  [] { return std::make_shared<ParkViewController>(); });
    TSRNavigation::setScreenMaker(TSRNavigation::Screen::BlockedList,
                                  [] { return std::make_shared<TSRBlockedListViewController>(); });
    // Stand-ins for the orchard's neighbours until their subsystems land.
    TSRNavigation::setUserScreenMaker(
        TSRNavigation::UserScreen::FriendsGarden, [](std::shared_ptr<TSRUserElement> target) {
            const std::string name = placeholderDisplayName(target.get(), "");
            return std::make_shared<PlaceholderViewController>(name.empty() ? "好友的果园" : name + "的果园",
                                                               "好友的果园即将开放");
        });
    using Screen = TSRNavigation::Screen;
    const std::pair<Screen, std::pair<const char*, const char*>> standIns[] = {
        {Screen::SuperWalk, {"超级遛一遛", "超级遛一遛即将开放"}},
        {Screen::WishBottles, {"许愿瓶", "许愿瓶即将开放"}},
        {Screen::MyEmployees, {"我的职员", "职员即将开放"}},
        {Screen::PriceMarket, {"身价市场", "身价市场即将开放"}},
        {Screen::OpenMember, {"VIP服务", "VIP服务即将开放"}},
    };
    for (const auto& [screen, texts] : standIns) {
        TSRNavigation::setScreenMaker(screen, [title = std::string(texts.first), note = std::string(texts.second)] {
            return std::make_shared<PlaceholderViewController>(title, note);
        });
    }
    TSRNavigation::setLoveAccountMaker([](const std::string& loveValue, const std::string&) {
        return std::make_shared<PlaceholderViewController>("爱心账户", "您贡献了爱心值" + loveValue);
    });
    TSRNavigation::setScreenMaker(TSRNavigation::Screen::Mall, [] { return std::make_shared<MarketTableViewController>(); });
    connectMallNeighbours();
}

// The conversation rows show the chat's own time texts and its system emoji.
void connectConversationTexts() {
    TSRConversationText::setTimeFormatter(DateCategory::formattedTimeFromTimeInterval);
    TSRConversationText::setEmojiConverter(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons);
}

// The profile requests keep the friend list through the friends subsystem's own store from the
// start, and that store's database errors show their alert.
void installFriendStore() {
    TSRFriendStore::setShared(std::make_shared<TSRSaroletFriendStore>());
    TSRSaroletDao::setErrorAlertPresenter(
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
}

// The own nickname, once the profile requests know it, is the instant-messaging push nickname.
void connectPush() {
    TSRUserProfileHttpRequest::setPushNicknameHandler([](const std::string& nickname) {
        platform::im::ImClient::shared().chatManager().setApnsNickname(nickname);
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
}

std::shared_ptr<AppDelegate> launch(const nlohmann::json& launchOptions, Host host) {
    connect(std::move(host));
    auto delegate = AppDelegate::create();
    auto& application = platform::ui::Application::shared();
    application.setDelegate(delegate);
    application.launch(launchOptions);
    return delegate;
}

}  // namespace AppWiring
