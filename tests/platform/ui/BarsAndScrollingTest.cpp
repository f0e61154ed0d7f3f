#include "platform/foundation/Dispatch.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <map>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class Scrolls : public View, public ScrollViewDelegate {
public:
    using View::View;
    std::vector<std::string> calls;
    std::optional<Point> overrideTarget;
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("beginDrag"); }
    void scrollViewWillEndDragging(ScrollView&, Point v, Point& target) override {
        calls.push_back(v.x == 0 && v.y == 0 ? "endDrag at rest" : "endDrag moving");
        if (overrideTarget) target = *overrideTarget;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "decelerate" : "stop");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        calls.push_back("stopped at " + std::to_string(static_cast<int>(s.contentOffset().x)));
    }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("animation done"); }
};

class BarsAndScrollingTest : public UiTest {};

TEST_F(BarsAndScrollingTest, PagingSnapsToPagesAfterDeceleratingOnTheClock) {
    auto root = std::make_shared<Scrolls>(Rect{0, 0, 320, 568});
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 150});
    pages->setContentSize({320 * 4, 150});
    pages->setPagingEnabled(true);
    pages->setDelegate(root.get());
    root->addSubview(pages);
    showView(root);
    pages->simulateDrag({-100, 0}, {0.5, 0});
    EXPECT_EQ(root->calls, (std::vector<std::string>{"beginDrag", "endDrag moving", "decelerate"}));
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(root->calls.back(), "stopped at 320");
    // Released at rest short of half a page: it settles back on its page.
    root->calls.clear();
    pages->simulateDrag({-100, 0}, {0, 0});
    EXPECT_EQ(root->calls, (std::vector<std::string>{"beginDrag", "endDrag at rest", "decelerate"}));
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 320);
    // The delegate may pick the target.
    root->calls.clear();
    root->overrideTarget = Point{960, 0};
    pages->simulateDrag({-10, 0}, {0, 0});
    advance(1);
    EXPECT_EQ(root->calls.back(), "stopped at 960");
    pages->setContentOffset({0, 0}, true);
    EXPECT_EQ(pages->contentOffset().x, 0);
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(root->calls.back(), "animation done");
}

TEST_F(BarsAndScrollingTest, FingerDragScrollsAndRubberBandsPastTheEdge) {
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    list->setContentSize({320, 2000});
    showView(list);
    driver_.drag(list.get(), {0, -300}, 0.3);
    EXPECT_EQ(list->contentOffset().y, 300);
    advance(1);
    EXPECT_GT(list->contentOffset().y, 300);   // it was moving when released
    list->setContentOffset({0, 0});
    list->simulateDrag({0, 100}, {0, 0});
    EXPECT_EQ(list->contentOffset().y, -50);   // half the pull past the top
    advance(1);
    EXPECT_EQ(list->contentOffset().y, 0);
}

// A list moved while the finger drags it (one that grew above what was shown) keeps its new
// place: the rest of the drag moves it from there.
TEST_F(BarsAndScrollingTest, AnOffsetSetDuringADragIsWhereTheDragGoesOnFrom) {
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    list->setContentSize({320, 4000});
    showView(list);
    platform::performAfterDelay(0.15, [&] { list->setContentOffset({0, 2000}); });
    driver_.drag(list.get(), {0, -300}, 0.3);
    EXPECT_GT(list->contentOffset().y, 2000);
    EXPECT_LT(list->contentOffset().y, 2300);
}

// A list at its end that grows taller (a keyboard going away), or whose content shrinks, would
// show a blank under its last row and, holding less than it shows, could not be dragged back: at
// rest it moves into range. A finger's drag past the edge is left alone.
TEST_F(BarsAndScrollingTest, AListThatGrowsPastItsContentOrWhoseContentShrinksComesBackIntoRangeAtRest) {
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
    list->setContentSize({320, 450});
    showView(list);
    list->setContentOffset({0, 250});
    list->setFrame({0, 0, 320, 300});
    EXPECT_EQ(list->contentOffset().y, 150);
    list->setFrame({0, 0, 320, 500});
    EXPECT_EQ(list->contentOffset().y, 0);
    list->setFrame({0, 0, 320, 200});
    EXPECT_EQ(list->contentOffset().y, 0);

    // Content that shrinks under the offset brings it back as well (a shorter list shown in
    // place of a longer one).
    list->setContentOffset({0, 250});
    list->setContentSize({320, 300});
    EXPECT_EQ(list->contentOffset().y, 100);
    list->setContentSize({320, 120});
    EXPECT_EQ(list->contentOffset().y, 0);
    list->setContentSize({320, 450});

    list->setContentOffset({0, 250});
    list->setAlwaysBounceVertical(true);
    bool grown = false;
    platform::performAfterDelay(0.15, [&] {
        list->setFrame({0, 0, 320, 500});
        grown = list->contentOffset().y > 0;
    });
    driver_.drag(list.get(), {0, -30}, 0.3);
    EXPECT_TRUE(grown);
    advance(1);
    EXPECT_EQ(list->contentOffset().y, 0);
}

// A strip of buttons that fill it (a row of bottles): a quick stroke across a button drags the
// strip, which then slows down frame by frame and comes to rest; a tap, or a finger that rests
// on a button before it moves, is the button's.
TEST_F(BarsAndScrollingTest, AFlickAcrossButtonsDragsTheListWhichDeceleratesToRest) {
    auto root = std::make_shared<Scrolls>(Rect{0, 0, 320, 568});
    auto strip = std::make_shared<ScrollView>(Rect{0, 100, 320, 100});
    strip->setContentSize({60 * 40, 100});
    strip->setDelegate(root.get());
    root->addSubview(strip);
    int taps = 0;
    for (int i = 0; i < 40; ++i) {
        auto b = std::make_shared<Button>(Rect{60.0 * i, 0, 60, 100});
        b->addAction([&taps](Control&) { ++taps; }, ControlEvent::TouchUpInside);
        strip->addSubview(b);
    }
    showView(root);

    // Ten moves of 20 points a hundredth of a second apart, let go while moving.
    driver_.drag(strip.get(), {-200, 0}, 0.1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(strip->contentOffset().x, 200);
    EXPECT_TRUE(strip->isDecelerating());
    std::vector<double> steps{strip->contentOffset().x};
    for (int frame = 0; frame < 30 && strip->isDecelerating(); ++frame) {
        advance(ScrollView::kFrameInterval);
        steps.push_back(strip->contentOffset().x);
    }
    ASSERT_GE(steps.size(), 10u);
    for (std::size_t i = 2; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(steps[i], steps[i - 1]);                                   // on it goes...
        EXPECT_LE(steps[i] - steps[i - 1], steps[i - 1] - steps[i - 2] + 1e-9);   // ...slower and slower
    }
    advance(ScrollView::kLongestDeceleration);
    EXPECT_FALSE(strip->isDecelerating());
    EXPECT_EQ(root->calls.back(), "stopped at " + std::to_string(static_cast<int>(strip->contentOffset().x)));
    EXPECT_GT(strip->contentOffset().x, 600);

    const double atRest = strip->contentOffset().x;
    Button* under = nullptr;
    for (const auto& v : strip->subviews())
        if (v->frame().minX() >= atRest + 100) {
            under = static_cast<Button*>(v.get());
            break;
        }
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(driver_.tap(under));
    EXPECT_TRUE(driver_.longPress(under, Application::kContentTouchDelay + 0.1));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(strip->contentOffset().x, atRest);
}

// The wheel scrolls whatever is under the pointer to its very end, and only scrolls: a field it
// passes over is not focused, a button not tapped. A list at its end in that direction leaves
// the wheel to the one around it; a paging view turns a page a notch.
TEST_F(BarsAndScrollingTest, TheWheelScrollsToTheEndWithoutTouchingAnything) {
    auto form = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    form->setContentSize({320, 1500});
    auto field = std::make_shared<TextField>(Rect{0, 0, 320, 1500});
    form->addSubview(field);
    auto button = std::make_shared<Button>(Rect{0, 1400, 320, 100});
    int taps = 0;
    button->addAction([&taps](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    form->addSubview(button);
    auto strip = std::make_shared<ScrollView>(Rect{0, 100, 320, 100});
    strip->setContentSize({640, 100});
    strip->setPagingEnabled(true);
    form->addSubview(strip);
    showView(form);
    auto& app = Application::shared();

    int notches = 0;
    while (app.scrollWheel({160, 300}, {0, -40}) && notches < 100) ++notches;
    EXPECT_EQ(notches, 24);   // 932 points in notches of 40
    EXPECT_EQ(form->contentOffset().y, form->maximumContentOffset().y);
    EXPECT_FALSE(app.scrollWheel({160, 300}, {0, -40}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(taps, 0);

    form->setContentOffset({0, 0});
    EXPECT_TRUE(app.scrollWheel({160, 150}, {-40, 0}));   // the strip turns a page...
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_EQ(form->contentOffset().y, 0);
    EXPECT_TRUE(app.scrollWheel({160, 150}, {0, -40}));   // ...and leaves an upright turn to the form
    EXPECT_EQ(form->contentOffset().y, 40);
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_FALSE(field->isFirstResponder());
}

// A form of fields in a scroll view, as a finger (or a mouse, pressed a moment before it moves)
// drags it: from a text field, empty, filled or being edited, and from a text view whose text
// fits, the form scrolls and the field is not focused; a text view that scrolls its own text
// keeps the drag; a button keeps a touch it was given. A tap still gives a field the keyboard.
TEST_F(BarsAndScrollingTest, AFingerThatMovesOnATextInputScrollsTheFormThatHoldsIt) {
    struct Case {
        const char* name;
        const char* start;    // the view the finger lands on
        double rest;          // how long it rests before it moves (seconds)
        bool editing;         // the field has the keyboard already
        double formMoves;     // how far the form scrolls
        bool inputScrolls;    // the text view scrolls its own text instead
    };
    const double rested = Application::kContentTouchDelay + 0.05;
    const Case cases[] = {
        {"an empty field, at once", "empty", 0, false, 100, false},
        {"an empty field, after a rest", "empty", rested, false, 100, false},
        {"a filled field, after a rest", "filled", rested, false, 100, false},
        {"the field being edited, at once", "filled", 0, true, 100, false},
        {"the field being edited, after a rest", "filled", rested, true, 100, false},
        {"a text view whose text fits, at once", "note", 0, false, 100, false},
        {"a text view whose text fits, after a rest", "note", rested, false, 100, false},
        {"a text view that scrolls its text, after a rest", "letter", rested, false, 0, true},
        {"a field in a row of a list, after a rest", "rowField", rested, false, 0, false},
        {"a button, after a rest", "button", rested, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
        form->setContentSize({320, 700});
        std::map<std::string, View*> views;
        auto add = [&](const std::string& name, std::shared_ptr<View> v) {
            views[name] = v.get();
            form->addSubview(std::move(v));
        };
        add("empty", std::make_shared<TextField>(Rect{15, 20, 290, 40}));
        auto filled = std::make_shared<TextField>(Rect{15, 80, 290, 40});
        filled->setText("萨罗");
        add("filled", filled);
        auto note = std::make_shared<TextView>(Rect{15, 140, 290, 80});
        note->setText("短");
        add("note", note);
        auto letter = std::make_shared<TextView>(Rect{15, 240, 290, 60});
        std::string lines;
        for (int i = 0; i < 30; ++i) lines += "第" + std::to_string(i) + "行\n";
        letter->setText(lines);
        add("letter", letter);
        auto button = std::make_shared<Button>(Rect{15, 320, 290, 40});
        int taps = 0;
        button->addAction([&taps](Control&) { ++taps; }, ControlEvent::TouchUpInside);
        add("button", button);
        // A scrolling list of its own inside the form, holding a field.
        auto list = std::make_shared<ScrollView>(Rect{0, 380, 320, 100});
        list->setContentSize({320, 400});
        auto rowField = std::make_shared<TextField>(Rect{15, 10, 290, 40});
        list->addSubview(rowField);
        views["rowField"] = rowField.get();
        form->addSubview(list);
        showView(form);
        ASSERT_TRUE(letter->canScroll());
        ASSERT_FALSE(note->canScroll());
        if (c.editing) {
            ASSERT_TRUE(driver_.tap(filled.get()));
            ASSERT_TRUE(filled->isFirstResponder());
        }

        // Up 100 points in steps of 20 a sixtieth of a second apart, then still before it lifts.
        View* start = views[c.start];
        auto& app = Application::shared();
        Point finger = start->convertPointToView(start->bounds().center(), nullptr);
        app.touchBegan(finger);
        advance(c.rest);
        for (int i = 0; i < 5; ++i) {
            advance(1.0 / 60);
            finger.y -= 20;
            app.touchMoved(finger);
        }
        advance(0.2);
        app.touchMoved(finger);
        app.touchEnded(finger);
        driver_.settle();
        EXPECT_EQ(form->contentOffset().y, c.formMoves);
        EXPECT_EQ(letter->contentOffset().y > 0, c.inputScrolls);
        EXPECT_EQ(list->contentOffset().y, std::string(c.start) == "rowField" ? 100 : 0);
        EXPECT_EQ(taps, 0);
        // Only the field that was being edited has the keyboard.
        for (const char* name : {"empty", "filled", "note", "letter", "rowField"})
            EXPECT_EQ(views[name]->isFirstResponder(), c.editing && std::string(name) == "filled") << name;
        EXPECT_EQ(app.keyboard().visible, c.editing);

        // A tap on what it started on still gives a field or text view the keyboard, and taps
        // the button.
        form->setContentOffset({0, 0});
        list->setContentOffset({0, 0});
        driver_.settle();
        ASSERT_TRUE(driver_.tap(start));
        if (start == button.get()) EXPECT_EQ(taps, 1);
        else EXPECT_TRUE(start->isFirstResponder());
        EXPECT_EQ(form->contentOffset().y, 0);
        form->endEditing(true);
        form->removeFromSuperview();
    }
}

class BarTarget : public ViewController {
public:
    int backs = 0;
    int adds = 0;
    void back() { ++backs; }
    void add() { ++adds; }
};

TEST_F(BarsAndScrollingTest, ATapByTextOrIdGoesToTheMatchAFingerCanReach) {
    // Two buttons of one text and id in a list: the first in the tree lies scrolled out of view.
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    list->setContentSize({320, 1200});
    showView(list);
    std::vector<std::string> tapped;
    for (const auto& [name, y] : {std::pair<std::string, double>{"far", 900}, {"near", 100}}) {
        auto b = std::make_shared<Button>(Rect{10, y, 80, 40});
        b->setTitle("赞");
        b->setAccessibilityIdentifier("like");
        b->addAction([&tapped, name = name](Control&) { tapped.push_back(name); }, ControlEvent::TouchUpInside);
        list->addSubview(b);
    }
    EXPECT_TRUE(driver_.tap(std::string("赞")));
    EXPECT_TRUE(driver_.tapId("like"));
    EXPECT_EQ(tapped, (std::vector<std::string>{"near", "near"}));
}

TEST_F(BarsAndScrollingTest, NavigationBarPlacesItemsFromTheEdgesAndAReplacedBackItemCallsItsOwnAction) {
    auto root = std::make_shared<BarTarget>();
    auto nav = std::make_shared<NavigationController>(root);
    show(nav);
    auto detail = std::make_shared<BarTarget>();
    auto more = std::make_shared<Button>(Rect{0, 0, 30, 30});
    auto divider = std::make_shared<View>(Rect{0, 0, 1, 20});
    detail->navigationItem().setRightBarButtonItems({BarButtonItem::withCustomView(more), BarButtonItem::withCustomView(divider)});
    detail->navigationItem().setLeftBarButtonItem(
        BarButtonItem::withTitle("返回", BarButtonItemStyle::Plain, detail.get(), &BarTarget::back));
    nav->pushViewController(detail, false);
    driver_.settle();
    // The first right item sits at the right edge, the next one to its left.
    EXPECT_EQ(more->frame().maxX(), 320 - NavigationBar::kEdgeMargin);
    EXPECT_EQ(divider->frame().maxX(), more->frame().minX() - NavigationBar::kItemSpacing);
    EXPECT_EQ(driver_.findById("navigationBackButton"), nullptr);
    ASSERT_TRUE(driver_.tap("返回"));
    EXPECT_EQ(detail->backs, 1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Bar tint and translucency belong to the shared bar and stay for later screens.
    nav->navigationBar()->setBarTintColor(Color::rgb255(253, 100, 36));
    nav->popViewController(false);
    nav->pushViewController(std::make_shared<BarTarget>(), false);
    EXPECT_EQ(nav->navigationBar()->barTintColor(), Color::rgb255(253, 100, 36));
}

class Tabs : public TabBarControllerDelegate {
public:
    bool allow = true;
    std::vector<std::string> asked;
    bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController& vc) override {
        asked.push_back(vc.title());
        return allow;
    }
};

TEST_F(BarsAndScrollingTest, TabTapsAskTheDelegateAndBadgesAreObservable) {
    auto messages = std::make_shared<ViewController>();
    messages->setTitle("萨罗信");
    auto me = std::make_shared<ViewController>();
    me->setTitle("我");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({messages, me});
    auto delegate = std::make_shared<Tabs>();
    tabs->setDelegate(delegate);
    show(tabs);
    std::vector<std::string> changes;
    auto token = messages->tabBarItem()->observe([&](const std::string& key) { changes.push_back(key); });
    messages->tabBarItem()->setBadgeValue("3");
    EXPECT_EQ(changes, (std::vector<std::string>{"badgeValue"}));
    EXPECT_TRUE(driver_.isShowing("3"));
    delegate->allow = false;
    ASSERT_TRUE(driver_.tap("我"));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    delegate->allow = true;
    ASSERT_TRUE(driver_.tap("我"));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"我", "我"}));
    // A program switch asks nobody.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(delegate->asked.size(), 2u);
    messages->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_FALSE(driver_.isShowing("3"));
}

}  // namespace
