/*
 * Exercises the shared Application: its life cycle, URLs, local notifications, badge and exit, the
 * ordering of windows, and the responder chain. An AppDelegate installed in SetUp writes each call
 * it gets into a list, which the tests compare with expected sequences or read from the end. Since
 * the Application is one shared object, steps within a test build on the state left by the steps
 * before, such as being active or in the background.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// Answers true to both launching and opening a URL, and records the arguments a test needs to see:
// launching with {"k": 1} is written as launch {"k":1}.
class AppDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(Application&, const nlohmann::json& o) override {
        calls.push_back("launch " + o.dump());
        return true;
    }
    void applicationWillResignActive(Application&) override { calls.push_back("willResign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    bool applicationOpenURLSourceApplicationAnnotation(Application&, const std::string& url, const std::string&,
                                                       const nlohmann::json&) override {
        calls.push_back("open " + url);
        return true;
    }
    void applicationDidReceiveLocalNotification(Application&, const LocalNotification& n) override {
        calls.push_back("local " + n.alertBody);
    }
};

class ApplicationTest : public UiTest {
protected:
    void SetUp() override {
        delegate_ = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(delegate_);
    }
    std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(ApplicationTest, LifeCycleCallsTheDelegateAndPostsNotificationsInOrder) {
    std::vector<std::string> posted;
    auto& nc = NotificationCenter::defaultCenter();
    std::vector<ObserverToken> tokens;
    // The observer takes name by value, because the loop variable is gone by the time a
    // notification is posted; the list it appends to is shared by reference.
    for (const char* name : {kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
                             kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                             kApplicationWillEnterForegroundNotification})
        tokens.push_back(nc.addObserver(name, [&, name](const Notification&) { posted.push_back(name); }));
    auto& app = Application::shared();
    app.launch({{"k", 1}});
    EXPECT_EQ(app.state(), ApplicationState::Active);
    // Leaving the active state goes through two steps, so one call here gives both willResign and
    // background. Coming back likewise gives foreground before active.
    app.enterBackground();
    EXPECT_EQ(app.state(), ApplicationState::Background);
    app.becomeActive();
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"launch {\"k\":1}", "active", "willResign", "background",
                                                         "foreground", "active"}));
    // Five names are observed but six posts arrive: becoming active happens twice, once at launch
    // and once on the return from the background.
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_EQ(posted.front(), kApplicationDidFinishLaunchingNotification);
}

TEST_F(ApplicationTest, UrlsNotificationsBadgeAndExit) {
    auto& app = Application::shared();
    EXPECT_TRUE(app.openURL("http://example.invalid/install"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"http://example.invalid/install"}));
    // Until now openURL answered true by itself; with a handler installed, the handler's answer is
    // what the caller gets.
    app.setOpenURLHandler([](const std::string&) { return false; });
    EXPECT_FALSE(app.openURL("weixin://"));
    EXPECT_TRUE(app.handleIncomingURL("tessaro://safepay/?result=1"));
    EXPECT_EQ(delegate_->calls.back(), "open tessaro://safepay/?result=1");

    // Makes the application active, which decides how the notifications below are treated.
    app.launch();
    LocalNotification n;
    n.alertBody = "你有新消息";
    app.presentLocalNotificationNow(n);
    EXPECT_EQ(delegate_->calls.back(), "local 你有新消息");
    app.enterBackground();
    // In the background the delegate is not told, so its last call is still the one for entering
    // the background. The notification is presented all the same, which brings the count to 2.
    app.presentLocalNotificationNow(n);
    EXPECT_EQ(delegate_->calls.back(), "background");
    EXPECT_EQ(app.presentedLocalNotifications().size(), 2u);

    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    // Starts at -1 so that a handler that never ran can be told from one that was given status 0.
    int exitStatus = -1;
    app.setExitHandler([&](int s) { exitStatus = s; });
    app.exit(0);
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(ApplicationTest, WindowsOrderByLevelAndTheKeyWindowPassesOnWhenHidden) {
    auto& app = Application::shared();
    window_->makeKeyAndVisible();
    auto alertLevel = std::make_shared<Window>();
    alertLevel->setWindowLevel(Window::kLevelAlert);
    alertLevel->makeKeyAndVisible();
    // Shown without being made key. It is the last window to appear, yet it sorts below the alert
    // window because its level is lower, and above window_, which has the same level and was there
    // first.
    auto normal = std::make_shared<Window>();
    normal->setHidden(false);
    auto list = app.windows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), alertLevel.get());
    EXPECT_EQ(list.front(), window_.get());
    EXPECT_EQ(app.keyWindow(), alertLevel.get());
    alertLevel->setHidden(true);
    // The key status goes to the topmost window still visible, not back to window_, which held it
    // before the alert window did.
    EXPECT_EQ(app.keyWindow(), normal.get());
}

// A screen that counts the memory warnings passed on to it.
class Counting : public ViewController {
public:
    int warnings = 0;
    void didReceiveMemoryWarning() override { ++warnings; }
};

TEST_F(ApplicationTest, MemoryWarningReachesScreensAndTheResponderChainRunsViewToScreenToWindow) {
    auto screen = std::make_shared<Counting>();
    show(screen);
    Application::shared().receiveMemoryWarning();
    EXPECT_EQ(screen->warnings, 1);
    auto child = std::make_shared<View>(Rect{0, 0, 10, 10});
    screen->view()->addSubview(child);
    // The chain is checked link by link: a plain view answers with its superview, a screen's root
    // view with the screen itself, the screen with its window, and the window with the
    // application.
    EXPECT_EQ(child->nextResponder(), screen->view().get());
    EXPECT_EQ(screen->view()->nextResponder(), screen.get());
    EXPECT_EQ(screen->nextResponder(), window_.get());
    EXPECT_EQ(window_->nextResponder(), &Application::shared());
}

}  // namespace
