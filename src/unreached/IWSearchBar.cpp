/*
 * Sets the field's look once in the constructor and sizes the icon's slot on each layout pass, so
 * the icon follows the field's height.
 */
#include "unreached/IWSearchBar.h"

#include "core/ImageQv.h"

#include "platform/ui/ImageView.h"

IWSearchBar::IWSearchBar(const platform::ui::Rect& frame) : platform::ui::TextField(frame) {
    setBackground(ImageQv::resizedImageWithName("searchbar_textfield_background"));
    auto icon = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("searchbar_textfield_search_icon"));
    icon->setContentMode(platform::ui::ContentMode::Center);
    setLeftView(icon);
    setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    setFont(platform::ui::Font::systemFont(13));
    setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    setReturnKeyType(platform::ui::ReturnKeyType::Search);
    setEnablesReturnKeyAutomatically(true);
}

std::shared_ptr<IWSearchBar> IWSearchBar::searchBar() { return std::make_shared<IWSearchBar>(); }

void IWSearchBar::layoutSubviews() {
    platform::ui::TextField::layoutSubviews();
    // Runs after the base class's layout so that this frame is the one left standing; Center mode
    // then keeps the picture unscaled inside the 30-point slot.
    if (leftView()) leftView()->setFrame(platform::ui::Rect(0, 0, 30, bounds().height()));
}
