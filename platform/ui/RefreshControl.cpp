/*
 * Moves a strip between idle, armed and refreshing, driven by the scroll events its owner passes
 * on. Scrolling places the strip again and updates armed_, which affects only the text; letting go
 * measures the pull anew and decides whether to begin. Beginning adds kHeight to the scroll view's
 * inset on the strip's edge and ending takes it off, with refreshing_ keeping either from running
 * twice in a row.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::ui {

RefreshControl::RefreshControl(Edge edge) : View(Rect(0, 0, 320, kHeight)), edge_(edge) {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(13));
    label_->setTextColor(Color::grey(0.5));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);
    showText();
}

// Null when there is no superview or it is not a scroll view; beginning and ending then change
// only the strip itself.
ScrollView* RefreshControl::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void RefreshControl::didMoveToSuperview() {
    if (auto* scroll = scrollView()) {
        scroll->setAlwaysBounceVertical(true);
        place(*scroll);
    }
}

void RefreshControl::layoutSubviews() {
    const Rect b = bounds();
    label_->setFrame(Rect(0, 0, b.width(), b.height()));
    spinner_->setFrame(Rect(b.width() / 2 - 80, (b.height() - 20) / 2, 20, 20));
}

double RefreshControl::pullDistance(const ScrollView& s) const {
    const EdgeInsets inset = s.contentInset();
    const double y = s.contentOffset().y;
    // With a top inset of 64 the content rests at y = -64, which gives 0; at y = -124 the pull is
    // 60, past the trigger of 55.
    if (edge_ == Edge::Top) return std::max(0.0, -(y + inset.top));
    // The bottom edge of the content, or of the view when the content is shorter.
    const double contentBottom =
        std::max(s.contentSize().height, s.bounds().height() - inset.top - inset.bottom);
    // For 1000 points of content in a 600 point view without insets, offset 400 gives 0 and 455
    // gives 55. With only 300 points of content, contentBottom is 600, so offset 0 is no pull.
    return std::max(0.0, y + s.bounds().height() - inset.bottom - contentBottom);
}

void RefreshControl::place(const ScrollView& s) {
    const double width = s.bounds().width();
    if (edge_ == Edge::Top) {
        setFrame(Rect(0, -kHeight, width, kHeight));
    } else {
        const EdgeInsets inset = s.contentInset();
        // The strip's own share of the inset is left out, or a footer under short content would
        // move up by its own height while refreshing: in a 600 point view it would jump from 600
        // to 550.
        const double refreshInset = refreshing_ ? kHeight : 0;
        const double bottom =
            std::max(s.contentSize().height, s.bounds().height() - inset.top - (inset.bottom - refreshInset));
        setFrame(Rect(0, bottom, width, kHeight));
    }
}

void RefreshControl::showText() {
    const bool top = edge_ == Edge::Top;
    if (refreshing_) label_->setText(top ? "正在刷新..." : "正在加载...");
    else if (armed_) label_->setText(top ? "松开立即刷新" : "松开加载更多");
    else label_->setText(top ? "下拉刷新" : "上拉加载更多");
}

void RefreshControl::scrollViewDidScroll(ScrollView& scrollView) {
    place(scrollView);
    if (refreshing_) return;
    // Content that passes the edge without being dragged does not arm the strip.
    const bool armed = scrollView.isDragging() && pullDistance(scrollView) >= kTriggerDistance;
    if (armed != armed_) {
        armed_ = armed;
        showText();
    }
}

void RefreshControl::scrollViewDidEndDragging(ScrollView& scrollView) {
    if (refreshing_) return;
    const bool pulled = pullDistance(scrollView) >= kTriggerDistance;
    // Cleared before showText() runs, which would otherwise go on offering the release after a
    // pull that fell short.
    armed_ = false;
    if (pulled) beginRefreshing();
    else showText();
}

void RefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    armed_ = false;
    spinner_->startAnimating();
    showText();
    if (auto* s = scrollView()) {
        EdgeInsets inset = s->contentInset();
        (edge_ == Edge::Top ? inset.top : inset.bottom) += kHeight;
        s->setContentInset(inset);
        place(*s);
    }
    // Runs last, so the callback finds the state, text and inset complete and may itself call
    // endRefreshing().
    if (onRefresh) onRefresh();
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    showText();
    if (auto* s = scrollView()) {
        EdgeInsets inset = s->contentInset();
        (edge_ == Edge::Top ? inset.top : inset.bottom) -= kHeight;
        s->setContentInset(inset);
        // Comes after both refreshing_ and the inset have changed, because place() reads the two
        // together.
        place(*s);
    }
}

}  // namespace platform::ui
