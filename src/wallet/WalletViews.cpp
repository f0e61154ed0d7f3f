/*
 * Makes the labels, lines and buttons that wallet screens share, each created, styled and added to
 * the given parent in one call. The returned pointer is for later changes; the parent holds the
 * view as well.
 */
#include "wallet/WalletViews.h"

using platform::ui::Color;
using platform::ui::Rect;

// The frame is taken as given and not fitted to the text, so a caller whose text changes has to
// set a new frame itself, as the exchange popup does.
std::shared_ptr<platform::ui::Label> WalletViews::label(platform::ui::View& parent, const Rect& frame,
                                                         const std::string& text, double size, const Color& color,
                                                         platform::ui::TextAlignment alignment) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setText(text);
    label->setFont(platform::ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

std::shared_ptr<platform::ui::View> WalletViews::line(platform::ui::View& parent, const Rect& frame,
                                                       const Color& color) {
    auto line = std::make_shared<platform::ui::View>(frame);
    line->setBackgroundColor(color);
    parent.addSubview(line);
    return line;
}

std::shared_ptr<platform::ui::Button> WalletViews::button(platform::ui::View& parent, const Rect& frame,
                                                           const std::string& title, double size,
                                                           const Color& titleColor, const Color& fill) {
    // The custom type leaves the look to the caller: title colour, font and fill are all set here.
    auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(platform::ui::Font::systemFont(size));
    button->setBackgroundColor(fill);
    parent.addSubview(button);
    return button;
}

