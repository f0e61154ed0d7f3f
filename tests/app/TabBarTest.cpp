/*
 * Checks the client's tab bar as a person meets it: the tabs and their pictures, the unread badge,
 * sounds and notifications for incoming messages, the call screen, the end of a session and the
 * back button. Where a test calls showLoggedInTabBar(), events come in through the simulated
 * person (driver_), peers on the test IM service (bed_) or posted notifications, and the results
 * are read from the tab bar, the application and the recorded IM calls. Messages, logins and
 * screen transitions take effect later, so a wait, a settle or an advance of the clock stands
 * between an act and its check. Two tests build the custom bar or a single button alone.
 */
#include "AppUiTestSupport.h"

#include "core/AppStrings.h"

#include "app/IWTabBar.h"
#include "app/IWTabBarButton.h"
#include "app/TSRNavigationViewController.h"
#include "app/TSRTabBarViewController.h"
#include "core/IWBadgeButton.h"

#include "platform/services/ImCallManager.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

namespace {

// Both helpers count recorded IM client calls by name. The counts add up over a test, so a part
// that needs them to start from zero calls clearCalls() first.
class TabBarTest : public AppUiTest {
protected:
    static int soundsPlayed() { return imCalls("playNewMessageSound"); }
    static int vibrations() { return imCalls("playVibration"); }
};

}  // namespace

TEST_F(TabBarTest, FiveTabsInOrderWithTheMeetTabSelected) {
    auto tabBar = showLoggedInTabBar();
    const char* titles[] = {"萨罗信", "萨罗园", "特芽堂", "买单", "我"};
    const char* images[] = {"Sarolet-tabBar_bg", "48-48_13", "Town-tabBar_bg", "tab_icon_pay", "Me-tabBar_bg"};
    const char* selected[] = {"Sarolet-tabBar_bgHightLigth", "48-48_36", "Town-tabBar_bgHigthLigth",
                              "tab_icon_pay_pressed", "Me-tabBar_bgHigthLigth"};
    // Fatal on purpose: the loop below and the checks after it index up to 4, which a shorter list
    // would not bear.
    ASSERT_EQ(tabBar->viewControllers().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(titles[i]);
        auto* nav = dynamic_cast<TSRNavigationViewController*>(tabBar->viewControllers()[i].get());
        ASSERT_TRUE(nav);
        // The item is read from the root screen inside each navigation controller, not from the
        // controller itself.
        auto& item = nav->viewControllers().front()->tabBarItem();
        EXPECT_EQ(item->title(), titles[i]);
        ASSERT_TRUE(item->image());
        EXPECT_EQ(item->image()->name(), images[i]);
        ASSERT_TRUE(item->selectedImage());
        EXPECT_EQ(item->selectedImage()->name(), selected[i]);
        EXPECT_EQ(item->selectedImage()->renderingMode(), platform::ui::Image::RenderingMode::AlwaysOriginal);
    }
    // Index 0 of the tab bar is a navigation controller; its first child is the screen the person
    // sees.
    EXPECT_TRUE(dynamic_cast<TSRSaroLetTableViewController*>(tabBar->viewControllers()[0]->childViewControllers()[0].get()));
    EXPECT_EQ(tabBar->selectedIndex(), 2u);
    ASSERT_EQ(tabBar->customTabBar()->tabBarButtons().size(), 5u);
    // The custom bar keeps a selection of its own, so it is compared with the controller's index:
    // both must point at tab 2.
    EXPECT_EQ(tabBar->customTabBar()->selectedButton(), tabBar->customTabBar()->tabBarButtons()[2].get());
    EXPECT_TRUE(dynamic_cast<TSRMeetViewController*>(tabBar->viewControllers()[2]->childViewControllers()[0].get()));
    EXPECT_TRUE(driver_.findContaining("暂时还没动态"));   // a first start: nothing stored yet
    // The system's own tab buttons are hidden; the custom bar takes the touches.
    for (auto& child : tabBar->tabBar()->subviews()) {
        // The cast picks out the controls among the subviews; other views in the bar may stay
        // visible.
        if (dynamic_cast<platform::ui::Control*>(child.get())) {
            EXPECT_TRUE(child->isHidden());
        }
    }
    // The tap finds the button by its title and must move the controller's index as well as the
    // shown screen.
    ASSERT_TRUE(driver_.tap("萨罗园"));
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
    EXPECT_TRUE(dynamic_cast<ParkViewController*>(driver_.topViewController()));
}

TEST_F(TabBarTest, UnreadMessagesShowOnTheMessagesTabAndTheIcon) {
    auto tabBar = showLoggedInTabBar();
    auto& badge = tabBar->sarolet()->tabBarItem();
    EXPECT_FALSE(badge->badgeValue());
    EXPECT_EQ(platform::ui::Application::shared().applicationIconBadgeNumber(), 0);
    // Three senders with 5, 4 and 3 messages: the badge must give the sum, 12, and neither the
    // number of conversations, 3, nor the count of a single one.
    for (int i = 0; i < 5; ++i) peerSends("ann", "a" + std::to_string(i));
    for (int i = 0; i < 4; ++i) peerSends("bob", "b" + std::to_string(i));
    for (int i = 0; i < 3; ++i) peerSends("cid", "c" + std::to_string(i));
    ASSERT_TRUE(waitFor([&] { return badge->badgeValue() == std::optional<std::string>("12"); }));
    EXPECT_EQ(platform::ui::Application::shared().applicationIconBadgeNumber(), 12);
    // The custom button mirrors the item.
    EXPECT_EQ(tabBar->customTabBar()->tabBarButtons()[0]->badgeButton()->badgeValue(), "12");
    EXPECT_FALSE(tabBar->customTabBar()->tabBarButtons()[0]->badgeButton()->isHidden());
}

TEST_F(TabBarTest, SoundAndVibrationPlayAtMostOnceInThreeSeconds) {
    auto tabBar = showLoggedInTabBar();
    defaults().setBool("system_message_prompt_flag", true);
    defaults().setBool("system_vibrate_flag", true);
    // Drops the calls recorded so far, so that the counts below are those of this test's messages
    // alone.
    platform::im::ImClient::shared().clearCalls();
    peerSends("ann", "1");
    EXPECT_EQ(soundsPlayed(), 1);
    EXPECT_EQ(vibrations(), 1);
    driver_.advance(1);
    peerSends("ann", "2");
    EXPECT_EQ(soundsPlayed(), 1);   // within 3 s of the first: skipped
    // 1 s and 2 s make exactly 3 s since the first sound, so this message stands on the limit,
    // which already counts as over.
    driver_.advance(2);
    peerSends("ann", "3");
    EXPECT_EQ(soundsPlayed(), 2);   // 3 s after the first: plays again

    // Both switches off: nothing plays, but the time is still taken.
    defaults().setBool("system_message_prompt_flag", false);
    // Removed rather than set to false: a missing key must count as off too.
    defaults().remove("system_vibrate_flag");
    // Opens the gate again, 3 s after the third message, so that the fourth one is free to take a
    // new time although it is silent.
    driver_.advance(3);
    peerSends("ann", "4");
    // The time taken by the fourth message. The fifth comes 1 s later, inside the 3 s, and must
    // leave it as it is.
    const auto when = tabBar->lastPlaySoundDate();
    driver_.advance(1);
    peerSends("ann", "5");
    EXPECT_EQ(tabBar->lastPlaySoundDate(), when);
    EXPECT_EQ(soundsPlayed(), 2);
    // The two vibrations are those of messages 1 and 3; 2 and 5 fell inside the 3 s, and 4 came
    // with the switches off.
    EXPECT_EQ(vibrations(), 2);
}

TEST_F(TabBarTest, MessagesInTheBackgroundBecomeLocalNotifications) {
    auto tabBar = showLoggedInTabBar();
    auto& app = platform::ui::Application::shared();
    app.enterBackground();
    peerSends("ann", "你好");
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app.scheduledLocalNotifications()[0].alertBody, AppStrings::text("receiveMessage"));   // the banner style
    EXPECT_EQ(app.scheduledLocalNotifications()[0].alertAction, AppStrings::text("open"));

    // Changes the display style while the app is in the background: the next notification must
    // carry the sender and the text in place of the fixed sentence.
    platform::im::ImPushOptions summary;
    summary.displayStyle = platform::im::ImPushDisplayStyle::MessageSummary;
    platform::im::ImClient::shared().chatManager().updatePushOptions(summary);
    peerSends("ann", "在吗");
    // The first notification stays scheduled, so the new one is at index 1.
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 2u);
    EXPECT_EQ(app.scheduledLocalNotifications()[1].alertBody, "ann:在吗");
    EXPECT_EQ(app.scheduledLocalNotifications()[1].soundName, platform::ui::LocalNotification::kDefaultSoundName);
    EXPECT_EQ(soundsPlayed(), 0);   // nothing rings while in the background
}

TEST_F(TabBarTest, AnIgnoredGroupNeitherRingsNorNotifies) {
    auto tabBar = showLoggedInTabBar();
    // The sender needs a logged-in device of her own; bed_.device("ann") sends from it below.
    ASSERT_TRUE(bed_.login("ann", "ann"));
    ASSERT_TRUE(bed_.service().createGroup({"g1", "家人", false}, {"me", "ann"}));
    // Set on the service while "me" is already logged in, so the client does not know of it until
    // the new login below.
    bed_.service().setIgnoredGroups("me", {"g1"});
    // The ignored list comes with a login.
    bool done = false;
    platform::im::ImClient::shared().chatManager().asyncLogoffWithUnbindDeviceToken(
        false, [&](const nlohmann::json&, const auto&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    // Without this reset the second wait would pass at once on the logoff's result, with the login
    // still under way.
    done = false;
    platform::im::ImClient::shared().chatManager().asyncLoginWithUsername(
        "me", "pw", [&](const nlohmann::json&, const auto&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(tabBar->needShowNotification("g1"));
    // No group "g2" exists yet: an id that is not on the ignored list is enough for true.
    EXPECT_TRUE(tabBar->needShowNotification("g2"));

    defaults().setBool("system_message_prompt_flag", true);
    platform::im::ImClient::shared().clearCalls();
    auto m = platform::im::ImMessage::create("g1", {platform::im::ImMessageBody::text("群消息")});
    // Marks "g1" as a group's id; the receiver's name alone does not tell a group from a person.
    m->setIsGroup(true);
    bed_.device("ann").chat().asyncSendMessage(m);
    // The service's side is settled first, then the client's, so the zero below is read after the
    // message has had its chance to ring.
    bed_.settle();
    driver_.settle();
    EXPECT_EQ(soundsPlayed(), 0);

    // A group that is not ignored rings as any message does.
    ASSERT_TRUE(bed_.service().createGroup({"g2", "同事", false}, {"me", "ann"}));
    auto other = platform::im::ImMessage::create("g2", {platform::im::ImMessageBody::text("开会")});
    other->setIsGroup(true);
    bed_.device("ann").chat().asyncSendMessage(other);
    bed_.settle();
    driver_.settle();
    // Also gives the zero above its meaning: with the same switch and the same way of sending, a
    // group message does ring.
    EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(TabBarTest, ALoginOnAnotherDeviceEndsTheSessionWithOneAlertAndOneSwitch) {
    auto tabBar = showLoggedInTabBar();
    int switches = 0;
    // Optional, so that "nothing was posted" stays distinct from a posted false; an empty value
    // fails the comparison below.
    std::optional<bool> value;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "loginStateChange", [&](const platform::Notification& n) {
            ++switches;
            value = std::any_cast<bool>(n.value);
        });
    ASSERT_TRUE(bed_.login("elsewhere", "me", "pw"));
    ASSERT_TRUE(waitFor([&] { return switches > 0; }));
    // The wait above stops at the first switch. Settling gives a second one time to arrive, so
    // that the count of 1 means one and no more.
    settleNetwork();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(value, false);
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, AppStrings::text("prompt"));
    EXPECT_EQ(driver_.alert()->message, AppStrings::text("loginAtOtherDevice"));
    // The alert on show is not in this count; a second alert would be waiting behind it.
    EXPECT_EQ(driver_.queuedAlertCount(), 0u);
    // The device that was pushed out no longer has the account's push token bound.
    EXPECT_EQ(bed_.service().deviceToken("me"), "");
}

TEST_F(TabBarTest, IncomingAndOutgoingCallsOpenOneCallScreen) {
    auto tabBar = showLoggedInTabBar();
    ASSERT_TRUE(bed_.login("ann", "ann"));
    auto call = bed_.device("ann").calls().asyncMakeVoiceCall("me", 50);
    ASSERT_TRUE(call);
    // The call reaches the client through the service, so the call screen appears some time after
    // ann's request.
    ASSERT_TRUE(waitFor([&] { return tabBar->callController() != nullptr; }));
    EXPECT_TRUE(tabBar->callController()->isIncoming());
    // Gives the screen time to be presented before the tab bar is asked what it presents.
    driver_.advance(1);
    EXPECT_EQ(tabBar->presentedViewController(), tabBar->callController().get());

    // While a call screen is open, a chat's call request only gives a hint.
    platform::NotificationCenter::defaultCenter().postValue("callOutWithChatter", std::string("ann"));
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("正在通话中"));
    platform::NotificationCenter::defaultCenter().postValue("callOutWithChatter", 42);   // not a text: nothing

    ASSERT_TRUE(driver_.tap("挂断"));
    // The call screen must be gone before the next request, which would otherwise give the hint
    // again and open nothing.
    ASSERT_TRUE(waitFor([&] { return tabBar->callController() == nullptr; }));
    driver_.advance(1);

    // Outgoing: the tab bar hands the session to the call screen.
    platform::NotificationCenter::defaultCenter().postValue("callOutWithChatter", std::string("ann"));
    driver_.settle();
    ASSERT_TRUE(tabBar->callController());
    EXPECT_FALSE(tabBar->callController()->isIncoming());
}

TEST_F(TabBarTest, TheCustomBarLaysOutItsButtonsAndSelectsOnTouchDown) {
    auto bar = std::make_shared<IWTabBar>(Rect(0, 519, 320, 49));
    // Records each selection as a pair of the old and the new index, in the order they are
    // reported.
    struct Delegate : IWTabBarDelegate {
        std::vector<std::pair<int, int>> selections;
        void tabBarDidSelectedButtonFrom(IWTabBar&, int from, int to) override { selections.emplace_back(from, to); }
    };
    auto delegate = std::make_shared<Delegate>();
    bar->setDelegate(delegate);
    for (int i = 0; i < 5; ++i) bar->addTabBarButtonWithItem(std::make_shared<platform::ui::TabBarItem>("t" + std::to_string(i), nullptr));
    showView(bar);
    // No touch has happened yet: the bar selects the middle button by itself once it is filled.
    EXPECT_EQ(bar->selectedButton(), bar->tabBarButtons()[2].get());
    for (int i = 0; i < 5; ++i) {
        // The width is shared out evenly: 320 / 5 = 64, so the last button runs from 256 to 320.
        EXPECT_EQ(bar->tabBarButtons()[i]->frame(), Rect(64.0 * i, 0, 64, 49));
        EXPECT_EQ(bar->tabBarButtons()[i]->tag(), i);
    }
    // Selection happens when the finger goes down, before it lifts.
    auto& app = platform::ui::Application::shared();
    // The touch is begun and left open, so the checks that follow see the state before the finger
    // lifts.
    app.touchBegan(driver_.centerOf(bar->tabBarButtons()[4].get()));
    EXPECT_EQ(bar->selectedButton(), bar->tabBarButtons()[4].get());
    // Reads the newest report only, so selections reported while the bar was being filled do not
    // matter.
    EXPECT_EQ(delegate->selections.back(), (std::pair<int, int>{2, 4}));
    app.touchEnded(driver_.centerOf(bar->tabBarButtons()[4].get()));
    // A tap on the button already selected is reported as well, from 4 to 4, and leaves it
    // selected.
    driver_.tap(bar->tabBarButtons()[4].get());
    EXPECT_EQ(delegate->selections.back(), (std::pair<int, int>{4, 4}));
    EXPECT_TRUE(bar->tabBarButtons()[4]->isSelected());

    const auto content = Rect(0, 0, 64, 49);
    // The image takes 60 % of the height, 29.4 of 49, and is moved down by 3 without being made
    // smaller. It ends at 32.4, while the title starts at 29.4 and takes the remaining 19.6.
    EXPECT_EQ(bar->tabBarButtons()[0]->imageRectForContentRect(content), Rect(0, 3, 64, 49 * 0.6));
    EXPECT_EQ(bar->tabBarButtons()[0]->titleRectForContentRect(content), Rect(0, 49 * 0.6, 64, 49 - 49 * 0.6));
}

TEST_F(TabBarTest, TheBadgeFollowsItsValue) {
    auto button = std::make_shared<IWTabBarButton>(Rect(0, 0, 64, 49));
    auto item = std::make_shared<platform::ui::TabBarItem>("t", nullptr);
    button->setItem(item);
    auto* badge = button->badgeButton();
    ASSERT_TRUE(badge);
    const auto natural = platform::ui::Image::named("main_badge")->size();
    struct Case {
        std::optional<std::string> value;
        bool shown;
    };
    // One button goes through the rows in turn, so the badge must also hide again after it was
    // shown. Zero, no value and a text that does not start with a number all hide it.
    const Case cases[] = {{"5", true}, {"12", true}, {"0", false}, {std::nullopt, false}, {"a1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("nil"));
        item->setBadgeValue(c.value);
        EXPECT_EQ(badge->isHidden(), !c.shown);
        // The size matters only for a badge on show. Leaving here also keeps the lines below from
        // reading a value that is not there.
        if (!c.shown) continue;
        // A single character keeps the picture's own width; "12" gets the width of its text in
        // font size 6, plus 10.
        const double width = c.value->size() > 1
                                 ? platform::ui::measureText(*c.value, platform::ui::Font::systemFont(6)).width + 10
                                 : natural.width;
        EXPECT_EQ(badge->frame().size, (platform::ui::Size{width, natural.height}));
        // The right edge stays 6 from the button's right side whatever the width: a badge 20 wide
        // would start at 38 and end at 58.
        EXPECT_EQ(badge->frame().origin, (platform::ui::Point{64 - width - 6, 5}));
    }
}

TEST_F(TabBarTest, AScreenPushedOnATabHidesTheTabBarAndGetsTheBackButton) {
    auto tabBar = showLoggedInTabBar();
    // The me tab asks for the own profile and the sign-in state when it shows.
    server_.setReply("/api/member.php", "getinfo", envelopeReply({{"resultCode", "0"}}));
    // Both replies have to be in place before the tap below, which makes the tab show and send its
    // requests.
    server_.setReply("/api/friend.php", "signin", envelopeReply({{"resultCode", "1"}}));
    ASSERT_TRUE(driver_.tap("我"));
    auto* nav = dynamic_cast<TSRNavigationViewController*>(tabBar->selectedViewController());
    ASSERT_TRUE(nav);
    EXPECT_FALSE(nav->viewControllers().front()->navigationItem().leftBarButtonItem());   // the root gets none
    // The settings, the menu's last row.
    ASSERT_TRUE(driver_.selectRow(tabBar->me()->tableView().get(), {2, 6}));
    // Lets the push run to its end before the top screen and the tab bar are looked at.
    driver_.advance(0.5);
    auto* pushed = nav->topViewController();
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    EXPECT_FALSE(tabBar->isTabBarVisibleFor(nav));
    // Fatal, since the way back below needs this button.
    ASSERT_TRUE(pushed->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(0.5);
    // Only the root is left, and with it the tab bar must be visible again.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(tabBar->isTabBarVisibleFor(nav));
    ASSERT_TRUE(settleNetwork());   // the me tab's own requests, as it shows again
}
