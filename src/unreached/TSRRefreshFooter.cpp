/*
 * One flag separates idle from loading, and the label is shown exactly while it is set. A drag and
 * a direct call both go through beginRefreshing().
 */
#include "unreached/TSRRefreshFooter.h"

TSRRefreshFooter::TSRRefreshFooter(std::function<void()> action)
    : platform::ui::View(platform::ui::Rect(0, 0, 320, kHeight)), action_(std::move(action)) {
    setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
    label_ = std::make_shared<platform::ui::Label>(bounds());
    label_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
    label_->setText("正在加载...");
    label_->setFont(platform::ui::Font::systemFont(13));
    label_->setTextColor(platform::ui::Color::gray());
    label_->setTextAlignment(platform::ui::TextAlignment::Center);
    label_->setHidden(true);
    addSubview(label_);
    setAccessibilityIdentifier("refreshFooter");
}

void TSRRefreshFooter::beginRefreshing() {
    if (refreshing_) return;
    // Set before the action runs, so an action that finishes at once can call endRefreshing() and
    // leave the footer idle.
    refreshing_ = true;
    label_->setHidden(false);
    if (action_) action_();
}

void TSRRefreshFooter::endRefreshing() {
    refreshing_ = false;
    label_->setHidden(true);
}

void TSRRefreshFooter::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView) {
    const double bottom = scrollView.contentOffset().y + scrollView.bounds().height();
    // With content 1000 high in a view 500 high, the offset must exceed 550.
    if (bottom > scrollView.contentSize().height + kPullDistance) beginRefreshing();
}
