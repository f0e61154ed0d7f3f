#pragma once

#include "app/TSRTabBarViewController.h"
#include "core/TSRMeHttpRequestDelegate.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The application delegate: brings the outside clients up in their order at launch, refreshes
// the Documents folder from the bundle's seed copy on the first launch of a new version,
// chooses the first screen and switches the window's root between the login screen and the
// main tab bar on every "loginStateChange". It is also the instant-messaging client's
// chat-manager delegate (registration, life-cycle forwarding, device token, account, group and
// connection callbacks), hands the push client what the platform delivers, and books a VIP or
// super-fertiliser purchase when the payment app returns with a paid order. Made with create();
// lives as long as the process. Main thread.
class AppDelegate : public platform::ui::Responder,
                    public platform::ui::ApplicationDelegate,
                    public platform::im::ImChatManagerDelegate,
                    public TSRMeHttpRequestDelegate,
                    public TSRSquareHttpRequestDelegate {
public:
    static std::shared_ptr<AppDelegate> create();
    // The application's delegate, when it is an AppDelegate.
    static AppDelegate* shared();

    const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
    const std::shared_ptr<TSRTabBarViewController>& mainController() const { return mainController_; }
    unsigned connectionState() const { return connectionState_; }
    // Whether the forced-upgrade prompt has shown in this run (kept by the request base).
    bool isPromptUpdate() const;

    // --- start-up and root switching ---
    bool applicationDidFinishLaunchingWithOptions(platform::ui::Application& application,
                                                  const nlohmann::json& launchOptions) override;
    // The root switch; a null notification counts as NO.
    void loginStateChange(const platform::Notification* notification);
    static bool isUpgradeLaunchingWithVersionBeforeUpgrade(const std::optional<std::string>& versionBeforeUpgrade,
                                                           const std::string& clientCurrentVersion);
    void initSharvaneParemeters();
    // Seed refresh: Documents emptied and filled again from the bundle's "Documents" folder.
    void analysisCopyProcessing();
    void cpyToDocument();
    bool compareFolerAndCopy(const std::string& folder, const std::optional<std::string>& toFolder);
    bool copyFile(const std::optional<std::string>& folder, const std::optional<std::string>& toFolder,
                  const std::string& file);
    static std::string getDocumentDirectory();
    bool deleteDocumentFile(const std::string& path);
    void applicationDidReceiveMemoryWarning(platform::ui::Application&) override;
    unsigned supportedInterfaceOrientationsForWindow() const;

    // --- instant messaging ---
    void vexmoApplicationDidFinishLaunchingWithOptions(platform::ui::Application& application,
                                                       const nlohmann::json& launchOptions);
    void registerRemoteNotification();
    void registerVexmoNotification();
    void unRegisterVexmoNotification();
    void setupNotifiers();
    void didReiveceRemoteNotificatison(const nlohmann::json& payload);
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ui::Application&,
                                                                     const std::string& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(platform::ui::Application&,
                                                                     const platform::Error& error) override;
    void willAutoLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<platform::Error>& error) override;
    void didAutoLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<platform::Error>& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void group(const platform::im::ImGroup& group, int reason, const std::optional<platform::Error>& error) override;
    void didReceiveRejectApplyToJoinGroupFrom(const std::string& groupId, const std::string& groupName,
                                          const std::string& reason, const std::optional<platform::Error>& error) override;
    void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                    const std::string& applicant, const std::string& reason,
                                    const std::optional<platform::Error>& error) override;
    void didAcceptInvitationFromGroup(const platform::im::ImGroup& group,
                                      const std::optional<platform::Error>& error) override;
    void didBindDeviceWithError(const std::optional<platform::Error>& error) override;
    void didConnectionStateChanged(platform::im::ImConnectionState state) override;

    // --- payment return and push hand-over ---
    bool respondsTo(platform::ui::ApplicationDelegate::Method m) const override;
    bool applicationOpenURLSourceApplicationAnnotation(platform::ui::Application&, const std::string& url,
                                                       const std::string& sourceApplication,
                                                       const nlohmann::json& annotation) override;
    // The payment client's result for a returned order.
    void paymentResult(const nlohmann::json& result);
    // The trade number of the order a payment result reports (its out_trade_no), if it names one.
    static std::optional<std::string> tradeNumberOf(const std::string& result);
    // The host of a URL ("safepay" in "tessaro://safepay/?..."), exactly as written.
    static std::string hostOfUrl(const std::string& url);
    void initPushvaneConfigWithDic(const nlohmann::json& launchOptions);
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        platform::ui::Application&, const nlohmann::json& userInfo, std::function<void(int result)> completion) override;
    void applicationDidReceiveLocalNotification(platform::ui::Application&,
                                                const platform::ui::LocalNotification& notification) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void buyVIPServiceWithResultBody(const nlohmann::json& body) override;
    void buyVIPServiceFailed() override;
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override;
    void buySupperManureWithResultBody(const nlohmann::json& body) override;
    void buySupperManureFailed() override;

private:
    void showLoginScreen();

    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<TSRTabBarViewController> mainController_;
    unsigned connectionState_ = 0;
    platform::ObserverToken loginStateObserver_;
    std::vector<platform::ObserverToken> lifeCycleObservers_;
};
