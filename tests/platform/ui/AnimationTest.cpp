/*
 * Checks when animations end and what their completions are told, for block-based, named and layer
 * animations and for transitions. Time is under the test's control: advance() moves the clock,
 * while runUntilIdle() only lets work already due on the main loop run. The difference between the
 * two shows whether an ending needs its duration to pass or comes at the next turn. Callbacks
 * append to a list, so the checks cover their order as well as the finished flag.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class AnimationTest : public UiTest {
protected:
    void SetUp() override {
        view_ = std::make_shared<View>(Rect{0, 0, 100, 100});
        showView(view_);
    }
    std::shared_ptr<View> view_;
    std::vector<std::string> log_;
};

TEST_F(AnimationTest, EndStateIsSetAtOnceAndCompletionRunsOnTheClock) {
    View::animate(0.3, 0.1, AnimationOptions::CurveEaseIn, [&] {
        view_->setAlpha(0);
        view_->setFrame({0, 200, 100, 100});
    }, [&](bool finished) { log_.push_back(finished ? "finished" : "interrupted"); });
    EXPECT_EQ(view_->alpha(), 0);
    EXPECT_EQ(view_->frame().y(), 200);
    auto flying = Animator::shared().inFlight();
    // One call to animate makes one entry in flight, although its block changes both alpha and
    // frame.
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0].curve, AnimationCurve::EaseIn);
    // The delay counts before the duration: 0.1 + 0.3 puts the completion at 0.4 s, so nothing may
    // have run at 0.39.
    advance(0.39);
    EXPECT_TRUE(log_.empty());
    advance(0.01);
    EXPECT_EQ(log_, (std::vector<std::string>{"finished"}));
}

TEST_F(AnimationTest, ANewAnimationOfTheSamePropertyInterruptsTheOldOne) {
    View::animate(1.0, [&] { view_->setFrame({0, 30, 100, 100}); }, [&](bool f) { log_.push_back(f ? "first done" : "first cut"); });
    advance(0.5);
    View::animate(1.0, [&] { view_->setFrame({0, 0, 100, 100}); }, [&](bool f) { log_.push_back(f ? "second done" : "second cut"); });
    // The clock does not move here. The interrupted completion arrives on the loop at once, while
    // the second animation still has its full second to go.
    runUntilIdle();
    EXPECT_EQ(log_, (std::vector<std::string>{"first cut"}));
    advance(1.0);
    EXPECT_EQ(log_, (std::vector<std::string>{"first cut", "second done"}));
    // An animation of another property leaves a running one alone.
    View::animate(1.0, [&] { view_->setAlpha(0.5); }, [&](bool f) { log_.push_back(f ? "alpha done" : "alpha cut"); });
    View::animate(0.2, [&] { view_->setCenter({10, 10}); }, [&](bool f) { log_.push_back(f ? "move done" : "move cut"); });
    advance(1.0);
    // The move ends at 0.2 s and the alpha change at 1.0 s, so the alpha entry comes last. Had the
    // move cut it short, "alpha cut" would stand before "move done".
    EXPECT_EQ(log_.back(), "alpha done");
}

TEST_F(AnimationTest, LeavingTheWindowInterruptsAndNothingToAnimateCompletesNextTurn) {
    View::animate(2.0, [&] { view_->setAlpha(0.2); }, [&](bool f) { log_.push_back(f ? "done" : "cut"); });
    view_->removeFromSuperview();
    runUntilIdle();
    EXPECT_EQ(log_, (std::vector<std::string>{"cut"}));
    View::animate(5.0, [] {}, [&](bool f) { log_.push_back(f ? "empty done" : "empty cut"); });
    // No advance() is needed despite the 5 seconds asked for: with no property changed there is
    // nothing to wait for, and the completion still hears finished.
    runUntilIdle();
    EXPECT_EQ(log_.back(), "empty done");
}

TEST_F(AnimationTest, NamedAnimationsNestAndReportTheirStop) {
    std::vector<std::string> stops;
    auto stop = [&](const std::string& name, bool finished) { stops.push_back(name + (finished ? " yes" : " no")); };
    View::beginAnimations("exitApplication");
    View::setAnimationDuration(0.3);
    View::setAnimationDidStop(stop);
    view_->setAlpha(0);
    // Opens a second block inside the first. The duration and stop handler set from here on belong
    // to the inner one, and the alpha change above stays with the outer one. The first commit
    // closes the inner block, so the stops come at 0.3 s for the outer and 1.0 s for the inner.
    View::beginAnimations("ResizeView");
    View::setAnimationDuration(1.0);
    View::setAnimationDidStop(stop);
    view_->setFrame({0, 0, 10, 10});
    View::commitAnimations();
    View::commitAnimations();
    advance(0.3);
    EXPECT_EQ(stops, (std::vector<std::string>{"exitApplication yes"}));
    advance(0.7);
    EXPECT_EQ(stops, (std::vector<std::string>{"exitApplication yes", "ResizeView yes"}));
}

TEST_F(AnimationTest, TransitionCompletesAfterItsDurationEvenWithoutChanges) {
    // Unlike animate with an empty block, a transition runs its full second even though nothing
    // changes.
    View::transition(view_.get(), 1.0, AnimationOptions::TransitionFlipFromTop, [] {},
                     [&](bool f) { log_.push_back(f ? "flipped" : "cut"); });
    advance(0.9);
    EXPECT_TRUE(log_.empty());
    advance(0.1);
    EXPECT_EQ(log_, (std::vector<std::string>{"flipped"}));
}

TEST_F(AnimationTest, LayerAnimationStopsFinishedOrNot) {
    class Delegate : public AnimationDelegate {
    public:
        std::vector<std::string>* log;
        void animationDidStop(LayerAnimation& a, bool finished) override {
            log->push_back(a.keyPath + (finished ? " finished" : " stopped"));
        }
    };
    auto d = std::make_shared<Delegate>();
    d->log = &log_;
    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.duration = 1;
    // At one second a turn, this many repeats cannot run out within the 100.25 s the test lets
    // pass, so only removal from the window can end the spin.
    spin.repeatCount = 2147483648.0;
    spin.delegate = d;
    LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.delegate = d;   // zero duration: the default 0.25 s
    view_->layer()->addAnimation(spin, "spin");
    view_->layer()->addAnimation(fade, "fade");
    advance(0.25);
    EXPECT_EQ(log_, (std::vector<std::string>{"opacity finished"}));
    advance(100);
    EXPECT_EQ(log_.size(), 1u);
    // Removing the view ends what still runs, unfinished.
    view_->removeFromSuperview();
    runUntilIdle();
    EXPECT_EQ(log_.back(), "transform.rotation.z stopped");
}

TEST_F(AnimationTest, ACompletionMayHoldTheLastReferenceToTheViewsItAnimates) {
    // The completion is the only owner of a panel with a child, both animated, kept off screen.
    // Each way the animation ends drops the panel inside the animation machinery.
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"runs to its end", [&] { advance(1.0); }},
        {"is interrupted by a new animation", [] {}},
        {"is dropped by a reset", [] { Animator::shared().reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto panel = std::make_shared<View>(Rect{0, 0, 50, 50});
        auto child = std::make_shared<View>(Rect{0, 0, 10, 10});
        panel->addSubview(child);
        View* raw = panel.get();
        View* rawChild = child.get();
        // From here the panel is the child's only owner, and after panel.reset() below the
        // completion's held is the only pointer the test keeps to the panel. The animation block
        // uses raw pointers so that it adds no owner.
        child.reset();
        bool ran = false;
        View::animate(0.5, [raw, rawChild] {
            raw->setAlpha(0);
            rawChild->setFrame({5, 5, 10, 10});
        }, [&ran, held = panel](bool) mutable {
            ran = true;
            held.reset();
        });
        panel.reset();
        ASSERT_EQ(Animator::shared().inFlight().size(), 1u);
        // Done here and not in the case's end function because raw exists only inside this loop.
        // It is still valid at this point, as held has not been dropped yet.
        if (std::string(c.how) == "is interrupted by a new animation") {
            View::animate(0.5, [raw] { raw->setAlpha(1); });
        }
        c.end();
        runUntilIdle();
        // Lets the interrupting animation reach its end too, when the view it was started on may
        // already be gone.
        advance(1.0);
        // A reset may drop the completion without calling it, so only the other two endings
        // require that it ran.
        EXPECT_TRUE(ran || std::string(c.how) == "is dropped by a reset");
    }
}

}  // namespace
