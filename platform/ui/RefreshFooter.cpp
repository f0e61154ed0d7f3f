#include "platform/ui/RefreshFooter.h"

#include "platform/ui/Font.h"

#include <algorithm>

namespace platform::ui {

namespace {

const char* textOf(RefreshFooter::State state) {
    switch (state) {
    case RefreshFooter::State::Idle: return "上拉加载更多";
    case RefreshFooter::State::Pulling: return "松开加载更多";
    case RefreshFooter::State::Refreshing: return "正在加载...";
    }
    return "";
}

}  // namespace

RefreshFooter::RefreshFooter(std::function<void()> action) : View(Rect(0, 0, 0, kHeight)), action_(std::move(action)) {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(13));
    label_->setTextColor(Color::grey(0.55));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setText(textOf(state_));
    addSubview(label_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    addSubview(spinner_);
    setAccessibilityIdentifier("refreshFooter");
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(ScrollView& scrollView, std::function<void()> action) {
    auto footer = std::make_shared<RefreshFooter>(std::move(action));
    scrollView.addSubview(footer);
    scrollView.addObserver(footer);
    footer->place(scrollView);
    return footer;
}

ScrollView* RefreshFooter::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

double RefreshFooter::overscroll(const ScrollView& scrollView) {
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

void RefreshFooter::place(const ScrollView& scrollView) {
    setFrame(Rect(0, scrollView.contentSize().height, scrollView.bounds().width(), kHeight));
}

void RefreshFooter::layoutSubviews() {
    const Rect b = bounds();
    label_->setFrame(Rect(0, 0, b.width(), b.height()));
    spinner_->setCenter({b.width() / 2 - 60, b.height() / 2});
}

void RefreshFooter::setState(State state) {
    state_ = state;
    label_->setText(textOf(state));
    if (state == State::Refreshing) spinner_->startAnimating();
    else spinner_->stopAnimating();
}

void RefreshFooter::beginRefreshing() {
    if (state_ == State::Refreshing) return;
    setState(State::Refreshing);
    if (auto* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        inset.bottom += kHeight;
        scroll->setContentInset(inset);
    }
    // The owner may end the refreshing (or drop this footer) from inside its action.
    auto keep = shared_from_this();
    if (action_) action_();
}

void RefreshFooter::endRefreshing() {
    if (state_ != State::Refreshing) return;
    setState(State::Idle);
    if (auto* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        inset.bottom = std::max(0.0, inset.bottom - kHeight);
        scroll->setContentInset(inset);
        const Point limit = scroll->maximumContentOffset();
        if (!scroll->isDragging() && scroll->contentOffset().y > limit.y) {
            scroll->setContentOffset({scroll->contentOffset().x, limit.y});
        }
    }
}

void RefreshFooter::scrollViewDidScroll(ScrollView& scrollView) {
    if (state_ == State::Refreshing || !scrollView.isDragging()) return;
    setState(overscroll(scrollView) >= kHeight ? State::Pulling : State::Idle);
}

void RefreshFooter::scrollViewDidEndDragging(ScrollView& scrollView) {
    if (state_ == State::Refreshing) return;
    if (overscroll(scrollView) >= kHeight) beginRefreshing();
    else setState(State::Idle);
}

void RefreshFooter::scrollViewDidChangeContentSize(ScrollView& scrollView) { place(scrollView); }

}  // namespace platform::ui
