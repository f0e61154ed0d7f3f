/*
 * Turns finger moves, wheel turns and direct calls into a new bounds origin, then reports it
 * through notifyScroll(). A finger's path runs from touchesBegan() through beginDrag() and
 * dragTo() to endDrag(), which picks a resting target and hands over to decelerateStep(), a step
 * that schedules its own successor on the main loop. motionSerial_ ties this together: a new
 * motion raises it, and a scheduled callback carrying an older number does nothing. Content at
 * rest is kept in range by keepOffsetInRange(), which stays out of the way of a finger or a
 * deceleration.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
double scrollClockSeconds() {
    // Without a main loop time stands still at 0; decelerateStep() then finishes in a single step.
    auto* loop = RunLoop::mainIfAny();
    return loop ? toSeconds(loop->now().time_since_epoch()) : 0;
}
}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(Size s) {
    const bool changed = s != contentSize_;
    contentSize_ = s;
    setNeedsDisplay();
    if (!changed) return;
    // Observers go before the range check, so an inset they change here already counts in it.
    tellObservers(&ScrollViewObserver::scrollViewDidChangeContentSize);
    keepOffsetInRange();
}

void ScrollView::addObserver(WeakRef<ScrollViewObserver> observer) { observers_.push_back(std::move(observer)); }

void ScrollView::tellObservers(void (ScrollViewObserver::*call)(ScrollView&)) {
    if (observers_.empty()) return;
    std::erase_if(observers_, [](const WeakRef<ScrollViewObserver>& o) { return !o.lock(); });
    // An observer may add another while it is told.
    const auto current = observers_;
    for (const auto& o : current) {
        // Locked again for each call, since one observer may release another during the round.
        if (auto observer = o.lock()) ((*observer).*call)(*this);
    }
}

void ScrollView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // The range depends on the bounds' size, so the check has to follow the new frame.
    keepOffsetInRange();
}

// For example, content 1000 high in a 500 high view rests at 500 at most; cut to 700 high, its
// limit is 200 and the offset moves from 500 to 200.
void ScrollView::keepOffsetInRange() {
    if (tracking_ || dragging_ || decelerating_) return;
    const Rect b = bounds();
    const Point in = clamp(b.origin);
    if (in == b.origin) return;
    setBounds({in, b.size});
    notifyScroll();
}

void ScrollView::setContentInset(const EdgeInsets& i) {
    // The offset is not moved here; the new inset counts from the next clamp() on.
    contentInset_ = i;
    setNeedsLayout();
}

void ScrollView::notifyScroll() {
    contentOffsetDidChange();
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
    tellObservers(&ScrollViewObserver::scrollViewDidScroll);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Raised even if the offset stays the same: this stops a running deceleration and silences the
    // end report of an earlier animation. The offset is taken as given, without clamping.
    ++motionSerial_;
    decelerating_ = false;
    if (dragging_) {
        // Moved under the finger (a list that grew, say): the drag goes on from here.
        touchStart_ = lastMove_;
        // Both starting points must move together. Say a drag went 50 points from 100 to 150 and
        // the offset is then set to 400: 5 more points give 405, where the old touch start would
        // give 455.
        offsetStart_ = offset;
    }
    Rect b = bounds();
    bool changed = b.origin != offset;
    if (changed) {
        setBounds({offset, b.size});
        notifyScroll();
    }
    if (animated) {
        std::uint64_t serial = motionSerial_;
        std::weak_ptr<Responder> weak = weak_from_this();
        if (auto* loop = RunLoop::mainIfAny())
            loop->schedule(seconds(kScrollAnimationDuration), [weak, serial] {
                // The weak reference lets the view go before the 0.3 s are over; the serial drops
                // the report if another motion began meanwhile.
                auto self = std::dynamic_pointer_cast<ScrollView>(weak.lock());
                if (!self || self->motionSerial_ != serial) return;
                if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
            });
    }
}

void ScrollView::shiftContentOffset(Point delta) {
    if (delta.x == 0 && delta.y == 0) return;
    const Rect b = bounds();
    setBounds(Rect(Point{b.x() + delta.x, b.y() + delta.y}, b.size));
    // Both are adjusted whatever the state: touchesBegan() and endDrag() set them anew before they
    // are next used. A drag begun at 150 goes on from 230 after 80 points are added above.
    offsetStart_ = {offsetStart_.x + delta.x, offsetStart_.y + delta.y};
    decelerationShift_ = {decelerationShift_.x + delta.x, decelerationShift_.y + delta.y};
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    Size s = bounds().size;
    Point mn = minimumContentOffset();
    // Content shorter than the view rests at the minimum: 300 high in 500 with a top inset of 64
    // gives max(-64, -200) = -64. This also keeps the lower limit from exceeding the upper, which
    // std::clamp requires.
    return {std::max(mn.x, contentSize_.width + contentInset_.right - s.width),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - s.height)};
}

Point ScrollView::clamp(Point p) const {
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

bool ScrollView::scrollsHorizontally() const {
    // Content that fits exactly does not scroll unless it always bounces.
    return bounceH_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
    return bounceV_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

Point ScrollView::rubberBand(Point p) const {
    Point c = clamp(p);
    // With a limit of 500, a finger asking for 540 gets 520, or 500 without bouncing.
    if (!bounces_) return c;
    // Past an edge the content follows the finger at half speed.
    return {c.x + (p.x - c.x) / 2, c.y + (p.y - c.y) / 2};
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (r.minX() < b.minX()) o.x = r.minX();
    else if (r.maxX() > b.maxX()) o.x = std::min(r.minX(), r.maxX() - b.width());
    if (r.minY() < b.minY()) o.y = r.minY();
    else if (r.maxY() > b.maxY()) o.y = std::min(r.minY(), r.maxY() - b.height());
    o = clamp(o);
    if (o != b.origin) setContentOffset(o, animated);
}

void ScrollView::scrollToTop() {
    if (!scrollsToTop_) return;
    if (auto d = delegate_.lock(); d && !d->scrollViewShouldScrollToTop(*this)) return;
    setContentOffset({contentOffset().x, -contentInset_.top}, true);
    // Told at once, as the offset is already set, without waiting for the animation's end report.
    // The delegate is locked anew because the scroll callbacks may have replaced it.
    if (auto d = delegate_.lock()) d->scrollViewDidScrollToTop(*this);
}

void ScrollView::setZoomScale(double scale, bool) {
    // Both limits start at 1, so a call has no effect until one of them is widened.
    scale = std::clamp(scale, minZoom_, maxZoom_);
    if (scale == zoomScale_) return;
    auto d = delegate_.lock();
    std::shared_ptr<View> zoomed = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (zoomed) {
        zoomed->setTransform(AffineTransform::scale(scale, scale));
        // The frame is read after the transform so that the content size covers the scaled view.
        // Callbacks from setContentSize() still see the old zoomScale().
        Rect f = zoomed->frame();
        setContentSize({f.maxX(), f.maxY()});
    }
    zoomScale_ = scale;
    if (d) d->scrollViewDidZoom(*this);
}

// Dragging -----------------------------------------------------------------------------------

void ScrollView::beginDrag() {
    // Stale deceleration steps and animation reports are cut off before the delegate hears of the
    // drag.
    ++motionSerial_;
    decelerating_ = false;
    dragging_ = true;
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point offset) {
    if (!scrollsHorizontally()) offset.x = contentOffset().x;
    if (!scrollsVertically()) offset.y = contentOffset().y;
    offset = rubberBand(offset);
    // A move that changes nothing, such as one along a locked axis, is not reported.
    if (offset == contentOffset()) return;
    setBounds({offset, bounds().size});
    notifyScroll();
}

void ScrollView::endDrag(Point velocity) {
    // Observers go first, so that what they change (a footer's inset) holds where the content
    // comes to rest.
    tellObservers(&ScrollViewObserver::scrollViewDidEndDragging);
    Point offset = contentOffset();
    Point target = offset;
    if (paging_) {
        Size page = bounds().size;
        auto snap = [](double value, double pageSize, double v) {
            if (pageSize <= 0) return value;
            double index = value / pageSize;
            // With pages of 320, an offset of 330 has index 1.03: a forward flick goes to 640, a
            // backward one or a release at rest to 320. The 1e-9 keeps rounding noise on an exact
            // page from counting as a further page.
            double p = v > 0 ? std::ceil(index - 1e-9) : v < 0 ? std::floor(index + 1e-9) : std::round(index);
            return p * pageSize;
        };
        target = {snap(offset.x, page.width, velocity.x), snap(offset.y, page.height, velocity.y)};
    } else {
        // Sums a speed that shrinks by the rate each millisecond: r / (1 - r) is 499 for 0.998, so
        // 1 point per millisecond carries 499 points. The rate must stay below 1.
        double k = decelerationRate_ / (1 - decelerationRate_);
        target = {offset.x + velocity.x * k, offset.y + velocity.y * k};
    }
    target = clamp(target);
    if (!scrollsHorizontally()) target.x = offset.x;
    if (!scrollsVertically()) target.y = offset.y;
    auto d = delegate_.lock();
    // The delegate may rewrite the target, which is then used without another clamp. isDragging()
    // is still true during this call and false in the next.
    if (d) d->scrollViewWillEndDragging(*this, velocity, target);
    dragging_ = false;
    tracking_ = false;
    // Content released past its edge has a clamped target that differs from the offset, so it
    // eases back even at zero velocity.
    bool decelerate = target != offset;
    if (d) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (d) d->scrollViewWillBeginDecelerating(*this);
    // A flick slows down as the deceleration rate says, until it creeps; a page, or content
    // let go past its edge, eases into place.
    const double speed = std::max(std::abs(velocity.x), std::abs(velocity.y));
    const bool momentum = !paging_ && speed > kCreepSpeed;
    Deceleration run;
    run.from = offset;
    run.to = target;
    run.rate = decelerationRate_;
    run.momentum = momentum;
    // The time for the speed to fall to the creep speed: from 1 point per millisecond, ln(0.02) /
    // ln(0.998) is about 1954 ms, or 1.95 s. From 4 it would be 2.65 s and is cut to 2.5.
    run.duration = momentum ? std::clamp(std::log(kCreepSpeed / speed) / std::log(decelerationRate_) / 1000,
                                         kScrollAnimationDuration, kLongestDeceleration)
                            : kScrollAnimationDuration;
    run.serial = ++motionSerial_;
    run.start = scrollClockSeconds();
    // The way is measured from the current offset, so earlier shifts must not count.
    decelerationShift_ = {};
    decelerateStep(run);
}

double ScrollView::Deceleration::progress(double elapsed) const {
    if (elapsed >= duration || duration <= 0) return 1;
    if (momentum) {
        // Speed falls by `rate` every millisecond: the share of the way covered by now.
        return (1 - std::pow(rate, elapsed * 1000)) / (1 - std::pow(rate, duration * 1000));
    }
    const double left = 1 - elapsed / duration;
    // A cubic ease-out: half the time covers 87.5% of the way.
    return 1 - left * left * left;
}

void ScrollView::decelerateStep(const Deceleration& run) {
    if (motionSerial_ != run.serial) return;
    auto* loop = RunLoop::mainIfAny();
    // Without a loop the whole duration counts as elapsed, so the run ends below and never reaches
    // the scheduling that needs the loop.
    const double elapsed = loop ? scrollClockSeconds() - run.start : run.duration;
    const double p = run.progress(elapsed);
    // The way runs on from where the content moved to under it since the motion began.
    const Point shift = decelerationShift_;
    // The last step takes the target itself, free of rounding from the interpolation.
    const Point at = p >= 1 ? Point{run.to.x + shift.x, run.to.y + shift.y}
                            : Point{run.from.x + shift.x + (run.to.x - run.from.x) * p,
                                    run.from.y + shift.y + (run.to.y - run.from.y) * p};
    if (at != contentOffset()) {
        setBounds({at, bounds().size});
        notifyScroll();
        // Whoever heard may have stopped or restarted the motion.
        if (motionSerial_ != run.serial) return;
    }
    if (p >= 1) {
        // Cleared before the delegate hears, so it sees the view at rest; the redraw removes the
        // indicators.
        decelerating_ = false;
        setNeedsDisplay();
        if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
        return;
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    loop->schedule(seconds(kFrameInterval), [weak, run] {
        if (auto self = std::dynamic_pointer_cast<ScrollView>(weak.lock())) self->decelerateStep(run);
    });
}

bool ScrollView::scrollWithWheel(Point movement) {
    if (!scrollEnabled_ || tracking_ || dragging_) return false;
    Point along = convertMovementFromWindow(movement);
    if (!scrollsHorizontally()) along.x = 0;
    if (!scrollsVertically()) along.y = 0;
    const Point offset = contentOffset();
    // The offset runs against the finger: a movement of -30 raises it by 30.
    Point target{offset.x - along.x, offset.y - along.y};
    if (paging_) {
        // A notch turns one page.
        const Size page = bounds().size;
        auto turn = [](double value, double pageSize, double by) {
            if (pageSize <= 0 || by == 0) return value;
            // Counts from the nearest page, so 330 with pages of 320 turns forward to 640. An axis
            // without movement keeps its value.
            const double index = std::round(value / pageSize);
            return (index + (by > 0 ? 1 : -1)) * pageSize;
        };
        target = {turn(offset.x, page.width, -along.x), turn(offset.y, page.height, -along.y)};
    }
    target = clamp(target);
    if (target == offset) return false;
    setContentOffset(target, paging_);
    return true;
}

void ScrollView::simulateDrag(Point translation, Point velocity) {
    if (!scrollEnabled_) return;
    // Takes the real drag path with its callbacks, but skips the 10-point threshold and window
    // conversion; endDrag() clears the flag.
    tracking_ = true;
    beginDrag();
    Point start = contentOffset();
    dragTo({start.x - translation.x, start.y - translation.y});
    endDrag(velocity);
}

void ScrollView::touchesBegan(const Touches& touches, const Event&) {
    if (touches.empty()) return;
    // Set before any drag exists, so a finger merely resting on the view already holds off
    // keepOffsetInRange().
    tracking_ = true;
    touchStart_ = lastMove_ = touches.front()->windowLocation;
    lastMoveTime_ = scrollClockSeconds();
    offsetStart_ = contentOffset();
    velocity_ = {};
    if (decelerating_) {
        // A finger on a moving list stops it where it is.
        ++motionSerial_;
        decelerating_ = false;
    }
}

void ScrollView::touchesMoved(const Touches& touches, const Event&) {
    if (touches.empty() || !scrollEnabled_) return;
    Point p = touches.front()->windowLocation;
    double now = scrollClockSeconds();
    double dt = (now - lastMoveTime_) * 1000;
    // The finger's travel as the content feels it: a view turned or scaled by a transform
    // scrolls along its own axes, not the screen's.
    // Moves that arrive at one instant count as one step over the time since the last.
    if (dt > 0) {
        const Point step = convertMovementFromWindow({p.x - lastMove_.x, p.y - lastMove_.y});
        // Negated to give content direction, in points per millisecond: 12 points up in 16 ms is
        // +0.75.
        velocity_ = {-step.x / dt, -step.y / dt};
        lastMove_ = p;
        lastMoveTime_ = now;
    }
    // Measured from the start of the touch, not added to the current offset, so rubber-banding is
    // not applied on top of itself.
    const Point delta = convertMovementFromWindow({p.x - touchStart_.x, p.y - touchStart_.y});
    if (!dragging_) {
        // Less than 10 points may still be a tap. Once past that, the whole travel counts, these
        // first points included.
        if (std::hypot(delta.x, delta.y) < 10) return;
        beginDrag();
    }
    dragTo({offsetStart_.x - delta.x, offsetStart_.y - delta.y});
}

void ScrollView::touchesEnded(const Touches&, const Event&) {
    tracking_ = false;
    // A finger that rested before it lifted lets the content go at rest.
    if (scrollClockSeconds() - lastMoveTime_ > kRestBeforeLift) velocity_ = {};
    if (dragging_) endDrag(velocity_);
}

void ScrollView::touchesCancelled(const Touches&, const Event&) {
    tracking_ = false;
    // Ending at zero velocity still brings content back from past an edge, or to the nearest page.
    if (dragging_) endDrag({});
}

void ScrollView::drawRect(GraphicsContext& ctx, const Rect&) {
    // Scroll indicators while the content moves.
    if (!(dragging_ || decelerating_)) return;
    // Drawing uses content coordinates, so the bars are offset by the bounds origin to stay with
    // the visible part.
    Rect b = bounds();
    Color c = Color::grey(0, 0.35);
    if (showsV_ && contentSize_.height > b.height()) {
        double h = std::max(20.0, b.height() * b.height() / contentSize_.height);
        // A 500 high view of 2000 high content gets a 125 high bar; at offset 750, halfway, it
        // sits 187.5 below the visible top. The clamp keeps it in view during a bounce.
        double y = b.y() + (b.height() - h) * std::clamp(b.y() / std::max(1.0, contentSize_.height - b.height()), 0.0, 1.0);
        ctx.fill(Path::roundedRect({b.maxX() - 3.5, y, 2.5, h}, 1.25), c);
    }
    if (showsH_ && contentSize_.width > b.width()) {
        double w = std::max(20.0, b.width() * b.width() / contentSize_.width);
        double x = b.x() + (b.width() - w) * std::clamp(b.x() / std::max(1.0, contentSize_.width - b.width()), 0.0, 1.0);
        ctx.fill(Path::roundedRect({x, b.maxY() - 3.5, w, 2.5}, 1.25), c);
    }
}

std::string ScrollView::debugDetails() const {
    return " offset=" + toString(contentOffset()) + " content=" + toString(contentSize_);
}

}  // namespace platform::ui
