/*
 * Draws a tab item as a picture over a title with a badge in the corner, and keeps it up to date.
 * Setting an item starts an observation on it; a change to one of the displayed keys copies the
 * item's values into the button again. The badge is placed after each such copy and after each
 * layout, because its position depends on both widths.
 */
#include "app/IWTabBarButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::ControlState;
using platform::ui::Rect;

namespace {
// Share of the height given to the picture; the title takes the rest. At a height of 50 the
// picture gets 30 and the title 20.
constexpr double kImageRatio = 0.6;
}

IWTabBarButton::IWTabBarButton(const Rect& frame) : Button(frame) {
    imageView()->setContentMode(platform::ui::ContentMode::Center);
    titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    titleLabel()->setFont(platform::ui::Font::systemFont(11));
    setTitleColor(platform::ui::Color::rgb255(83, 83, 83), ControlState::Normal);
    setTitleColor(platform::ui::Color::rgb255(234, 103, 7), ControlState::Selected);

    auto badge = std::make_shared<IWBadgeButton>();
    badge->setAutoresizingMask(platform::ui::Autoresizing::FlexibleLeftMargin |
                               platform::ui::Autoresizing::FlexibleBottomMargin);
    addSubview(badge);
    badgeButton_ = badge;
}

Rect IWTabBarButton::imageRectForContentRect(const Rect& contentRect) const {
    return Rect(0, 3, contentRect.width(), contentRect.height() * kImageRatio);
}

Rect IWTabBarButton::titleRectForContentRect(const Rect& contentRect) const {
    const double y = contentRect.height() * kImageRatio;
    return Rect(0, y, contentRect.width(), contentRect.height() - y);
}

void IWTabBarButton::setItem(std::shared_ptr<platform::ui::TabBarItem> item) {
    // The old observation ends before the item is replaced, so a change to the former item can no
    // longer reach this button. A null item stops here and leaves the last shown values in place.
    observation_.reset();
    item_ = std::move(item);
    if (!item_) return;
    // The token belongs to this button, so the observation ends with it.
    observation_ = item_->observe([this](const std::string& key) {
        if (key == "badgeValue" || key == "title" || key == "image" || key == "selectedImage") applyItem();
    });
    applyItem();
}

// Needs a non-null item; setItem() checks that before it observes or calls this.
void IWTabBarButton::applyItem() {
    setTitle(item_->title(), ControlState::Selected);
    setTitle(item_->title(), ControlState::Normal);
    setImage(item_->image(), ControlState::Normal);
    setImage(item_->selectedImage(), ControlState::Selected);
    if (auto badge = badgeButton_.lock()) badge->setBadgeValue(item_->badgeValue());
    placeBadge();
}

void IWTabBarButton::placeBadge() {
    auto badge = badgeButton_.lock();
    if (!badge) return;
    auto f = badge->frame();
    // Keeps 6 points free at the right edge: a badge 20 wide on a button 80 wide starts at x = 54.
    f.origin = {frame().width() - f.width() - 6, 5};
    badge->setFrame(f);
}

void IWTabBarButton::layoutSubviews() {
    Button::layoutSubviews();
    placeBadge();
}
