#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform::ui {

class PullDownRefreshView;
class ScrollView;

// Told when the user has pulled the list far enough to ask for a refresh.
class PullDownRefreshViewDelegate {
public:
    virtual ~PullDownRefreshViewDelegate() = default;
    // Once per pull; the refresh view shows itself refreshing until endRefresh().
    virtual void pullDownRefreshViewDidStartRefresh(PullDownRefreshView& refreshView) = 0;
};

// A drop above a scroll view's content that stretches as the content is pulled down past its
// top; pulled kTriggerDistance points (less the upper inset) it starts refreshing: its delegate
// hears once, and a later pull may trigger again once the content has come back to its top with
// no finger on it. The owner
// adds it to the scroll view (which then bounces vertically, so a short list can be pulled too)
// and, as the scroll view's delegate, passes it the did-scroll and did-end-dragging events.
// Main thread.
class PullDownRefreshView : public View {
public:
    static constexpr double kTriggerDistance = 50;
    static constexpr double kDropRadius = 12;

    PullDownRefreshView();

    void setDelegate(WeakRef<PullDownRefreshViewDelegate> delegate) { delegate_ = std::move(delegate); }
    PullDownRefreshViewDelegate* delegate() const { return delegate_.get(); }

    // Points of the scroll view's top left out of the pull (a bar lying over the content).
    double upInset() const { return upInset_; }
    void setUpInset(double inset) { upInset_ = inset; }
    // Whether the drop goes as soon as the finger moves back up before it triggered.
    bool hidesWhenDragBack() const { return hidesWhenDragBack_; }
    void setHidesWhenDragBack(bool hides) { hidesWhenDragBack_ = hides; }
    const Color& bodyColor() const { return bodyColor_; }
    void setBodyColor(const Color& c) { bodyColor_ = c; setNeedsDisplay(); }
    const Color& skinColor() const { return skinColor_; }
    void setSkinColor(const Color& c) { skinColor_ = c; setNeedsDisplay(); }
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; setNeedsDisplay(); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; setNeedsDisplay(); }
    // How far the shadow spreads around the drop.
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double b) { shadowBlur_ = b; setNeedsDisplay(); }

    // The scroll view's events, passed on by its delegate.
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDragging(ScrollView& scrollView);
    // The refresh is over: the drop goes until the next pull.
    void endRefresh();

    bool isRefreshing() const { return refreshing_; }
    // How far the content is pulled past its top now (0 when it is not).
    double pullDistance() const { return pull_; }

    void didMoveToSuperview() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void follow(ScrollView& scrollView);

    WeakRef<PullDownRefreshViewDelegate> delegate_;
    double upInset_ = 0;
    bool hidesWhenDragBack_ = false;
    Color bodyColor_ = Color::grey(0.6);
    Color skinColor_ = Color::grey(0.4);
    Color shadowColor_ = Color::grey(0.2);
    double lineWidth_ = 1;
    double shadowBlur_ = 0;
    double pull_ = 0;
    bool refreshing_ = false;
    bool armed_ = true;        // a pull from the top may trigger
    bool draggedBack_ = false;
};

}  // namespace platform::ui
