#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TargetAction.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class GestureRecognizer;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Lets its owner refuse a gesture (by where it happens) or a touch, or allow two at once.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked before a recognizer leaves the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                    GestureRecognizer&) { return false; }
};

// Watches the touches of its view (and the view's subviews) and sends its actions when it
// recognises its gesture: tap, swipe, long press or pan (subclasses). The application feeds
// it touches before the hit view gets them; once it recognises, the view's touches are
// cancelled (cancelsTouchesInView) and other recognizers on the same touch fail. Main thread.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Target-action; the target is held weakly.
    template <class T, class M>
    void addTarget(T* target, M method) {
        auto ta = bindAction<GestureRecognizer>(target, method);
        for (const auto& a : actions_)
            if (a.sameAs(ta)) return;
        actions_.push_back(std::move(ta));
    }
    void addAction(std::function<void(GestureRecognizer&)> action) {
        actions_.push_back(bindCallback<GestureRecognizer>(std::move(action)));
    }
    void removeTarget(const void* target);

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
    bool delaysTouchesBegan() const { return delaysBegan_; }
    void setDelaysTouchesBegan(bool d) { delaysBegan_ = d; }
    bool delaysTouchesEnded() const { return delaysEnded_; }
    void setDelaysTouchesEnded(bool d) { delaysEnded_ = d; }
    void setDelegate(WeakRef<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    GestureRecognizerDelegate* delegate() const { return delegate_.get(); }

    // Where the touch is now (the centroid of one touch) in `view`'s coordinates.
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return tracking_ ? 1 : 0; }
    bool isTracking() const { return tracking_; }

    // Fed by the application.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to the possible state after a gesture.
    virtual void reset();

protected:
    // Moves to `state`. Leaving the possible state asks the delegate first; began, changed and
    // ended (recognised) send the actions.
    void setState(GestureState state);
    Touch start_;
    Touch last_;
    bool tracking_ = false;

private:
    friend class View;
    friend class Application;
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool delaysBegan_ = false;
    bool delaysEnded_ = true;
    WeakRef<GestureRecognizerDelegate> delegate_;
    std::vector<TargetAction<GestureRecognizer>> actions_;
};

// One or more taps of one finger (a tap moves less than 10 points).
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n; }
    int numberOfTouchesRequired() const { return 1; }
    void setNumberOfTouchesRequired(int) {}
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    int taps_ = 1;
};

// A quick stroke in one of the allowed directions, recognised once it has travelled 30 points
// more along that axis than across it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr unsigned Right = 1, Left = 2, Up = 4, Down = 8;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    int numberOfTouchesRequired() const { return 1; }
    void setNumberOfTouchesRequired(int) {}
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    bool check(const Touch& touch);
    unsigned direction_ = Right;
};

// A finger held still (within 10 points) for the minimum duration (0.5 s on the main loop's
// clock): began, then changed as it moves, ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration() const { return minimum_; }
    void setMinimumPressDuration(double s) { minimum_ = s; }
    double allowableMovement() const { return allowable_; }
    void setAllowableMovement(double p) { allowable_ = p; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    double minimum_ = 0.5;
    double allowable_ = 10;
    std::uint64_t pressSerial_ = 0;
};

// A drag: began once the finger has moved 10 points, changed as it moves, ended on lift.
// Translation and velocity are given along `view`'s own axes (a view turned by a transform
// feels a sideways stroke along its length); a null view means the window's.
class PanGestureRecognizer : public GestureRecognizer {
public:
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move.
    Point velocityInView(const View* view) const;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    Point origin_;          // window location the translation counts from
    Point velocity_;
};

}  // namespace platform::ui
