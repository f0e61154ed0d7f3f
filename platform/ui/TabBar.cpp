/*
 * Rebuilds one button per item and shares the bar's width among them. A tap only calls the owner's
 * callback; the highlight moves when the owner answers with setSelectedIndex, which lets it refuse
 * a tap.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Image.h"

namespace platform::ui {

TabBar::TabBar(const Rect& frame) : View(frame) {
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    items_ = std::move(items);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<TabBarButton>(items_[i]);
        b->addAction([this, i](Control&) {
            if (onSelect_) onSelect_(i);
        }, ControlEvent::TouchUpInside);
        buttons_.push_back(b);
        addSubview(b);
    }
    // The selected position survives a new list if it still exists, whatever item now stands
    // there; otherwise the first is taken.
    if (selected_ >= items_.size()) selected_ = 0;
    setSelectedIndex(selected_);
    setNeedsLayout();
}

void TabBar::setSelectedIndex(std::size_t index) {
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
    setNeedsDisplay();
}

void TabBar::setSelectedImageTintColor(std::optional<Color> c) {
    selectedTint_ = std::move(c);
    // The buttons read this tint from the bar, so they are refreshed after it is stored.
    for (auto& b : buttons_) b->refresh();
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) return;
    Rect b = bounds();
    // A bar 320 wide with 5 items gives each 64, the third starting at 128. The check above keeps
    // the divisor from being zero.
    double w = b.width() / buttons_.size();
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setFrame({w * i, 0, w, b.height()});
}

void TabBar::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    if (backgroundImage_) ctx.drawImage(*backgroundImage_, b);
    else ctx.fillRect(b, barTint_.value_or(translucent_ ? Color::grey(0.97, 0.95) : Color::grey(0.97)));
    if (selectionIndicator_ && selected_ < buttons_.size()) ctx.drawImage(*selectionIndicator_, buttons_[selected_]->frame());
    // The shadow image lies wholly above the bar's top edge, at a negative y, so it shows only
    // while the bar does not clip its drawing.
    if (shadowImage_) ctx.drawImage(*shadowImage_, {0, -shadowImage_->size().height, b.width(), shadowImage_->size().height});
    else ctx.fillRect({0, 0, b.width(), 0.5}, Color::grey(0, 0.3));
}

}  // namespace platform::ui
