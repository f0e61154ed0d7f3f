/*
 * Turns a stream of touches into gesture states and sends the actions bound to them. Touch
 * handlers record the start and latest touch, measure movement in window coordinates, and hand
 * each decision to setState, which consults the delegate, tells the application and then calls the
 * actions. Tap and swipe go straight from possible to ended; long press and pan pass through began
 * and changed. A recognizer that has ended, failed or been cancelled needs reset() before it can
 * recognise again.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void GestureRecognizer::removeTarget(const void* target) {
    // A null target removes every action; otherwise only the actions bound to that pointer go.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const auto& a) { return !target || a.target == target; }),
                   actions_.end());
}

Point GestureRecognizer::locationInView(const View* view) const { return last_.locationInView(view); }

void GestureRecognizer::touchBegan(const Touch& t) {
    start_ = last_ = t;
    tracking_ = true;
}
void GestureRecognizer::touchMoved(const Touch& t) { last_ = t; }
void GestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    tracking_ = false;
    // A gesture not recognised by the time the finger lifts has failed. Subclasses that recognise
    // on lift replace this method, since calling it first would fail them.
    if (state_ == GestureState::Possible) setState(GestureState::Failed);
}
void GestureRecognizer::touchCancelled(const Touch& t) {
    last_ = t;
    tracking_ = false;
    // Only a gesture already under way reports a cancellation to its actions; one still possible
    // fails silently.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    tracking_ = false;
}

void GestureRecognizer::setState(GestureState s) {
    // Recognition starts once per gesture: at began for continuous gestures, or at ended for
    // discrete ones. An ended that follows began or changed doesn't ask the delegate again.
    bool starting = state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended);
    if (starting) {
        if (auto d = delegate_.lock(); d && !d->gestureRecognizerShouldBegin(*this)) {
            // A refusal writes the state directly, so neither the application nor the actions hear
            // of it.
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = s;
    // Holds a reference so that an action may drop the last outside owner without destroying this
    // object mid-call. It requires the recognizer to be owned by a shared_ptr.
    auto self = shared_from_this();
    if (starting) Application::shared().gestureRecognized(this);
    if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended ||
        s == GestureState::Cancelled) {
        // Iterates over a copy because an action may add or remove targets, which would invalidate
        // iterators into actions_.
        auto actions = actions_;
        for (const auto& a : actions) a.invoke(*this);
    }
}

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void TapGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    // Failing during the move means a finger that strays over 10 points and comes back is still no
    // tap.
    if (state() == GestureState::Possible && distance(t.windowLocation, start_.windowLocation) > 10)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    tracking_ = false;
    if (state() != GestureState::Possible) return;
    // With two taps required, a touch whose tapCount is 1 fails and one whose tapCount is 2
    // succeeds. Higher counts than required also pass.
    if (distance(t.windowLocation, start_.windowLocation) > 10 || t.tapCount < taps_) {
        setState(GestureState::Failed);
        return;
    }
    setState(GestureState::Ended);
}

bool SwipeGestureRecognizer::check(const Touch& t) {
    double dx = t.windowLocation.x - start_.windowLocation.x;
    double dy = t.windowLocation.y - start_.windowLocation.y;
    const double threshold = 30;
    bool ok = false;
    // The dominant axis decides: a move of (40, 10) counts as Right, (-35, 20) as Left. An exact
    // diagonal such as (30, 30) matches neither axis because both comparisons are strict.
    if (std::abs(dx) >= threshold && std::abs(dx) > std::abs(dy)) ok = (dx > 0 && (direction_ & Right)) || (dx < 0 && (direction_ & Left));
    if (std::abs(dy) >= threshold && std::abs(dy) > std::abs(dx)) ok = ok || (dy > 0 && (direction_ & Down)) || (dy < 0 && (direction_ & Up));
    return ok;
}

void SwipeGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    if (state() == GestureState::Possible && check(t)) setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    tracking_ = false;
    if (state() != GestureState::Possible) return;
    // The lift position gets a last check, so a stroke that crosses the threshold only at its end
    // still counts.
    setState(check(t) ? GestureState::Ended : GestureState::Failed);
}

void LongPressGestureRecognizer::touchBegan(const Touch& t) {
    GestureRecognizer::touchBegan(t);
    // Each press takes a new serial, which lets a timer left over from an earlier press recognise
    // that it is stale.
    std::uint64_t serial = ++pressSerial_;
    // The timer holds only a weak reference, so a pending press doesn't keep the recognizer alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(minimum_), [weak, serial] {
            auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
            if (!self || self->pressSerial_ != serial || !self->tracking_) return;
            if (self->state() == GestureState::Possible) self->setState(GestureState::Began);
        });
}

void LongPressGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    if (state() == GestureState::Possible) {
        // Movement counts against the limit only while waiting; once the press has begun, the
        // finger may travel any distance.
        if (distance(t.windowLocation, start_.windowLocation) > allowable_) setState(GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    tracking_ = false;
    // Invalidates the pending timer, so a quick touch followed by another can't begin early on the
    // first one's schedule.
    ++pressSerial_;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchCancelled(const Touch& t) {
    ++pressSerial_;
    GestureRecognizer::touchCancelled(t);
}

void LongPressGestureRecognizer::reset() {
    ++pressSerial_;
    GestureRecognizer::reset();
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    // Travel is measured in the window and then converted as a movement, not as a position.
    const Point travel{last_.windowLocation.x - origin_.x, last_.windowLocation.y - origin_.y};
    return view ? view->convertMovementFromWindow(travel) : travel;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    const Point travel = view ? view->convertMovementToWindow(translation) : translation;
    // Moves the origin back from the current finger position: at window x 150, a translation of 20
    // along the window's axes puts the origin at 130, and later moves count from there.
    origin_ = {last_.windowLocation.x - travel.x, last_.windowLocation.y - travel.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return view ? view->convertMovementFromWindow(velocity_) : velocity_;
}

void PanGestureRecognizer::touchBegan(const Touch& t) {
    GestureRecognizer::touchBegan(t);
    origin_ = t.windowLocation;
    velocity_ = {};
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
    // Copied before the base method overwrites last_, since velocity needs both samples.
    Touch previous = last_;
    GestureRecognizer::touchMoved(t);
    double dt = t.timestamp - previous.timestamp;
    // Samples with no time between them keep the earlier velocity and avoid a division by zero. A
    // move of 5 points in 0.01 s gives 500 points per second.
    if (dt > 0)
        velocity_ = {(t.windowLocation.x - previous.windowLocation.x) / dt, (t.windowLocation.y - previous.windowLocation.y) / dt};
    if (state() == GestureState::Possible) {
        // The threshold uses start_, not origin_, so setTranslation has no effect on when the pan
        // begins.
        if (distance(t.windowLocation, start_.windowLocation) > 10) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
    // Velocity is left alone here, so actions for the ended state read the speed of the last move.
    last_ = t;
    tracking_ = false;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

}  // namespace platform::ui
