#include "app/AppWiring.h"

#include "app/AppDelegate.h"
#include "chat/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/DateCategory.h"
#include "core/TSRDatabaseErrorAlert.h"
#include "feed/interaction/appointTableViewController.h"
#include "core/TSRFriendStore.h"
#include "core/TSRNavigation.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "friends/TSRConversationText.h"
#include "friends/TSRSaroletFriendStore.h"
#include "friends/TSRUserSearchInSystemViewController.h"
#include "namecard/TSRMyNameCardViewController.h"
#include "namecard/TSROthersUserNameCardViewController.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace AppWiring {

namespace {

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
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::Timeline, [](std::shared_ptr<TSRUserElement> target) {
        auto timeline = std::make_shared<appointTableViewController>();
        timeline->setTargetUserId(target ? target->userId.value_or("") : "");
        if (target) timeline->setUserNickName(target->userNickName);
        return timeline;
    });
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
