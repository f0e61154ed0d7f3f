/*
 * Runs a paging footer or a pull-down header as a three-state strip that observes its scroll view
 * directly. Dragging switches it between Idle and Pulling, and letting go far enough out, or a
 * call from code, makes it Refreshing. In that state it ignores scroll events until
 * endRefreshing(), and the inset on its edge is larger by kHeight. setState() keeps state, text
 * and spinner in step, while the inset is left to beginRefreshing() and endRefreshing().
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/Font.h"

#include <algorithm>

namespace platform::ui {

namespace {

const char* textOf(RefreshFooter::Edge edge, RefreshFooter::State state) {
    const bool top = edge == RefreshFooter::Edge::Top;
    switch (state) {
    case RefreshFooter::State::Idle: return top ? "下拉刷新" : "上拉加载更多";
    case RefreshFooter::State::Pulling: return top ? "松开立即刷新" : "松开加载更多";
    case RefreshFooter::State::Refreshing: return top ? "正在刷新..." : "正在加载...";
    }
    return "";
}

}  // namespace

RefreshFooter::RefreshFooter(std::function<void()> action, Edge edge)
    : View(Rect(0, 0, 0, kHeight)), action_(std::move(action)), edge_(edge) {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(13));
    label_->setTextColor(Color::grey(0.55));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setText(textOf(edge_, state_));
    addSubview(label_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    addSubview(spinner_);
    setAccessibilityIdentifier(edge == Edge::Top ? "refreshHeader" : "refreshFooter");
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(ScrollView& scrollView, std::function<void()> action) {
    auto footer = std::make_shared<RefreshFooter>(std::move(action));
    scrollView.addSubview(footer);
    scrollView.addObserver(footer);
    // Later placings come only from changes of the content size, so the strip needs its first
    // frame here.
    footer->place(scrollView);
    return footer;
}

std::shared_ptr<RefreshFooter> RefreshFooter::attachHeader(ScrollView& scrollView, std::function<void()> action) {
    auto header = std::make_shared<RefreshFooter>(std::move(action), Edge::Top);
    scrollView.setAlwaysBounceVertical(true);
    scrollView.addSubview(header);
    scrollView.addObserver(header);
    header->place(scrollView);
    return header;
}

ScrollView* RefreshFooter::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

// Negative while the content is inside its range. For a footer with a maximum offset of 400,
// offset 390 gives -10 and 444 gives 44, just enough to begin.
double RefreshFooter::overscroll(const ScrollView& scrollView) const {
    if (edge_ == Edge::Top) return scrollView.minimumContentOffset().y - scrollView.contentOffset().y;
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

void RefreshFooter::place(const ScrollView& scrollView) {
    // The header ends exactly at the content's top, y = 0; the footer starts where the content
    // ends, even when the content is shorter than the view.
    const double y = edge_ == Edge::Top ? -kHeight : scrollView.contentSize().height;
    setFrame(Rect(0, y, scrollView.bounds().width(), kHeight));
}

void RefreshFooter::layoutSubviews() {
    const Rect b = bounds();
    label_->setFrame(Rect(0, 0, b.width(), b.height()));
    spinner_->setCenter({b.width() / 2 - 60, b.height() / 2});
}

void RefreshFooter::setState(State state) {
    state_ = state;
    label_->setText(textOf(edge_, state));
    if (state == State::Refreshing) spinner_->startAnimating();
    else spinner_->stopAnimating();
}

void RefreshFooter::beginRefreshing() {
    if (state_ == State::Refreshing) return;
    // The state changes before the inset does, so a scroll event set off by the new inset finds
    // Refreshing and is ignored.
    setState(State::Refreshing);
    if (auto* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        insetOnEdge(inset) += kHeight;
        scroll->setContentInset(inset);
    }
    // The owner may end the refreshing (or drop this footer) from inside its action.
    auto keep = shared_from_this();
    // The state and inset are already in place, so an endRefreshing() called from the action
    // undoes a complete beginning.
    if (action_) action_();
}

void RefreshFooter::endRefreshing() {
    if (state_ != State::Refreshing) return;
    setState(State::Idle);
    if (auto* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        double& edgeInset = insetOnEdge(inset);
        // Stops at 0 if the inset was made smaller in the meantime: 64 goes back to 20, but 30
        // gives 0 and not -14.
        edgeInset = std::max(0.0, edgeInset - kHeight);
        scroll->setContentInset(inset);
        // Content left beyond the new range comes back into it, unless a finger holds it.
        const double y = scroll->contentOffset().y;
        // The limits are read after the inset has shrunk. A footer's list resting at offset 444,
        // with a maximum now back at 400, returns to 400.
        const double back = std::clamp(y, scroll->minimumContentOffset().y, scroll->maximumContentOffset().y);
        if (!scroll->isDragging() && back != y) scroll->setContentOffset({scroll->contentOffset().x, back});
    }
}

// A hidden strip offers nothing: pulls go by it.
void RefreshFooter::scrollViewDidScroll(ScrollView& scrollView) {
    if (state_ == State::Refreshing || !scrollView.isDragging() || isHidden()) return;
    // Moving back under 44 points before letting go returns the strip to Idle, so a pull can be
    // called off.
    setState(overscroll(scrollView) >= kHeight ? State::Pulling : State::Idle);
}

void RefreshFooter::scrollViewDidEndDragging(ScrollView& scrollView) {
    if (state_ == State::Refreshing || isHidden()) return;
    // Measures again instead of trusting state_, so the position at the moment of release decides.
    if (overscroll(scrollView) >= kHeight) beginRefreshing();
    else setState(State::Idle);
}

// A footer has to move down as pages are added; a header keeps its y and only takes on the current
// width.
void RefreshFooter::scrollViewDidChangeContentSize(ScrollView& scrollView) { place(scrollView); }

}  // namespace platform::ui
