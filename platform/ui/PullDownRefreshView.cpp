/*
 * Turns a scroll view's overscroll into a stretching drop and starts one refresh per pull. The
 * scroll callbacks pass through follow(), which measures the pull, places the view and decides
 * whether it shows; scrollViewDidScroll() then tells the delegate once the pull is long enough.
 * The refreshing state lasts until endRefresh() is called.
 */
#include "platform/ui/PullDownRefreshView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kTopMargin = 4;

// The drop: a round head at the top and a smaller tail at `tailY`, joined by their tangents,
// grown by `grow` on every side (for the shadow).
void fillDrop(GraphicsContext& context, double centerX, double headY, double headRadius, double tailY,
              double tailRadius, double grow, const Color& color) {
    const double hr = headRadius + grow;
    const double tr = tailRadius + grow;
    context.fillEllipse(Rect(centerX - hr, headY - hr, hr * 2, hr * 2), color);
    // A tail no lower than the head adds nothing, so the head alone is drawn.
    if (tailY <= headY) return;
    context.fillEllipse(Rect(centerX - tr, tailY - tr, tr * 2, tr * 2), color);
    Path neck;
    neck.moveTo({centerX - hr, headY});
    neck.lineTo({centerX + hr, headY});
    neck.lineTo({centerX + tr, tailY});
    neck.lineTo({centerX - tr, tailY});
    neck.close();
    context.fill(neck, color);
}

}  // namespace

PullDownRefreshView::PullDownRefreshView() {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    setHidden(true);
}

void PullDownRefreshView::didMoveToSuperview() {
    if (auto* scroll = dynamic_cast<ScrollView*>(superview())) {
        scroll->setAlwaysBounceVertical(true);
        follow(*scroll);
    }
}

void PullDownRefreshView::follow(ScrollView& scrollView) {
    // Zero at rest, negative when pulled down: with a top inset of 64 and no upInset_, offset -64
    // gives 0 and offset -100 gives a pull of 36.
    const double top = scrollView.contentOffset().y + scrollView.contentInset().top + upInset_;
    const double previous = pull_;
    pull_ = std::max(0.0, -top);
    if (pull_ == 0) {
        // A new pull, not the rest of the one that triggered (whose list may have moved under
        // the finger as it refreshed).
        if (!scrollView.isDragging()) armed_ = true;
        draggedBack_ = false;
    } else if (hidesWhenDragBack_ && scrollView.isDragging() && pull_ < previous && !refreshing_) {
        // Once set, this outlasts a renewed pull downwards; it clears when the pull returns to
        // zero or the drag ends.
        draggedBack_ = true;
    }
    // The frame is in the scroll view's content coordinates, so its y must move with the offset to
    // stay at the visible top.
    const double visibleTop = scrollView.contentOffset().y + upInset_;
    setFrame(Rect(0, visibleTop, scrollView.bounds().width(), std::max(pull_, kDropRadius * 2 + kTopMargin)));
    setHidden(!refreshing_ && (pull_ == 0 || draggedBack_));
    setNeedsDisplay();
}

void PullDownRefreshView::scrollViewDidScroll(ScrollView& scrollView) {
    follow(scrollView);
    if (!armed_ || refreshing_ || draggedBack_ || !scrollView.isDragging() || pull_ < kTriggerDistance) return;
    // Both flags change before the delegate is called, so it may call endRefresh() straight away.
    // Re-arming is left to follow(), which waits for a zero pull with no drag under way; ending a
    // refresh while the finger still holds the pull doesn't start another.
    armed_ = false;
    refreshing_ = true;
    setHidden(false);
    if (auto d = delegate_.lock()) d->pullDownRefreshViewDidStartRefresh(*this);
}

void PullDownRefreshView::scrollViewDidEndDragging(ScrollView& scrollView) {
    follow(scrollView);
    // Cleared after follow(), which still uses the flag to decide whether the view is hidden.
    draggedBack_ = false;
}

void PullDownRefreshView::endRefresh() {
    refreshing_ = false;
    setHidden(pull_ == 0 || draggedBack_);
    setNeedsDisplay();
}

void PullDownRefreshView::drawRect(GraphicsContext& context, const Rect&) {
    const double centerX = bounds().width() / 2;
    const double headY = kTopMargin + kDropRadius;
    // The tail follows the finger and thins out towards the trigger distance.
    const double stretch = refreshing_ ? 0 : std::clamp(pull_ / kTriggerDistance, 0.0, 1.0);
    // Never above the head. The 0.3 matches the tail's radius at full stretch, where its lower
    // edge ends kTopMargin short of the pull.
    const double tailY = std::max(headY, pull_ - kTopMargin - kDropRadius * 0.3);
    // Halfway to the trigger distance the tail has 0.65 of kDropRadius and the head 0.9; at the
    // full distance, 0.3 and 0.8.
    const double tailRadius = kDropRadius * (1 - 0.7 * stretch);
    const double headRadius = kDropRadius * (1 - 0.2 * stretch);
    // Drawn first so the body covers it, one point lower and wider by half the blur on every side.
    if (shadowBlur_ > 0)
        fillDrop(context, centerX, headY + 1, headRadius, tailY + 1, tailRadius, shadowBlur_ / 2, shadowColor_.withAlpha(0.25));
    // While refreshing, the tail is put at the head's height, which leaves just the round head.
    fillDrop(context, centerX, headY, headRadius, refreshing_ ? headY : tailY, tailRadius, 0, bodyColor_);
    if (lineWidth_ > 0)
        context.stroke(Path::ellipse(Rect(centerX - headRadius, headY - headRadius, headRadius * 2, headRadius * 2)),
                       skinColor_, lineWidth_);
}

}  // namespace platform::ui
