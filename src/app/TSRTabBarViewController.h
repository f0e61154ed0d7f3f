#pragma once

#include "app/IWTabBar.h"
#include "app/IWTabBarDelegate.h"
#include "app/TSRNavigationViewController.h"
#include "chat/CallSessionViewController.h"
#include "orchard/home/ParkViewController.h"
#include "me/TSRMeViewController.h"
#include "feed/meet/TSRMeetViewController.h"
#include "reimbursement/TSRPayMyconsumptionYouPayViewController.h"
#include "friends/TSRSaroLetTableViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImCallManagerDelegate.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/ui/TabBarController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The main screen of a logged-in member: five tabs (messages, orchard, meet, pay, me), each a
// navigation controller around its root, chosen through the custom tab bar laid over the
// system one; the meet tab shows first. It is also the hub of instant-messaging events while
// it exists: the unread badge on the messages tab and the application icon, the new-message
// sound and vibration (at most once in 3 seconds), local notifications while the application
// is not active, the call screen for incoming calls and for calls a chat asks for, the
// connection hints, and the forced log-off when the account is used elsewhere or removed.
// Made with create(); the application delegate owns it. Main thread.
class TSRTabBarViewController : public platform::ui::TabBarController,
                                public IWTabBarDelegate,
                                public platform::im::ImChatManagerDelegate,
                                public platform::im::ImCallManagerDelegate {
public:
    static std::shared_ptr<TSRTabBarViewController> create();

    unsigned connectionState() const { return connectionState_; }
    const std::vector<std::shared_ptr<TSRNavigationViewController>>& vcArray() const { return vcArray_; }
    const std::shared_ptr<CallSessionViewController>& callController() const { return callController_; }
    IWTabBar* customTabBar() const { return customTabBar_.lock().get(); }
    const std::shared_ptr<TSRSaroLetTableViewController>& sarolet() const { return sarolet_; }
    const std::shared_ptr<ParkViewController>& park() const { return park_; }
    const std::shared_ptr<TSRMeetViewController>& meet() const { return meet_; }
    const std::shared_ptr<TSRPayMyconsumptionYouPayViewController>& youPayVc() const { return youPayVc_; }
    const std::shared_ptr<TSRMeViewController>& me() const { return me_; }
    // When the sound last played, on the clock that never goes back: the 3 s are measured on it,
    // so that a wall clock set back or forward neither silences nor hurries the sound.
    const std::optional<platform::TimePoint>& lastPlaySoundDate() const { return lastPlaySoundDate_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void tabBarDidSelectedButtonFrom(IWTabBar& tabBar, int from, int to) override;
    void registerNotifications();
    void unregisterNotifications();
    void setupUnreadMessageCount();
    void networkChanged(unsigned connectionState);
    void callOutWithChatter(const platform::Notification& notification);
    void callControllerClose(const platform::Notification& notification);
    bool needShowNotification(const std::string& groupId) const;
    void playSoundAndVibration();
    void showNotificationWithMessage(const platform::im::ImMessage& message);
    void unSelectedTapTabBarItems(platform::ui::TabBarItem& item);
    void selectedTapTabBarItems(platform::ui::TabBarItem& item);

    // Instant-messaging events.
    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::im::ImConversation>>&) override;
    void didUnreadMessagesCountChanged() override;
    void didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<platform::im::ImMessage>>&) override;
    void didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) override;
    void didReceiveCmdMessage(const std::shared_ptr<platform::im::ImMessage>& cmdMessage) override;
    void didLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<platform::Error>& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didReceiveGroupInvitationFrom(const std::string& groupId, const std::string& inviter,
                                       const std::string& message) override;
    void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                    const std::string& applicant, const std::string& reason,
                                    const std::optional<platform::Error>& error) override;
    void didReceiveGroupRejectFrom(const std::string& groupId, const std::string& invitee,
                                   const std::string& reason) override;
    void didReceiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName) override;
    void didLogoffWithError(const std::optional<platform::Error>& error) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void willAutoReconnect() override;
    void didAutoReconnectFinishedWithError(const std::optional<platform::Error>& error) override;
    void callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                  platform::im::ImCallReason reason, const std::optional<platform::Error>& error) override;

private:
    void init();
    void setupTabbar();
    void setupAllChildViewControllers();
    void setupChildViewController(const std::shared_ptr<platform::ui::ViewController>& root, const std::string& title,
                                  const std::string& imageName, const std::string& selectedImageName);
    void forcedLogoff(const std::string& messageKey);
    void logoffAndLeave(const std::optional<std::string>& messageKey);

    unsigned connectionState_ = 0;
    std::vector<std::shared_ptr<TSRNavigationViewController>> vcArray_;
    std::shared_ptr<CallSessionViewController> callController_;
    std::weak_ptr<IWTabBar> customTabBar_;
    std::shared_ptr<TSRSaroLetTableViewController> sarolet_;
    std::shared_ptr<ParkViewController> park_;
    std::shared_ptr<TSRMeetViewController> meet_;
    std::shared_ptr<TSRPayMyconsumptionYouPayViewController> youPayVc_;
    std::shared_ptr<TSRMeViewController> me_;
    std::optional<platform::TimePoint> lastPlaySoundDate_;
    std::vector<platform::ObserverToken> observers_;
    bool leaving_ = false;
    // This run has logged in to the IM service with the member's password once, for want of the
    // session's token: a refusal is told, not tried again.
    bool passwordLoginTried_ = false;
};
