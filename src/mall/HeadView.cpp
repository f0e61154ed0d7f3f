/*
 * Shows a full-width button that opens or closes a section, keeping the open flag in buyVC_ rather
 * than in the view itself.
 */
#include "mall/HeadView.h"

#include "mall/TSRBuyViewController.h"

using platform::ui::Color;

// The table is not consulted: each call makes a new header.
std::shared_ptr<HeadView> HeadView::headViewWithTableView(platform::ui::TableView&) {
    return std::make_shared<HeadView>("headView");
}

HeadView::HeadView(std::string reuseIdentifier) : TableViewHeaderFooterView(std::move(reuseIdentifier)) {
    bgButton_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    bgButton_->setBackgroundColor(Color::white());
    bgButton_->setTitleColor(Color::black());
    bgButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    bgButton_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    bgButton_->setContentEdgeInsets({0, 10, 0, 0});
    bgButton_->setTitleEdgeInsets({0, 10, 0, 0});
    bgButton_->setAccessibilityIdentifier("headViewButton");
    bgButton_->addTarget(this, &HeadView::headBtnClick, platform::ui::ControlEvent::TouchUpInside);
    addSubview(bgButton_);
}

// Flips the flag before telling the delegate, so the delegate already reads the new state. A
// delegate that is gone is skipped.
void HeadView::headBtnClick() {
    if (buyVC_) buyVC_->setOpened(!buyVC_->opened());
    if (auto d = delegate_.lock()) d->clickHeadView();
}

// The title is chosen here, not in the constructor, because buyVC_ is set only after construction.
// It must be set before the header is added to a view.
void HeadView::didMoveToSuperview() {
    TableViewHeaderFooterView::didMoveToSuperview();
    bgButton_->setTitle(buyVC_ && buyVC_->opened() ? "点我收起详情" : "点我查看图文详情");
}

void HeadView::layoutSubviews() {
    TableViewHeaderFooterView::layoutSubviews();
    bgButton_->setFrame(bounds());
}
