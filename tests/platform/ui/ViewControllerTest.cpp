/*
 * Pins down the order in which screens load, appear, disappear and die as navigation stacks, modal
 * presentations, tabs and the window's root change, and where bars leave their content. Most tests
 * put logging screens in the window, make one change and compare what take() returns, which is
 * what was logged since the last take(). Animated changes are split in two by advancing the clock,
 * so the calls made at the start and at the end of a transition are checked apart. The layout
 * tests compare view frames on a 320 by 568 screen instead.
 */
#include "tests/platform/ui/LoggingScreen.h"

#include "platform/testing/UiTest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

using Log = ScreenLog;

using Screen = LoggingScreen;

// Screens here also log their destruction.
class ViewControllerTest : public LoggingScreenTest {
protected:
    ViewControllerTest() : LoggingScreenTest(true) {}
};

TEST_F(ViewControllerTest, PushAndPopCallAppearanceInThePlatformOrder) {
    auto a = screen("A");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.willAppear", "A.didAppear"}));

    auto b = screen("B");
    nav->pushViewController(b, true);
    // The new screen loads before the old one hears that it will disappear. The two "did" calls
    // wait for the end of the transition.
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear"}));
    advance(ViewController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A.didDisappear", "B.didAppear"}));

    // Lets go of the test's own reference, so that the stack is the last owner and the destruction
    // shows up in the log.
    b.reset();
    nav->popViewController(true);
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear"}));
    advance(ViewController::kTransitionDuration);
    // The popped screen lives until its transition is over.
    EXPECT_EQ(take(), (Log{"B.didDisappear", "A.didAppear", "B.destroyed"}));
}

TEST_F(ViewControllerTest, UnanimatedPushIsCompleteAtOnceAndPopToSkipsTheMiddle) {
    auto nav = std::make_shared<NavigationController>(screen("A"));
    show(nav);
    nav->pushViewController(screen("B"), false);
    nav->pushViewController(screen("C"), false);
    take();
    // A raw pointer is enough, as A stays at the bottom of the stack, which keeps it alive.
    auto a = nav->viewControllers().front().get();
    auto popped = nav->popToViewController(a, false);
    EXPECT_EQ(popped.size(), 2u);
    // The returned list shares ownership of B and C, so they die here, after the appearance calls.
    // B gets no appearance calls in between because C already covered it.
    popped.clear();
    EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear", "B.destroyed",
                           "C.destroyed"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ViewControllerTest, PushDuringATransitionFinishesTheRunningOneFirst) {
    auto nav = std::make_shared<NavigationController>(screen("A"));
    show(nav);
    take();
    nav->pushViewController(screen("B"), true);
    // Comes while the push of B is still running. That push is completed on the spot, with
    // A.didDisappear and B.didAppear, before C even loads, so B has fully appeared by the time it
    // is told to disappear.
    nav->pushViewController(screen("C"), true);
    advance(1);
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear",
                           "C.viewDidLoad", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}));
}

TEST_F(ViewControllerTest, ModalPresentationAndDismissal) {
    auto a = screen("A");
    show(a);
    take();
    int completions = 0;
    auto b = screen("B");
    a->presentViewController(b, true, [&] { ++completions; });
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear"}));
    // A second presentation while one is shown does nothing, not even its completion.
    a->presentViewController(screen("X"), false, [&] { completions += 100; });
    advance(ViewController::kTransitionDuration);
    // X was refused without loading its view and died with the temporary that held it, before the
    // clock moved. Unlike a push, a presentation tells the new screen it has appeared before the
    // old one hears it has gone.
    EXPECT_EQ(take(), (Log{"X.destroyed", "B.didAppear", "A.didDisappear"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());
    // Once covered, the presenter's view is out of the window; the dismissal below puts it back.
    EXPECT_EQ(a->view()->window(), nullptr);

    // The presented screen dismisses itself through its presenter.
    b->dismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    // The appearance calls of an unanimated dismissal come at once, but its completion waits for
    // the loop, so the count goes from 1 to 2 only after runUntilIdle().
    EXPECT_EQ(completions, 1);
    runUntilIdle();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(a->view()->window(), window_.get());
}

TEST_F(ViewControllerTest, PresentingFromAScreenOutsideTheWindowDoesNothing) {
    auto a = screen("A");
    show(a);
    auto detached = screen("D");
    // The detached screen was never shown, so its view is in no window.
    detached->presentViewController(screen("B"), false);
    EXPECT_EQ(detached->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, ChildOfANavigationStackPresentsThroughItsContainer) {
    auto a = screen("A");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    take();
    a->presentViewController(screen("B"), false);
    // The container and its child report the same presented screen. The log below shows that B
    // really appeared, so the two are not merely both null.
    EXPECT_EQ(nav->presentedViewController(), a->presentedViewController());
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear"}));
}

TEST_F(ViewControllerTest, TabSwitchAppearanceAndNavigationInsideTabs) {
    auto nav1 = std::make_shared<NavigationController>(screen("A"));
    auto nav2 = std::make_shared<NavigationController>(screen("B"));
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav1, nav2});
    show(tabs);
    // Only the selected tab's screen has loaded; B waits until its tab is first chosen.
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.willAppear", "A.didAppear"}));
    // A hears that it will disappear before B loads, the reverse of a push, where the new screen
    // loads first.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"A.willDisappear", "B.viewDidLoad", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    // A push on the hidden tab's stack loads nothing and calls nothing until the tab shows.
    nav1->pushViewController(screen("C"), false);
    EXPECT_EQ(take(), Log{});
    tabs->setSelectedIndex(0);
    // The stack comes back with C on top, so C loads now and A, covered while hidden, hears
    // nothing.
    EXPECT_EQ(take(), (Log{"B.willDisappear", "C.viewDidLoad", "C.willAppear", "B.didDisappear", "C.didAppear"}));
}

TEST_F(ViewControllerTest, TabBarHidesWhileAScreenThatAsksForItIsOnTheStack) {
    auto root = screen("A");
    auto nav = std::make_shared<NavigationController>(root);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    show(tabs);
    EXPECT_TRUE(tabs->isTabBarVisibleFor(nav.get()));
    auto detail = screen("B");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_FALSE(tabs->isTabBarVisibleFor(nav.get()));
    // Hidden here means moved off to the left, hence the negative x; it returns to 0 when the bar
    // does.
    EXPECT_LT(tabs->tabBar()->frame().x(), 0);
    // C does not ask for the bar to hide, but B, still below it on the stack, does. The bar
    // returns only when B is popped.
    nav->pushViewController(screen("C"), false);
    EXPECT_FALSE(tabs->isTabBarVisibleFor(nav.get()));
    nav->popToRootViewController(false);
    EXPECT_TRUE(tabs->isTabBarVisibleFor(nav.get()));
    EXPECT_EQ(tabs->tabBar()->frame().x(), 0);
}

TEST_F(ViewControllerTest, ContentFrameFollowsExtendedLayoutEdgesAndBarTranslucency) {
    auto under = screen("A");
    auto below = screen("B");
    // The top edge is left out, so this screen starts below the bar even while the bar is
    // translucent: y is 64 and the height 568 - 64 = 504.
    below->setEdgesForExtendedLayout(RectEdge::Left | RectEdge::Bottom | RectEdge::Right);
    auto nav = std::make_shared<NavigationController>(under);
    show(nav);
    EXPECT_EQ(under->view()->frame(), (Rect{0, 0, 320, 568}));
    nav->pushViewController(below, false);
    driver_.settle();
    EXPECT_EQ(below->view()->frame(), (Rect{0, 64, 320, 504}));
    // An opaque bar keeps even an all-edges screen below it.
    nav->popViewController(false);
    nav->navigationBar()->setTranslucent(false);
    driver_.settle();
    EXPECT_EQ(under->view()->frame(), (Rect{0, 64, 320, 504}));
}

// A screen that notes its view's frame as it loads, is about to appear and has appeared, and may
// change its navigation bar as it is about to appear.
class FrameNotingScreen : public ViewController {
public:
    std::function<void(FrameNotingScreen&)> onWillAppear;
    std::function<void(FrameNotingScreen&)> onDidLoad;
    // One entry for each of the three calls, in call order. Tests compare the whole list, so a
    // repeated call would show as an extra entry.
    std::vector<Rect> frames;
    void viewDidLoad() override {
        frames.push_back(view()->frame());
        if (onDidLoad) onDidLoad(*this);
    }
    // The frame is noted before the hook runs, so the second entry shows where the view stood
    // before the hook changed the bar.
    void viewWillAppear(bool) override {
        frames.push_back(view()->frame());
        if (onWillAppear) onWillAppear(*this);
    }
    void viewDidAppear(bool) override { frames.push_back(view()->frame()); }
};

TEST_F(ViewControllerTest, AScreenLoadedOutsideAStackIsPlacedByTheBarsAsItAppears) {
    // Each screen's view is built before it is pushed, at the screen's size, on a stack whose bar
    // is opaque; it is still so as it is about to appear; then the stack places it by the bar as
    // the screen left it. The views the screen built keep their frames, unless they resize with
    // their superview by their own rule.
    struct Case {
        const char* name;
        unsigned edges;
        bool makesBarTranslucent;
        Rect placed;
    };
    const Case cases[] = {
        {"all edges, the bar left opaque", RectEdge::All, false, {0, 64, 320, 504}},
        {"all edges, the bar made see-through", RectEdge::All, true, {0, 0, 320, 568}},
        {"all edges but the top, the bar made see-through", RectEdge::Left | RectEdge::Bottom | RectEdge::Right, true,
         {0, 64, 320, 504}},
    };
    const Rect screenSize{0, 0, 320, 568};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = std::make_shared<NavigationController>(screen("root"));
        nav->navigationBar()->setTranslucent(false);
        show(nav);
        auto pushed = std::make_shared<FrameNotingScreen>();
        pushed->setEdgesForExtendedLayout(c.edges);
        if (c.makesBarTranslucent)
            pushed->onWillAppear = [](FrameNotingScreen& s) { s.navigationController()->navigationBar()->setTranslucent(true); };
        // The list has no resizing rule and must keep its frame in every case, even where its view
        // becomes shorter. The foot has a flexible top margin and so keeps its distance from the
        // bottom: in a view 504 high its y goes from 468 to 404.
        auto list = std::make_shared<ScrollView>(Rect{0, 200, 320, 368});
        auto foot = std::make_shared<View>(Rect{0, 468, 320, 100});
        foot->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
        // Asking for the view loads it here, before the push, which gives the first noted frame.
        pushed->view()->addSubview(list);
        pushed->view()->addSubview(foot);
        nav->pushViewController(pushed, false);
        driver_.settle();
        // The frames at loading, before appearing and after appearing: the full screen twice, then
        // the place the bars allow.
        EXPECT_EQ(pushed->frames, (std::vector<Rect>{screenSize, screenSize, c.placed}));
        EXPECT_EQ(pushed->view()->frame(), c.placed);
        EXPECT_EQ(list->frame(), (Rect{0, 200, 320, 368}));
        EXPECT_EQ(foot->frame(), (Rect{0, c.placed.height() - 100, 320, 100}));
    }
}

// A screen whose view loads as it is pushed builds its views at the screen's size too, whatever
// the bars; the stack places it once it has heard it will appear, by the bars as it left them (a
// bar it makes see-through lets it under, one it makes opaque moves it below), and a list sized
// from the screen that follows its view's height ends at the window's foot.
TEST_F(ViewControllerTest, AScreenPushedBuildsAtTheScreensSizeAndIsPlacedAsItAppears) {
    struct Case {
        const char* name;
        bool translucentBar;
        unsigned edges;
        bool tabBar;
        // Empty means the screen leaves the bar alone; false means it makes the bar opaque, so the
        // two must not be confused.
        std::optional<bool> barMadeTranslucent;
        Rect shown;
    };
    const Rect below{0, 64, 320, 504}, under{0, 0, 320, 568};
    const Case cases[] = {
        {"below an opaque bar", false, RectEdge::All, false, {}, below},
        {"under a see-through bar", true, RectEdge::All, false, {}, under},
        {"below a see-through bar, not extending under it", true, RectEdge::Left | RectEdge::Bottom | RectEdge::Right,
         false, {}, below},
        {"below an opaque bar, above the tab bar", false, RectEdge::All, true, {}, {0, 64, 320, 455}},
        {"below an opaque bar it makes see-through", false, RectEdge::All, false, true, under},
        {"under a see-through bar it makes opaque", true, RectEdge::All, false, false, below},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = std::make_shared<NavigationController>(screen("root"));
        nav->navigationBar()->setTranslucent(c.translucentBar);
        // With an opaque tab bar the content also ends above it: 568 - 64 - 455 leaves 49 points
        // for the tab bar.
        if (c.tabBar) {
            auto tabs = std::make_shared<TabBarController>();
            tabs->tabBar()->setTranslucent(false);
            tabs->setViewControllers({nav});
            show(tabs);
        } else {
            show(nav);
        }
        auto pushed = std::make_shared<FrameNotingScreen>();
        pushed->setEdgesForExtendedLayout(c.edges);
        std::shared_ptr<View> list;
        // Runs inside the push below, as the view loads, and fills the list captured by reference.
        // The ASSERT_TRUE further down relies on that.
        pushed->onDidLoad = [&list](FrameNotingScreen& s) {
            list = std::make_shared<ScrollView>(s.view()->bounds());
            // Sized from the full 320 by 568 bounds. The mask makes the list follow its view, so
            // placing the view below the bar shortens the list from 568 to 504.
            list->setAutoresizingMask(Autoresizing::FlexibleSize);
            s.view()->addSubview(list);
        };
        // Tests whether the optional holds a value, not the value itself, so the case with false
        // still installs the hook.
        if (const auto made = c.barMadeTranslucent)
            pushed->onWillAppear = [made](FrameNotingScreen& s) { s.navigationController()->navigationBar()->setTranslucent(*made); };
        nav->pushViewController(pushed, false);
        driver_.settle();
        // Here under doubles as the whole screen's rectangle, the size at which the view is built
        // whatever the bars are.
        EXPECT_EQ(pushed->frames, (std::vector<Rect>{under, under, c.shown}));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->frame(), (Rect{0, 0, 320, c.shown.height()}));
    }
}

TEST_F(ViewControllerTest, BackButtonPopsAndShowsThePreviousTitle) {
    auto a = screen("A");
    a->setTitle("账户登录");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    auto b = screen("B");
    b->setTitle("新用户注册");
    nav->pushViewController(b, false);
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("新用户注册"));
    // The previous title is looked for as part of a text, since B's own title is the one shown in
    // full.
    EXPECT_TRUE(driver_.findContaining("账户登录"));
    ASSERT_TRUE(driver_.tapBack());
    // Gives the pop started by the tap time to finish before the stack is read.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(driver_.topViewController(), a.get());
}

}  // namespace

namespace {

TEST_F(ViewControllerTest, ReplacingTheWindowRootTakesDownWhatTheOldRootPresented) {
    auto login = screen("Login");
    show(login);
    login->presentViewController(screen("Modal"), false);
    // Drops the entries of the setup, so the log below holds just what replacing the root causes.
    take();
    window_->setRootViewController(screen("Tabs"));
    // The login screen was covered, so it has nothing more to hear.
    EXPECT_EQ(take(), (Log{"Modal.willDisappear", "Modal.didDisappear", "Modal.destroyed", "Tabs.viewDidLoad",
                           "Tabs.willAppear", "Tabs.didAppear"}));
    // Neither the old root's view nor the modal's may stay behind in the window.
    EXPECT_EQ(window_->subviews().size(), 1u);
}

class Names : public TableViewController {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        // A cell is reused when the table has one to give and is made under the same identifier
        // otherwise. The text is set either way, because a reused cell still carries another row's
        // name.
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText("name" + std::to_string(ip.row));
        return cell;
    }
    std::vector<int> picked;
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { picked.push_back(ip.row); }
};

TEST_F(ViewControllerTest, TableScreenServesItsOwnTableAndClearsTheSelectionWhenItReturns) {
    auto names = std::make_shared<Names>();
    auto nav = std::make_shared<NavigationController>(names);
    show(nav);
    ASSERT_TRUE(driver_.selectRow("name1"));
    EXPECT_EQ(names->picked, (std::vector<int>{1}));
    // Section 0, row 1: the selection outlasts the tap, so there is something to clear on return.
    EXPECT_EQ(names->tableView()->indexPathForSelectedRow(), (IndexPath{0, 1}));
    nav->pushViewController(screen("Detail"), false);
    // Names has no code of its own for appearing, so it is the base table screen that clears the
    // selection on coming back.
    nav->popViewController(false);
    EXPECT_FALSE(names->tableView()->indexPathForSelectedRow());
}

}  // namespace
