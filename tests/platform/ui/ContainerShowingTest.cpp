/*
 * Puts navigation stacks and tab bars on screen in different orders of setup and checks that the
 * outcome is the same. Each screen logs its loading and appearance calls, and take() hands back
 * what was logged since the last take(). A test builds its containers, shows or presents them,
 * then compares the exact log, so an extra, missing or reordered call fails. Hidden screens are
 * covered too, since any entry from them would break the comparison.
 */
#include "tests/platform/ui/LoggingScreen.h"

#include "platform/testing/UiTest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform::ui;

namespace {

using Log = ScreenLog;

using Screen = LoggingScreen;

// Navigation stacks and tab bars whose screens were handed over before they were on screen:
// when they come on screen (as a window's root or presented), the screen they show loads, is
// put in place and hears the appearance calls, and the screens they hide stay unloaded.
class ContainerShowingTest : public LoggingScreenTest {
protected:
    // The last name becomes the top of the stack, so {"Root1", "Top"} shows Top. Handing the
    // screens over must not load their views, or viewDidLoad would be logged too early.
    std::shared_ptr<NavigationController> stack(std::vector<std::string> names) {
        auto nav = std::make_shared<NavigationController>();
        std::vector<std::shared_ptr<ViewController>> list;
        for (auto& n : names) list.push_back(screen(n));
        nav->setViewControllers(list);
        return nav;
    }
    // The screen's view is in the window, inside its containers' views, at the size they give.
    void expectShown(const std::string& name) {
        // The name only labels failures and is not compared with the screen found; the log
        // comparison is what tells which screen it was. A failed ASSERT leaves this helper, not
        // the test that called it.
        ViewController* top = driver_.topViewController();
        ASSERT_TRUE(top);
        // The cast fails for a container, so this proves the search went down to one of the
        // logging screens.
        auto* s = dynamic_cast<Screen*>(top);
        ASSERT_TRUE(s);
        // Asked before view() is called, because view() would load the view itself and hide the
        // failure.
        ASSERT_TRUE(top->isViewLoaded()) << name;
        EXPECT_EQ(top->view()->window(), window_.get()) << name;
        EXPECT_TRUE(driver_.isVisible(top->view().get())) << name;
        EXPECT_FALSE(top->view()->frame().isEmpty()) << name;
    }
};

TEST_F(ContainerShowingTest, StacksAndTabsSetUpBeforeTheyShowPutTheirScreenInPlace) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"tabs, then root of a hidden window that then shows",
         [&] {
             auto tabs = std::make_shared<TabBarController>();
             tabs->setViewControllers({stack({"Root1"}), stack({"Root2"})});
             show(tabs);
         }},
        {"tabs become root of a window already visible",
         [&] {
             window_->makeKeyAndVisible();
             auto tabs = std::make_shared<TabBarController>();
             tabs->setViewControllers({stack({"Root1"}), stack({"Root2"})});
             window_->setRootViewController(tabs);
         }},
        {"root of a hidden window, children handed over, then shown",
         [&] {
             auto tabs = std::make_shared<TabBarController>();
             window_->setRootViewController(tabs);
             tabs->setViewControllers({stack({"Root1"}), stack({"Root2"})});
             window_->makeKeyAndVisible();
         }},
        {"third tab selected before showing",
         [&] {
             auto tabs = std::make_shared<TabBarController>();
             tabs->setViewControllers({stack({"Root1"}), stack({"Root2"}), stack({"Root3"})});
             // Only Root3 may appear in this case's log; the first tab, selected until now, must
             // not have been loaded.
             tabs->setSelectedIndex(2);
             show(tabs);
         }},
        {"containers' views loaded before they get their screens",
         [&] {
             auto tabs = std::make_shared<TabBarController>();
             auto nav = std::make_shared<NavigationController>();
             // Called for the side effect of loading the views while the containers are still
             // empty, so the screens have to be put in place afterwards.
             tabs->view();
             nav->view();
             nav->pushViewController(screen("Root1"), false);
             tabs->setViewControllers({nav});
             show(tabs);
         }},
        {"a stack of two set before showing",
         [&] { show(stack({"Root1", "Top"})); }},
        {"window root replaced while visible",
         [&] {
             // A plain view controller writes no log entries, so this case's log holds only those
             // of Root1.
             show(std::make_shared<ViewController>());
             auto tabs = std::make_shared<TabBarController>();
             tabs->setViewControllers({stack({"Root1"})});
             window_->setRootViewController(tabs);
         }},
    };
    // Results pair with the cases by index: a new case needs its entry here at the same position.
    const Log expected[] = {
        {"Root1.viewDidLoad", "Root1.willAppear", "Root1.didAppear"},
        {"Root1.viewDidLoad", "Root1.willAppear", "Root1.didAppear"},
        {"Root1.viewDidLoad", "Root1.willAppear", "Root1.didAppear"},
        {"Root3.viewDidLoad", "Root3.willAppear", "Root3.didAppear"},
        {"Root1.viewDidLoad", "Root1.willAppear", "Root1.didAppear"},
        {"Top.viewDidLoad", "Top.willAppear", "Top.didAppear"},
        {"Root1.viewDidLoad", "Root1.willAppear", "Root1.didAppear"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The window is shared by all cases, so each starts with no root and the window hidden.
        // The log is emptied last, which also drops anything the previous screen logged while
        // being removed.
        window_->setRootViewController(nullptr);
        window_->setHidden(true);
        take();
        cases[i].run();
        driver_.settle();
        expectShown(cases[i].name);
        EXPECT_EQ(take(), expected[i]);
    }
}

// A presented stack or tab bar is the screen being presented: its shown screen loads before
// the presenter hears anything, as a plain presented screen's view does.
TEST_F(ContainerShowingTest, PresentedContainersLoadTheirScreenBeforeThePresenterHearsAnything) {
    auto base = screen("Base");
    show(base);
    take();
    base->presentViewController(stack({"Root1"}), true);
    // The presentation is animated, so the log stops at the two "will" calls until the clock has
    // moved on by the transition's duration.
    EXPECT_EQ(take(), (Log{"Root1.viewDidLoad", "Base.willDisappear", "Root1.willAppear"}));
    advance(ViewController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"Root1.didAppear", "Base.didDisappear"}));
    expectShown("Root1");
    // Dismissing without animation lets base present again at once, and the take() after it drops
    // the calls this causes.
    base->dismissViewController(false);
    take();

    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({stack({"TabRoot1"}), stack({"TabRoot2"})});
    base->presentViewController(tabs, false);
    // Without animation all five calls arrive during the present call, with no time advanced.
    // TabRoot2 is absent because its tab is not shown.
    EXPECT_EQ(take(), (Log{"TabRoot1.viewDidLoad", "Base.willDisappear", "TabRoot1.willAppear", "TabRoot1.didAppear",
                           "Base.didDisappear"}));
    expectShown("TabRoot1");
}

}  // namespace
