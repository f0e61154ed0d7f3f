// The application delegate's instant-messaging part: registration at launch, the life-cycle
// events and the device token handed to the client, and the chat-manager callbacks.

#include "app/AppDelegate.h"

#include "core/AppStrings.h"
#include "core/Prompts.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NotificationNames.h"

using AppStrings::text;
using platform::im::ImClient;

namespace {
// UIKit's launch-options key for the payload of the push notification that started the app.
constexpr const char* kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
// UIKit's notification type bits added together: badge 1, sound 2 and alert 4 make 7.
constexpr unsigned kBadgeSoundAlert = 7;
}  // namespace

// Brings the messaging client up in steps that build on each other: the SDK is registered with its
// key first, then this object joins the chat manager's delegates, then the client gets the launch
// options, and last the life-cycle events are wired to it.
void AppDelegate::vexmoApplicationDidFinishLaunchingWithOptions(platform::ui::Application& application,
                                                                 const nlohmann::json& launchOptions) {
    // The options are const, and reading a missing key from a const JSON object is undefined, so
    // the key is looked for first. A start without a push, or with options that are not an object,
    // skips the alert.
    if (launchOptions.is_object() && launchOptions.contains(kRemoteNotificationLaunchKey)) {
        didReiveceRemoteNotificatison(launchOptions[kRemoteNotificationLaunchKey]);
    }
    // Starts from 0 until didConnectionStateChanged stores the first state the client reports.
    connectionState_ = 0;
    registerRemoteNotification();
    auto& client = ImClient::shared();
    platform::im::ImRegisterOptions options;
    options.enableConsoleLog = false;
    client.registerSDKWithAppKey(platform::settings::string("im.appKey"), platform::settings::string("im.apnsCertName"),
                                 options);
    client.setIsAutoFetchBuddyList(true);
    client.setIsUseIp(true);
    // Comes before the launch is forwarded, so a callback raised while the client handles it finds
    // this object already registered.
    registerVexmoNotification();
    client.applicationDidFinishLaunchingWithOptions(launchOptions);
    setupNotifiers();
    (void)application;
}

// Also clears the icon's badge, so whatever count earlier pushes left there is gone after each
// launch.
void AppDelegate::registerRemoteNotification() {
    auto& application = platform::ui::Application::shared();
    application.setApplicationIconBadgeNumber(0);
    application.registerForRemoteNotifications();
    application.registerUserNotificationSettings(kBadgeSoundAlert);
}

void AppDelegate::registerVexmoNotification() {
    // Removing first makes a repeated call harmless: this object ends up registered once instead
    // of getting each callback twice.
    unRegisterVexmoNotification();
    ImClient::shared().chatManager().addDelegate(this);
}

void AppDelegate::unRegisterVexmoNotification() { ImClient::shared().chatManager().removeDelegate(this); }

// Ties platform notifications to the client's handlers through a table of names and member
// function pointers. To forward another event, add a row; its handler must be an ImClient method
// that takes nothing and returns void.
void AppDelegate::setupNotifiers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::pair<const char*, void (platform::im::ImClient::*)()> forwards[] = {
        {platform::ui::kApplicationDidEnterBackgroundNotification, &ImClient::applicationDidEnterBackground},
        {platform::ui::kApplicationWillEnterForegroundNotification, &ImClient::applicationWillEnterForeground},
        {platform::ui::kApplicationDidFinishLaunchingNotification, &ImClient::applicationDidFinishLaunching},
        {platform::ui::kApplicationDidBecomeActiveNotification, &ImClient::applicationDidBecomeActive},
        {platform::ui::kApplicationWillResignActiveNotification, &ImClient::applicationWillResignActive},
        {platform::ui::kApplicationDidReceiveMemoryWarningNotification, &ImClient::applicationDidReceiveMemoryWarning},
        {platform::ui::kApplicationWillTerminateNotification, &ImClient::applicationWillTerminate},
        {platform::ui::kApplicationProtectedDataWillBecomeUnavailable,
         &ImClient::applicationProtectedDataWillBecomeUnavailable},
        {platform::ui::kApplicationProtectedDataDidBecomeAvailable, &ImClient::applicationProtectedDataDidBecomeAvailable},
    };
    // Lets go of the tokens from an earlier call, so the list holds one token per row of the table
    // however often this runs.
    lifeCycleObservers_.clear();
    for (const auto& [name, handler] : forwards) {
        // The handler is copied into the lambda because the table is a local that is gone when the
        // events arrive. The client is looked up at each event, and the lambda does not hold this
        // object.
        lifeCycleObservers_.push_back(center.addObserver(
            name, [handler = handler](const platform::Notification&) { (ImClient::shared().*handler)(); }));
    }
}

// Shows the payload as formatted JSON; the launch path calls it with the push that started the
// app.
void AppDelegate::didReiveceRemoteNotificatison(const nlohmann::json& payload) {
    platform::ui::AlertView::create("推送内容", platform::json::pretty(payload), nullptr, text("ok"))->show();
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ui::Application&,
                                                                              const std::string& token) {
    ImClient::shared().applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(platform::ui::Application&,
                                                                              const platform::Error& error) {
    ImClient::shared().applicationDidFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::willAutoLoginWithInfo(const nlohmann::json&, const std::optional<platform::Error>&) {
    platform::logLine("im", text("login.beginAutoLogin"));
}

void AppDelegate::didAutoLoginWithInfo(const nlohmann::json&, const std::optional<platform::Error>&) {
    platform::logLine("im", text("login.endAutoLogin"));
}

void AppDelegate::didReceiveBuddyRequest(const std::string& username, const std::string& message) {
    // The request is only worded here; the tab bar is what tells the member.
    if (!username.empty() && message.empty()) (void)text("friend.somebodyAddWithName", {username});
}

// Only reason 1, being removed from the group, produces an alert; any other reason leaves the
// message empty and ends silently.
void AppDelegate::group(const platform::im::ImGroup& group, int reason, const std::optional<platform::Error>&) {
    std::string subject = group.groupSubject;
    // The callback's group may come without a subject, so the name is looked up by group id in the
    // client's own list. If no entry matches, the subject stays empty and the alert is worded
    // without a name.
    if (subject.empty()) {
        for (const auto& known : ImClient::shared().chatManager().groupList()) {
            if (known.groupId == group.groupId) subject = known.groupSubject;
        }
    }
    std::string message;
    if (reason == 1) message = text("group.beKicked", {subject});
    if (!message.empty()) Prompts::showUntitledAlert(message);
}

void AppDelegate::didReceiveRejectApplyToJoinGroupFrom(const std::string&, const std::string& groupName,
                                                   const std::string& reason, const std::optional<platform::Error>&) {
    // A reason given by the group replaces the standard wording entirely; the group's name appears
    // only when the reason is empty.
    const std::string shown = reason.empty() ? text("group.beRefusedToJoin", {groupName}) : reason;
    platform::ui::AlertView::create(text("prompt"), shown, nullptr, text("ok"))->show();
}

void AppDelegate::didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                             const std::string& applicant, const std::string& reason,
                                             const std::optional<platform::Error>& error) {
    if (groupId.empty() || applicant.empty()) return;
    const std::string message = reason.empty() ? text("group.applyJoin", {applicant, groupName})
                                               : text("group.applyJoinWithName", {applicant, groupName, reason});
    if (!error) return;
    platform::ui::AlertView::create(text("error"), text("group.sendApplyFail", {message, error->message}), nullptr,
                                    text("ok"))
        ->show();
}

void AppDelegate::didAcceptInvitationFromGroup(const platform::im::ImGroup& group, const std::optional<platform::Error>&) {
    platform::ui::AlertView::create(text("prompt"), text("group.agreedAndJoined", {group.groupSubject}), nullptr,
                                    text("ok"))
        ->show();
}

// Called with or without an error; a successful binding shows nothing.
void AppDelegate::didBindDeviceWithError(const std::optional<platform::Error>& error) {
    if (error) Prompts::showUntitledAlert(text("apns.failToBindDeviceToken"));
}

void AppDelegate::didConnectionStateChanged(platform::im::ImConnectionState state) {
    // Stored before the tab bar is told, so connectionState() already gives the new value while
    // networkChanged runs, and the state is kept even when there is no tab bar to tell.
    connectionState_ = static_cast<unsigned>(state);
    // There may be no main controller, as while the login screen is up before any tab bar was
    // made.
    if (mainController_) mainController_->networkChanged(connectionState_);
}
