#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform::ui {

class ScrollView;

// Hears a scroll view's movement: scrolling, dragging, deceleration and zooming.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // Velocity in points per millisecond (content direction); the target may be changed.
    virtual void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

// Something attached to a scroll view that follows it besides its delegate (a paging footer):
// told of each scroll step (after the delegate), of each end of a drag as the finger lifts
// (before the delegate, with the content still where the finger left it, so that what the
// observer changes holds where the content comes to rest) and of each change of the content
// size.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&) {}
    virtual void scrollViewDidChangeContentSize(ScrollView&) {}
};

// A view that shows part of a larger content area: the content offset is its bounds origin.
// A finger dragging it scrolls (rubber-banding past the edges when it bounces), a release
// with speed decelerates to a target (whole pages when paging) on the main loop's clock, and
// the delegate hears every step. Touches are not passed on to the next responder, and a touch
// it took stays with it to the end wherever the touched subview goes (a row scrolled out and
// reused or removed: the application delivers straight to the scroll view then). Animated
// offset changes set the offset at once and report the end of the animation 0.3 s later; an
// offset set while a finger drags is where the drag goes on from. At rest (no finger, no
// deceleration), a new frame or a content size that leaves the offset past where the content
// can rest moves it back there, as the platform does: a list that grows taller than what it
// holds (a keyboard going away) or whose content shrinks (a shorter list shown in its place)
// shows its content, not a blank. The finger's travel is taken in the view's own coordinates,
// so a view turned by a transform scrolls along its own axes.
// Main thread.
class ScrollView : public View {
public:
    static constexpr double kScrollAnimationDuration = 0.3;
    // A flick decelerates until the content creeps (points per millisecond), for at most the
    // longest deceleration (seconds); a page or content let go past its edge eases into place
    // over the scroll animation's duration. Steps come a frame apart on the main loop's clock.
    static constexpr double kCreepSpeed = 0.02;
    static constexpr double kLongestDeceleration = 2.5;
    static constexpr double kFrameInterval = 1.0 / 60;
    // A finger still this long (seconds) before it lifts lets the content go without speed.
    static constexpr double kRestBeforeLift = 0.1;

    explicit ScrollView(const Rect& frame = {});

    void setFrame(const Rect& frame) override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& i) { indicatorInsets_ = i; }
    // Makes the rectangle (content coordinates) visible with the least scrolling.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return bounceV_; }
    void setAlwaysBounceVertical(bool b) { bounceV_ = b; }
    bool alwaysBounceHorizontal() const { return bounceH_; }
    void setAlwaysBounceHorizontal(bool b) { bounceH_ = b; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool d) { directionalLock_ = d; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool d) { delaysContentTouches_ = d; }
    bool canCancelContentTouches() const { return canCancel_; }
    void setCanCancelContentTouches(bool c) { canCancel_ = c; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }

    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }

    // Whether there is anywhere to scroll (content past the bounds, or bouncing always).
    bool canScroll() const { return scrollsHorizontally() || scrollsVertically(); }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const { return tracking_; }

    void setDelegate(WeakRef<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    // Held weakly, told in the order added; one that has gone is dropped.
    void addObserver(WeakRef<ScrollViewObserver> observer);

    // A whole drag as a finger would make it: the content follows `translation` (finger
    // movement; up is negative y), then the finger lifts with `velocity` (points per
    // millisecond of content movement; zero: released at rest).
    void simulateDrag(Point translation, Point velocity);
    // The mouse wheel: the content moves by `movement` (window coordinates, the way a finger
    // would carry it) within where it may rest, at once, with no touch and no drag; a paging
    // view turns one page (animated). False when it cannot go that way (at that end already,
    // not scrolling, or a finger on it), so that the wheel may move a scroll view around it.
    bool scrollWithWheel(Point movement);
    // The scroll-to-top tap on the status bar.
    void scrollToTop();

    // The offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

protected:
    // Called after every change of the content offset (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}
    // The content moved by `delta` under the offset (what lies above the part shown grew or
    // shrank): the offset follows it so that nothing on screen moves, a drag goes on from
    // there and a deceleration ends as far on as it would have. Nobody is told: no scrolling
    // happened.
    void shiftContentOffset(Point delta);
    void notifyScroll();
    void beginDrag();
    void dragTo(Point offset);
    void endDrag(Point velocity);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

private:
    struct Deceleration {
        Point from;
        Point to;
        double start = 0;
        double duration = 0;
        double rate = 0.998;
        bool momentum = false;
        std::uint64_t serial = 0;
        // The share of the way from `from` to `to` covered `elapsed` seconds in.
        double progress(double elapsed) const;
    };
    void decelerateStep(const Deceleration& run);
    void tellObservers(void (ScrollViewObserver::*call)(ScrollView&));
    Point clamp(Point offset) const;
    // At rest, an offset past the resting range goes back into it (after a new frame).
    void keepOffsetInRange();
    Point rubberBand(Point offset) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool paging_ = false;
    bool bounces_ = true;
    bool bounceV_ = false;
    bool bounceH_ = false;
    bool showsH_ = true;
    bool showsV_ = true;
    bool scrollEnabled_ = true;
    bool scrollsToTop_ = true;
    bool directionalLock_ = false;
    bool delaysContentTouches_ = true;
    bool canCancel_ = true;
    double decelerationRate_ = 0.998;
    double zoomScale_ = 1;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool tracking_ = false;
    Point touchStart_;
    Point offsetStart_;
    Point lastMove_;
    double lastMoveTime_ = 0;
    Point velocity_;
    // How far the content moved under the offset since the deceleration began.
    Point decelerationShift_;
    std::uint64_t motionSerial_ = 0;
    WeakRef<ScrollViewDelegate> delegate_;
    std::vector<WeakRef<ScrollViewObserver>> observers_;
};

}  // namespace platform::ui
