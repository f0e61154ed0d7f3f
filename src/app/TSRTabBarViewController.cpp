#include "app/TSRTabBarViewController.h"

#include "account/AccountUi.h"
#include "chat/ViewControllerHUD.h"
#include "core/AppStrings.h"
#include "core/ImageQv.h"
#include "core/Prompts.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"

#include <fmt/format.h>

#include <any>
#include <chrono>

using AppStrings::text;
using platform::im::ImClient;

namespace {

constexpr auto kSoundInterval = std::chrono::seconds(3);
constexpr int kCallTimeoutSeconds = 50;

std::string describe(platform::SystemTime t) {
    return fmt::format("{:.3f}", platform::unixSeconds(t));
}

}  // namespace

std::shared_ptr<TSRTabBarViewController> TSRTabBarViewController::create() {
    auto tabBar = std::make_shared<TSRTabBarViewController>();
    tabBar->init();
    return tabBar;
}

void TSRTabBarViewController::init() {
    vcArray_.clear();
    setupTabbar();
    setupAllChildViewControllers();
    setViewControllers({vcArray_.begin(), vcArray_.end()});
    setSelectedIndex(2);
    sarolet_->networkChanged(connectionState_);
}

void TSRTabBarViewController::setupTabbar() {
    auto custom = std::make_shared<IWTabBar>(tabBar()->bounds());
    custom->setDelegate(this);
    tabBar()->addSubview(custom);
    customTabBar_ = custom;
}

void TSRTabBarViewController::setupAllChildViewControllers() {
    sarolet_ = std::make_shared<TSRSaroLetTableViewController>();
    setupChildViewController(sarolet_, "萨罗信", "Sarolet-tabBar_bg", "Sarolet-tabBar_bgHightLigth");
    park_ = std::make_shared<ParkViewController>();
    setupChildViewController(park_, "萨罗园", "48-48_13", "48-48_36");
    meet_ = std::make_shared<TSRMeetViewController>();
    setupChildViewController(meet_, "特芽堂", "Town-tabBar_bg", "Town-tabBar_bgHigthLigth");
    youPayVc_ = std::make_shared<TSRPayMyconsumptionYouPayViewController>();
    setupChildViewController(youPayVc_, "买单", "tab_icon_pay", "tab_icon_pay_pressed");
    me_ = std::make_shared<TSRMeViewController>();
    setupChildViewController(me_, "我", "Me-tabBar_bg", "Me-tabBar_bgHigthLigth");
}

void TSRTabBarViewController::setupChildViewController(const std::shared_ptr<platform::ui::ViewController>& root,
                                                       const std::string& title, const std::string& imageName,
                                                       const std::string& selectedImageName) {
    root->setTitle(title);
    auto& item = root->tabBarItem();
    item->setImage(ImageQv::imageWithName(imageName));
    auto selected = ImageQv::imageWithName(selectedImageName);
    item->setSelectedImage(selected ? selected->withRenderingMode(platform::ui::Image::RenderingMode::AlwaysOriginal)
                                    : nullptr);
    auto nav = std::make_shared<TSRNavigationViewController>(root);
    vcArray_.push_back(nav);
    if (auto custom = customTabBar_.lock()) custom->addTabBarButtonWithItem(item);
}

void TSRTabBarViewController::viewDidLoad() {
    TabBarController::viewDidLoad();
    // The list returned at once is not needed: the synchronisation with the server is what counts.
    (void)TSRSaroletDataManager::shareInstance()->loadFriendListWithRelationType("1", true);
    setupUnreadMessageCount();
    registerNotifications();

    auto& center = platform::NotificationCenter::defaultCenter();
    // The tokens belong to this controller, so the observers end with it.
    observers_.push_back(center.addObserver("setupUntreatedApplyCount", [](const platform::Notification&) {}));
    observers_.push_back(center.addObserver(
        "callOutWithChatter", [this](const platform::Notification& n) { callOutWithChatter(n); }));
    observers_.push_back(center.addObserver(
        "callControllerClose", [this](const platform::Notification& n) { callControllerClose(n); }));
}

void TSRTabBarViewController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    for (auto& child : tabBar()->subviews()) {
        if (dynamic_cast<platform::ui::Control*>(child.get())) child->setHidden(true);
    }
}

void TSRTabBarViewController::tabBarDidSelectedButtonFrom(IWTabBar&, int, int to) {
    setSelectedIndex(static_cast<std::size_t>(to));
}

void TSRTabBarViewController::registerNotifications() {
    unregisterNotifications();
    ImClient::shared().chatManager().addDelegate(this);
    ImClient::shared().callManager().addDelegate(this);
}

void TSRTabBarViewController::unregisterNotifications() {
    ImClient::shared().chatManager().removeDelegate(this);
    ImClient::shared().callManager().removeDelegate(this);
}

void TSRTabBarViewController::setupUnreadMessageCount() {
    int unread = 0;
    for (const auto& conversation : ImClient::shared().chatManager().conversations()) {
        unread += conversation->unreadMessagesCount();
    }
    if (sarolet_) {
        sarolet_->tabBarItem()->setBadgeValue(unread > 0 ? std::optional<std::string>(std::to_string(unread))
                                                        : std::nullopt);
    }
    platform::ui::Application::shared().setApplicationIconBadgeNumber(unread);
}

void TSRTabBarViewController::networkChanged(unsigned connectionState) {
    connectionState_ = connectionState;
    if (sarolet_) sarolet_->networkChanged(connectionState);
}

bool TSRTabBarViewController::needShowNotification(const std::string& groupId) const {
    for (const auto& ignored : ImClient::shared().chatManager().ignoredGroupIds()) {
        if (ignored == groupId) return false;
    }
    return true;
}

void TSRTabBarViewController::playSoundAndVibration() {
    const auto& clock = platform::RunLoop::main().clock();
    const auto now = clock.now();
    if (lastPlaySoundDate_ && now - *lastPlaySoundDate_ < kSoundInterval) {
        // The dates as the wall clock reads them now.
        const auto wall = clock.wallNow();
        platform::logLine("im", "skip ringing & vibration " + describe(wall) + ", " +
                                    describe(wall - (now - *lastPlaySoundDate_)));
        return;
    }
    lastPlaySoundDate_ = now;
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolean("system_message_prompt_flag")) ImClient::shared().chatManager().playNewMessageSound();
    if (defaults.boolean("system_vibrate_flag")) ImClient::shared().chatManager().playVibration();
}

void TSRTabBarViewController::showNotificationWithMessage(const platform::im::ImMessage& message) {
    platform::ui::LocalNotification n;
    n.fireDate = platform::unixSeconds(platform::RunLoop::main().clock().wallNow());
    auto& chat = ImClient::shared().chatManager();
    if (chat.pushOptions().displayStyle == platform::im::ImPushDisplayStyle::MessageSummary) {
        std::string content;
        if (auto body = message.firstBody()) {
            switch (body->messageBodyType()) {
            case platform::im::ImBodyType::Text: content = body->text(); break;
            case platform::im::ImBodyType::Image: content = text("message.image"); break;
            case platform::im::ImBodyType::Video: content = text("message.vidio"); break;
            case platform::im::ImBodyType::Location: content = text("message.location"); break;
            case platform::im::ImBodyType::Voice: content = text("message.voice"); break;
            default: break;
            }
        }
        std::string title = message.from();
        if (message.isGroup()) {
            for (const auto& group : chat.groupList()) {
                if (group.groupId == message.conversationChatter()) {
                    title = AppStrings::fill("%@(%@)", {message.groupSenderName(), group.groupSubject});
                    break;
                }
            }
        }
        n.alertBody = AppStrings::fill("%@:%@", {title, content});
    } else {
        n.alertBody = text("receiveMessage");
    }
    n.alertAction = text("open");
    n.soundName = platform::ui::LocalNotification::kDefaultSoundName;
    platform::ui::Application::shared().scheduleLocalNotification(n);
}

void TSRTabBarViewController::unSelectedTapTabBarItems(platform::ui::TabBarItem&) {
    // The system tab items are hidden behind the custom bar; their title attributes show nowhere.
}

void TSRTabBarViewController::selectedTapTabBarItems(platform::ui::TabBarItem&) {}

// --- instant-messaging events ---

void TSRTabBarViewController::didUpdateConversationList(
    const std::vector<std::shared_ptr<platform::im::ImConversation>>&) {
    if (sarolet_) sarolet_->refreshDataSource();
}

void TSRTabBarViewController::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void TSRTabBarViewController::didFinishedReceiveOfflineMessages(
    const std::vector<std::shared_ptr<platform::im::ImMessage>>&) {
    setupUnreadMessageCount();
}

void TSRTabBarViewController::didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    if (!message) return;
    if (message->isGroup() && !needShowNotification(message->conversationChatter())) return;
    if (platform::ui::Application::shared().state() == platform::ui::ApplicationState::Active) {
        playSoundAndVibration();
    } else {
        showNotificationWithMessage(*message);
    }
}

void TSRTabBarViewController::didReceiveCmdMessage(const std::shared_ptr<platform::im::ImMessage>&) {
    ViewControllerHUD::showHint(*this, text("receiveCmd"));
}

void TSRTabBarViewController::didLoginWithInfo(const nlohmann::json&, const std::optional<platform::Error>& error) {
    if (!error) return;
    // Refused because the service knows the session no more: waiting would not bring it back.
    if (ImClient::shared().chatManager().isSessionEnded()) return forcedLogoff("loginSessionEnded");
    // The session's token could not be read (its store left as it is): the member's password,
    // as the member login keeps it, starts a new session, so the chat is not held up by a file.
    if (ImClient::shared().chatManager().isSessionTokenUnread() && !passwordLoginTried_) {
        passwordLoginTried_ = true;
        AccountUi::loginToInstantMessaging();
        return;
    }
    auto alert = platform::ui::AlertView::create(text("prompt"), text("reconnection.retry"), nullptr,
                                                 text("reconnection.wait"), {text("logout")});
    // The second button does what it says: it logs the member out.
    std::weak_ptr<TSRTabBarViewController> weak =
        std::static_pointer_cast<TSRTabBarViewController>(sharedController());
    alert->setOnButton([weak](platform::ui::AlertView& a, int index) {
        if (index != a.firstOtherButtonIndex()) return;
        if (auto self = weak.lock()) self->logoffAndLeave(std::nullopt);
    });
    alert->show();
    if (sarolet_) sarolet_->isConnect(false);
}

void TSRTabBarViewController::didReceiveBuddyRequest(const std::string& username, const std::string&) {
    playSoundAndVibration();
    if (platform::ui::Application::shared().state() == platform::ui::ApplicationState::Active) return;
    platform::ui::LocalNotification n;
    n.fireDate = platform::unixSeconds(platform::RunLoop::main().clock().wallNow());
    n.alertBody = text("friend.somebodyAddWithName", {username});
    n.alertAction = text("open");
    platform::ui::Application::shared().scheduleLocalNotification(n);
}

void TSRTabBarViewController::didReceiveGroupInvitationFrom(const std::string&, const std::string&,
                                                            const std::string&) {
    playSoundAndVibration();
}

void TSRTabBarViewController::didReceiveApplyToJoinGroup(const std::string&, const std::string&, const std::string&,
                                                         const std::string&, const std::optional<platform::Error>& error) {
    if (!error) playSoundAndVibration();
}

void TSRTabBarViewController::didReceiveGroupRejectFrom(const std::string&, const std::string& invitee,
                                                        const std::string&) {
    Prompts::showUntitledAlert(text("friend.beRefusedToAdd", {invitee}));
}

void TSRTabBarViewController::didReceiveAcceptApplyToJoinGroup(const std::string&, const std::string& groupName) {
    ViewControllerHUD::showHint(*this, text("group.agreedToJoin", {groupName}));
}

void TSRTabBarViewController::didLogoffWithError(const std::optional<platform::Error>& error) {
    // The client left the account without being asked just now: it carried out the member's
    // log-off that it had refused, which the service had taken after all. The logout that the
    // member asked for ends here. (A log-off asked for elsewhere has switched to the login screen
    // by the time this is heard, and this tab bar is out of the window.)
    if (error || leaving_ || !isViewLoaded() || !view()->window()) return;
    leaving_ = true;
    AccountUi::finishLogout();
}

void TSRTabBarViewController::didLoginFromOtherDevice() { forcedLogoff("loginAtOtherDevice"); }

void TSRTabBarViewController::didRemovedFromServer() { forcedLogoff("loginUserRemoveFromServer"); }

void TSRTabBarViewController::forcedLogoff(const std::string& messageKey) { logoffAndLeave(messageKey); }

void TSRTabBarViewController::logoffAndLeave(const std::optional<std::string>& messageKey) {
    if (leaving_) return;
    leaving_ = true;
    // The device's push token is unbound as well, so a device that was pushed out stops
    // receiving the account's notifications.
    std::weak_ptr<TSRTabBarViewController> weak =
        std::static_pointer_cast<TSRTabBarViewController>(sharedController());
    ImClient::shared().chatManager().asyncLogoffWithUnbindDeviceToken(
        true, [weak, messageKey](const nlohmann::json&, const std::optional<platform::Error>& error) {
            // The member's own log-out refused (the service could neither be told nor owed it):
            // the member stays logged in and is told why, as the settings' log-out tells it.
            if (!messageKey && error && error->status != platform::im::kImErrorNotLoggedIn) {
                if (auto self = weak.lock()) {
                    self->leaving_ = false;
                    ViewControllerHUD::showHint(*self, error->message);
                }
                return;
            }
            if (messageKey) {
                platform::ui::AlertView::create(text("prompt"), text(*messageKey), nullptr, text("ok"))->show();
            }
            platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
        });
}

void TSRTabBarViewController::willAutoReconnect() {
    ViewControllerHUD::hideHud(*this);
    ViewControllerHUD::showHint(*this, text("reconnection.ongoing"));
}

void TSRTabBarViewController::didAutoReconnectFinishedWithError(const std::optional<platform::Error>& error) {
    ViewControllerHUD::hideHud(*this);
    // Refused because the service ended the session while this device was away: no network
    // hint, the member logs in again.
    if (error && ImClient::shared().chatManager().isSessionEnded()) return forcedLogoff("loginSessionEnded");
    ViewControllerHUD::showHint(*this, text(error ? "reconnection.fail" : "reconnection.success"));
}

// --- calls ---

void TSRTabBarViewController::callOutWithChatter(const platform::Notification& notification) {
    const auto* chatter = std::any_cast<std::string>(&notification.value);
    if (!chatter) return;
    if (callController_) {
        ViewControllerHUD::showHint(*this, "正在通话中");
        return;
    }
    auto session = ImClient::shared().callManager().asyncMakeVoiceCall(*chatter, kCallTimeoutSeconds);
    if (!session) {
        platform::ui::AlertView::create(text("error"), session.error().message, nullptr, text("ok"))->show();
        return;
    }
    ImClient::shared().callManager().removeDelegate(this);
    callController_ = CallSessionViewController::initCallOutWithSession(*session);
    presentViewController(callController_, true);
}

void TSRTabBarViewController::callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                                       platform::im::ImCallReason,
                                                       const std::optional<platform::Error>&) {
    if (!session || callController_ || session->status() != platform::im::ImCallStatus::Incoming) return;
    callController_ = CallSessionViewController::initCallInWithSession(session);
    presentViewController(callController_, true);
}

void TSRTabBarViewController::callControllerClose(const platform::Notification&) {
    ImClient::shared().callManager().removeDelegate(this);
    ImClient::shared().callManager().addDelegate(this);
    callController_.reset();
}
