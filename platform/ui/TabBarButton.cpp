/*
 * Mirrors one tab item in an icon, a title and a badge. Changes to the item, the control state or
 * the tint all lead to refresh, which sets contents and colours from scratch and then asks for
 * layout, since the title and badge text decide the frames. The item must not be null, as the
 * constructor already reads it.
 */
#include "platform/ui/TabBarButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/TabBar.h"

namespace platform::ui {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item)) {
    image_ = std::make_shared<ImageView>();
    image_->setContentMode(ContentMode::Center);
    title_ = std::make_shared<Label>();
    title_->setFont(Font::systemFont(10));
    title_->setTextAlignment(TextAlignment::Center);
    badge_ = std::make_shared<Label>();
    badge_->setFont(Font::systemFont(13));
    badge_->setTextColor(Color::white());
    badge_->setTextAlignment(TextAlignment::Center);
    badge_->setBackgroundColor(Color::rgb(1, 0.23, 0.19));
    badge_->setClipsToBounds(true);
    badge_->setAccessibilityIdentifier("tabBadge");
    addSubview(image_);
    addSubview(title_);
    addSubview(badge_);
    // Comes after the subviews are made, because refresh writes to all three.
    observation_ = item_->observe([this](const std::string&) { refresh(); });
    refresh();
}

Color TabBarButton::unselectedColor() { return Color::grey(0.57); }

void TabBarButton::refresh() {
    bool sel = isSelected();
    std::shared_ptr<const Image> img = sel && item_->selectedImage() ? item_->selectedImage() : item_->image();
    // The bar shows its icons as shapes in its own colours unless an image asks to be drawn
    // as it is.
    if (img && img->renderingMode() == Image::RenderingMode::Automatic) {
        // The shape copy is kept for as long as the source stays the same, so the comparison below
        // finds the same pointer on repeated refreshes and leaves the image view alone.
        if (templateSource_ != img) {
            templateSource_ = img;
            template_ = img->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
        }
        img = template_;
    }
    if (image_->image() != img) image_->setImage(img);
    std::optional<Color> selectedTint;
    // There is no bar yet when the constructor calls refresh, so the button's own tint applies
    // until a later refresh. The bar's selected tint colours only the icon, not the title.
    if (auto* bar = dynamic_cast<TabBar*>(superview())) selectedTint = bar->selectedImageTintColor();
    image_->setTintColor(sel ? selectedTint.value_or(tintColor()) : unselectedColor());
    title_->setText(item_->title());
    title_->setTextColor(sel ? tintColor() : unselectedColor());
    const auto& badge = item_->badgeValue();
    // Only a missing value hides the badge; an empty string still shows an empty one.
    badge_->setHidden(!badge.has_value());
    badge_->setText(badge.value_or(std::string()));
    setEnabled(item_->isEnabled());
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    Rect b = bounds();
    bool hasTitle = !item_->title().empty();
    double imageHeight = hasTitle ? 32 : b.height();
    image_->setFrame({0, hasTitle ? 2.0 : 0.0, b.width(), imageHeight});
    title_->setFrame({0, b.height() - 15, b.width(), 13});
    Size bs = badge_->sizeThatFits({});
    // Text 5 wide gives the minimum of 18, a circle with the radius of 9 below; text 20 wide gives
    // 30, a pill.
    double w = std::max(18.0, bs.width + 10);
    badge_->setFrame({b.midX() + 6, 2, w, 18});
    badge_->layer()->setCornerRadius(9);
}

}  // namespace platform::ui
