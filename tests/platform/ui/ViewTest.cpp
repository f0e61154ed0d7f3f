/*
 * Checks the geometry and tree rules of views: frames under transforms, resizing with a parent,
 * hit testing, coordinate conversion, subview order and when layout runs. Geometry tests that need
 * no window work on loose views; hit testing, conversion to window coordinates and layout passes
 * first show a view in the test window. Layout is deferred to the main loop, so a test has to run
 * the loop before counting passes.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

std::shared_ptr<View> viewAt(double x, double y, double w, double h) { return std::make_shared<View>(Rect{x, y, w, h}); }

// Rotations go through sines and cosines, which leave tiny rounding errors, so sides are compared
// within a tolerance instead of exactly.
void expectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

class ViewTest : public UiTest {};

// A view class of this file's own.
class LocalPanel final : public View {};

}  // namespace

namespace viewtest {
// Lies in a named namespace that is not the platform's, so its qualifier must stay in the class
// name.
class NamedPanel final : public View {};
}  // namespace viewtest

namespace {

// A class name is what a scenario names a view by and what the sweep names a screen by: one word
// for a class of a file's own, the platform's without their namespace.
TEST_F(ViewTest, ClassNamesDropTheAnonymousAndThePlatformNamespaces) {
    EXPECT_EQ(std::make_shared<LocalPanel>()->className(), "LocalPanel");
    EXPECT_EQ(std::make_shared<View>()->className(), "View");
    EXPECT_EQ(std::make_shared<viewtest::NamedPanel>()->className(), "viewtest::NamedPanel");
}

TEST_F(ViewTest, FrameOfARotatedViewIsItsBoundingBoxAndSettingItResizesTheBounds) {
    // The centre is (60, 40). After the quarter turn the box is 40 wide and 100 high about it, so
    // its corner is at (60 - 20, 40 - 50) = (40, -10).
    auto v = viewAt(10, 20, 100, 40);
    v->setTransform(AffineTransform::rotation(-M_PI / 2));
    // A quarter turn about the centre swaps the box's sides.
    expectRectNear(v->frame(), {40, -10, 40, 100});
    EXPECT_EQ(v->bounds().size, (Size{100, 40}));
    // A frame set after the transform is the new bounding box.
    v->setFrame({0, 0, 30, 200});
    expectRectNear(v->frame(), {0, 0, 30, 200});
    // The bounds are measured before the turn, so the frame's height of 200 becomes their width
    // and its width of 30 their height.
    EXPECT_NEAR(v->bounds().width(), 200, 1e-9);
    EXPECT_NEAR(v->bounds().height(), 30, 1e-9);
}

TEST_F(ViewTest, AnchorPointZeroRotatesAboutTheTopLeftCorner) {
    auto v = viewAt(0, 0, 100, 50);
    v->layer()->setAnchorPoint({0, 0});
    // The position is where the anchor point sits in the superview. With both at zero the top left
    // corner is the pivot, and the turn swings the view's 100 points of width upward, to y -100.
    v->layer()->setPosition({0, 0});
    v->setTransform(AffineTransform::rotation(-M_PI / 2));
    expectRectNear(v->frame(), {0, -100, 50, 100});
    v->setFrame({0, 0, 50, 320});
    expectRectNear(v->frame(), {0, 0, 50, 320});
    EXPECT_NEAR(v->bounds().width(), 320, 1e-9);
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        const char* name;
        unsigned mask;
        Rect expected;
    };
    const Case cases[] = {
        {"fixed", Autoresizing::None, {10, 10, 80, 30}},
        {"flexible width", Autoresizing::FlexibleWidth, {10, 10, 180, 30}},
        {"flexible top margin keeps the bottom margin", Autoresizing::FlexibleTopMargin, {10, 110, 80, 30}},
        {"flexible height", Autoresizing::FlexibleHeight, {10, 10, 80, 130}},
        {"flexible left and right margins centre", Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin,
         {60, 10, 80, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = viewAt(0, 0, 100, 50);
        auto child = viewAt(10, 10, 80, 30);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The parent grows by 100 each way. A single flexible part takes the whole change, such as
        // width 80 to 180 or top margin 10 to 110; the two equal side margins take 50 each, moving
        // x from 10 to 60.
        parent->setFrame({0, 0, 200, 150});
        expectRectNear(child->frame(), c.expected);
    }
}

TEST_F(ViewTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    auto root = viewAt(0, 0, 320, 568);
    auto below = std::make_shared<Button>(Rect{0, 0, 100, 100});
    auto cover = viewAt(0, 0, 100, 100);
    root->addSubview(below);
    root->addSubview(cover);
    showView(root);

    // The cover was added last, so it lies on top, and a plain view takes the touch like a control
    // would.
    EXPECT_EQ(window_->hitTest({50, 50}, nullptr), cover.get());
    cover->setHidden(true);
    EXPECT_EQ(window_->hitTest({50, 50}, nullptr), below.get());
    // Each property is put back before the next is tried, so that a single cause explains each
    // result.
    cover->setHidden(false);
    // Not quite zero, yet low enough to count as transparent for touches.
    cover->setAlpha(0.005);
    EXPECT_EQ(window_->hitTest({50, 50}, nullptr), below.get());
    cover->setAlpha(1);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(window_->hitTest({50, 50}, nullptr), below.get());
    // A view without interaction also blocks its subviews.
    auto inner = std::make_shared<Button>(Rect{10, 10, 20, 20});
    cover->addSubview(inner);
    EXPECT_EQ(window_->hitTest({20, 20}, nullptr), below.get());
}

TEST_F(ViewTest, HitTestingFollowsTransformsAndIgnoresSubviewsOutsideTheBounds) {
    auto strip = viewAt(0, 100, 300, 40);
    auto target = std::make_shared<Button>(Rect{0, 0, 60, 40});
    strip->addSubview(target);
    auto outside = std::make_shared<Button>(Rect{0, 50, 60, 40});   // beyond the strip's bounds
    strip->addSubview(outside);
    showView(strip);

    // The strip rotated a quarter turn about (0, 0) of its bounds: the button now lies
    // above the strip's origin, from x 0 to 40 and y 40 to 100.
    strip->layer()->setAnchorPoint({0, 0});
    strip->layer()->setPosition({0, 100});
    strip->setTransform(AffineTransform::rotation(-M_PI / 2));
    EXPECT_EQ(window_->hitTest({20, 70}, nullptr), target.get());
    // This point and the next lie within the strip's frame before the turn, x 0 to 300 and y 100
    // to 140, but miss the turned strip.
    EXPECT_EQ(window_->hitTest({20, 110}, nullptr), window_.get());
    EXPECT_EQ(window_->hitTest({70, 120}, nullptr), window_.get());
    // A scaled view maps points back through the scale.
    strip->setTransform(AffineTransform::scale(2, 2));
    // The point maps to (110 / 2, (150 - 100) / 2) = (55, 25), inside the button's 60 by 40. The
    // next one maps to (65, 25), past the button but still on the strip.
    EXPECT_EQ(window_->hitTest({110, 150}, nullptr), target.get());
    EXPECT_EQ(window_->hitTest({130, 150}, nullptr), strip.get());
}

TEST_F(ViewTest, ConvertsRectanglesThroughScrollOffsetsAndTransforms) {
    auto outer = viewAt(10, 20, 200, 200);
    outer->setBounds({0, 50, 200, 200});   // scrolled by 50
    auto inner = viewAt(5, 60, 20, 20);
    outer->addSubview(inner);
    showView(outer);
    // A null view stands for the window. x is 10 + 5 = 15, and y is 20 + 60 - 50 = 30, as the
    // bounds origin is subtracted.
    expectRectNear(inner->convertRectToView(inner->bounds(), nullptr), {15, 30, 20, 20});
    EXPECT_EQ(inner->convertPointFromView({15, 30}, nullptr), (Point{0, 0}));
    inner->setTransform(AffineTransform::scale(2, 2));
    // Scaling works about the centre, which stays at (25, 40) while the sides double to 40, so the
    // corner moves to (5, 20).
    expectRectNear(inner->convertRectToView(inner->bounds(), nullptr), {5, 20, 40, 40});
}

TEST_F(ViewTest, SubviewOrderOperations) {
    auto p = viewAt(0, 0, 10, 10);
    auto a = viewAt(0, 0, 1, 1), b = viewAt(0, 0, 1, 1), c = viewAt(0, 0, 1, 1);
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    // Gives the tags from back to front, so the last digit is the frontmost view.
    auto order = [&] {
        std::string s;
        for (auto& v : p->subviews()) s += std::to_string(v->tag());
        return s;
    };
    p->addSubview(a);
    p->addSubview(b);
    p->insertSubviewBelow(c, a.get());
    EXPECT_EQ(order(), "312");
    p->bringSubviewToFront(c.get());
    EXPECT_EQ(order(), "123");
    p->sendSubviewToBack(b.get());
    EXPECT_EQ(order(), "213");
    // c is already a subview, so it is moved to the back and not added twice.
    p->insertSubview(c, 0);
    EXPECT_EQ(order(), "321");
    // Adding a view that already has a superview moves it; removing twice is harmless.
    auto other = viewAt(0, 0, 1, 1);
    other->addSubview(b);
    EXPECT_EQ(order(), "31");
    b->removeFromSuperview();
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(p->viewWithTag(1), a.get());
    EXPECT_EQ(p->viewWithTag(9), nullptr);
}

class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST_F(ViewTest, LayoutRequestsCoalesceIntoOnePassOnTheMainLoop) {
    auto v = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
    showView(v);
    // Showing the view may already have laid it out, so passes are counted from here.
    int before = v->layouts;
    v->setNeedsLayout();
    v->setNeedsLayout();
    // A change of size asks for layout too, making three requests that must end in one pass.
    v->setFrame({0, 0, 120, 100});
    EXPECT_EQ(v->layouts, before);
    loop_.runUntilIdle();
    EXPECT_EQ(v->layouts, before + 1);
    // Moving without resizing needs no layout.
    v->setFrame({10, 10, 120, 100});
    loop_.runUntilIdle();
    EXPECT_EQ(v->layouts, before + 1);
}

TEST_F(ViewTest, WindowReportsVisibleChangesThroughItsDirtyFlag) {
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    showView(label);
    // Cleared after showing, so that only the new text can set the flag again.
    window_->markClean();
    EXPECT_FALSE(window_->isDirty());
    label->setText("你好");
    EXPECT_TRUE(window_->isDirty());
}

}  // namespace
