/*
 * Sends simulated touches into a view tree and checks who ends up with them: a gesture recognizer,
 * a control, or the view's own touch methods. Callbacks append words to one list and the root view
 * logs raw touches in another, so comparing the two shows who took a touch and what the others saw
 * of it. SetUp shows a new root for each test, and the test adds its own subviews and recognizers
 * to it before the driver acts.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextView.h"

#include <numbers>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiDriver;
using platform::testing::UiTest;

namespace {

// A screen's view that records the touches that reach it through the responder chain.
class TouchLog : public View {
public:
    using View::View;
    // Phases in order of arrival. The list grows over successive touches until a test clears it,
    // and moves are not logged.
    std::vector<std::string> touches;
    void touchesBegan(const Touches&, const Event&) override { touches.push_back("began"); }
    void touchesEnded(const Touches&, const Event&) override { touches.push_back("ended"); }
    void touchesCancelled(const Touches&, const Event&) override { touches.push_back("cancelled"); }
};

// Vetoes a recognizer whose touch lies in the panel. The location is taken in the recognizer's own
// view, so the panel must be given in that view's coordinates.
class Refuser : public GestureRecognizerDelegate {
public:
    Rect panel;
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override { return !panel.contains(g.locationInView(g.view())); }
};

class GestureTest : public UiTest {
protected:
    void SetUp() override {
        root_ = std::make_shared<TouchLog>(Rect{0, 0, 320, 568});
        showView(root_);
    }
    std::shared_ptr<TouchLog> root_;
    // What the callbacks report, in firing order. It is not cleared between steps, so later
    // expectations repeat the earlier entries.
    std::vector<std::string> fired_;
};

TEST_F(GestureTest, TouchesNoControlTakesReachTheViewThroughTheChain) {
    auto label = std::make_shared<View>(Rect{10, 10, 100, 20});
    // The two views reach the root by different ways: this one is passed over when the touched
    // view is looked for, while the plain one is hit and hands its touches up the chain. Both must
    // leave the same log.
    label->setUserInteractionEnabled(false);
    auto plain = std::make_shared<View>(Rect{10, 100, 100, 100});
    root_->addSubview(label);
    root_->addSubview(plain);
    driver_.tap(label.get());
    driver_.tap(plain.get());
    EXPECT_EQ(root_->touches, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(GestureTest, ARecognisedTapCancelsTheViewsTouchesButAButtonOrAnEditableTextViewKeepsItsTap) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([&](GestureRecognizer&) { fired_.push_back("tap"); });
    root_->addGestureRecognizer(tap);
    auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
    button->addAction([&](Control&) { fired_.push_back("button"); }, ControlEvent::TouchUpInside);
    root_->addSubview(button);

    // Outside the button, so only the recognizer and the root compete for this touch.
    driver_.tapAt({10, 300});
    EXPECT_EQ(fired_, (std::vector<std::string>{"tap"}));
    // The root had already seen the touch begin when the tap was recognised, so it is told of a
    // cancel instead of an end.
    EXPECT_EQ(root_->touches, (std::vector<std::string>{"began", "cancelled"}));
    driver_.tap(button.get());
    EXPECT_EQ(fired_, (std::vector<std::string>{"tap", "button"}));

    // So does a text view a tap starts editing (a feedback box on a form whose tap puts the
    // keyboard away); one that cannot be edited leaves the tap to the recognizer.
    auto editable = std::make_shared<TextView>(Rect{10, 150, 300, 60});
    auto readOnly = std::make_shared<TextView>(Rect{10, 230, 300, 60});
    readOnly->setEditable(false);
    root_->addSubview(editable);
    root_->addSubview(readOnly);
    ASSERT_TRUE(driver_.tap(editable.get()));
    EXPECT_TRUE(editable->isFirstResponder());
    EXPECT_EQ(fired_, (std::vector<std::string>{"tap", "button"}));
    ASSERT_TRUE(driver_.tap(readOnly.get()));
    EXPECT_EQ(fired_, (std::vector<std::string>{"tap", "button", "tap"}));
}

TEST_F(GestureTest, DelegateCanRefuseByLocationAndDelaysTouchesBeganHoldsThemBack) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    auto refuser = std::make_shared<Refuser>();
    refuser->panel = {0, 300, 320, 268};
    tap->setDelegate(refuser);
    // Holds the beginning back from the view until the recognizer has decided. After a refusal the
    // view still gets the whole touch; after a recognised tap it gets nothing, not even a cancel.
    tap->setDelaysTouchesBegan(true);
    tap->addAction([&](GestureRecognizer&) { fired_.push_back("close"); });
    root_->addGestureRecognizer(tap);
    driver_.tapAt({100, 400});   // inside the panel: the recognizer refuses
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(root_->touches, (std::vector<std::string>{"began", "ended"}));
    root_->touches.clear();
    driver_.tapAt({100, 100});
    EXPECT_EQ(fired_, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(root_->touches.empty());
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirection) {
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeGestureRecognizer::Right);
    swipe->addAction([&](GestureRecognizer& g) {
        // Counts a swipe once, at its end, whatever other states the action might be called for.
        if (g.state() == GestureState::Ended) fired_.push_back("back");
    });
    root_->addGestureRecognizer(swipe);
    driver_.swipe(root_.get(), UiDriver::Direction::Left);
    EXPECT_TRUE(fired_.empty());
    driver_.swipe(root_.get(), UiDriver::Direction::Right);
    EXPECT_EQ(fired_, (std::vector<std::string>{"back"}));
}

TEST_F(GestureTest, LongPressBeginsOnTheClock) {
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addAction([&](GestureRecognizer& g) {
        // An unexpected state becomes "other", which makes the exact comparison below fail instead
        // of passing unnoticed.
        fired_.push_back(g.state() == GestureState::Began ? "began" : g.state() == GestureState::Ended ? "ended" : "other");
    });
    root_->addGestureRecognizer(press);
    // The recognizer keeps its default duration, and the two presses lie on either side of it: 0.3
    // seconds is too short, 0.6 is enough.
    driver_.longPress(root_.get(), 0.3);
    EXPECT_TRUE(fired_.empty());
    driver_.longPress(root_.get(), 0.6);
    EXPECT_EQ(fired_, (std::vector<std::string>{"began", "ended"}));
}

// Translation and velocity along the view's own axes: a view turned a quarter turn feels a
// stroke to the left as one up its length.
TEST_F(GestureTest, PanReportsTranslationAlongTheViewsOwnAxes) {
    auto turned = std::make_shared<View>(Rect{60, 200, 200, 100});
    turned->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    root_->addSubview(turned);
    // The recognizer sits on the root; the turned view serves only as a coordinate space to
    // convert into.
    auto pan = std::make_shared<PanGestureRecognizer>();
    // Overwritten at every callback, so after a drag they hold its last report.
    Point inWindow, inView, speed;
    pan->addAction([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        inWindow = p.translationInView(nullptr);
        inView = p.translationInView(turned.get());
        speed = p.velocityInView(turned.get());
    });
    root_->addGestureRecognizer(pan);
    driver_.drag(root_.get(), {0, 80});
    EXPECT_EQ(inWindow, (Point{0, 80}));
    driver_.drag(root_.get(), {-80, 0}, 0.1);
    // The second drag counts from zero: the 80 points down of the first are not carried over.
    EXPECT_EQ(inWindow, (Point{-80, 0}));
    // Turned by minus a quarter, the view's y axis points along the window's x, so (-80, 0)
    // becomes (0, -80). The sine and cosine are not exact, hence the tolerance.
    EXPECT_NEAR(inView.x, 0, 1e-9);
    EXPECT_NEAR(inView.y, -80, 1e-9);
    EXPECT_NEAR(speed.y, -800, 1e-6);   // 8 points a hundredth of a second
    pan->setTranslation({0, 0}, turned.get());
    EXPECT_NEAR(pan->translationInView(nullptr).x, 0, 1e-9);
}

TEST_F(GestureTest, FullScreenCoverSwallowsEveryTap) {
    auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
    button->addAction([&](Control&) { fired_.push_back("button"); }, ControlEvent::TouchUpInside);
    root_->addSubview(button);
    auto cover = std::make_shared<View>(Rect{0, 0, 320, 568});
    cover->setBackgroundColor(Color::clear());
    // Added after the button, so it lies on top. Its clear background does not let touches
    // through, and the tap aimed at the button reports false.
    root_->addSubview(cover);
    EXPECT_FALSE(driver_.tap(button.get()));
    EXPECT_TRUE(fired_.empty());
}

}  // namespace
