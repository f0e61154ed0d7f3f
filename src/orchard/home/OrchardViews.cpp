/*
 * Makes the labels, image views and buttons of the orchard's screens and hands each back
 * configured but not yet in a view, so the caller adds it and gives a button its action. Both
 * close buttons are built on the picture button. The last two functions make nothing: they name
 * and move views that already exist.
 */
#include "orchard/home/OrchardViews.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace OrchardViews {

using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> label(const Rect& frame, const std::string& text, const platform::ui::Font& font,
                                           const platform::ui::Color& color, platform::ui::TextAlignment alignment,
                                           int lines) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    l->setBackgroundColor(platform::ui::Color::clear());
    l->setNumberOfLines(lines);
    // A single line keeps the label's own break mode; 0 lines is not 1, so such a label wraps by
    // characters too.
    if (lines != 1) l->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    return l;
}

std::shared_ptr<platform::ui::ImageView> image(const Rect& frame, const std::string& name) {
    auto v = std::make_shared<platform::ui::ImageView>(frame);
    if (!name.empty()) v->setImage(platform::ui::Image::named(name));
    return v;
}

std::shared_ptr<platform::ui::Button> titledButton(const Rect& frame, const std::string& title,
                                                   const platform::ui::Color& background, double fontSize,
                                                   double radius) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setTitle(title);
    b->setTitleColor(platform::ui::Color::white());
    b->titleLabel()->setFont(platform::ui::Font::boldSystemFont(fontSize));
    b->setBackgroundColor(background);
    b->layer()->setCornerRadius(radius);
    b->setClipsToBounds(true);
    return b;
}

std::shared_ptr<platform::ui::Button> pictureButton(const Rect& frame, const std::string& name) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setBackgroundImage(platform::ui::Image::named(name));
    return b;
}

std::shared_ptr<platform::ui::Button> closeButton(const Rect& frame, const char* id) {
    auto b = pictureButton(frame, "square_ferti_delete.png");
    b->setUserInteractionEnabled(true);
    b->setAccessibilityIdentifier(id);
    return b;
}

std::shared_ptr<platform::ui::Button> overlayCloseButton() {
    // The width is read when the button is made: on a screen 320 points wide it stands at x = 290,
    // and nothing here moves it later.
    const double W = platform::ui::Screen::main().bounds().width();
    auto b = pictureButton({W - 30, 75, 30, 30}, "square_gardenwishbottle_deletebg");
    b->setAccessibilityIdentifier("deleteButton");
    return b;
}

void nameMenu(RoundButtonMenu& menu, const char* start, std::initializer_list<const char*> items) {
    menu.start().setAccessibilityIdentifier(start);
    std::size_t i = 0;
    for (const char* item : items) {
        // Extra names are skipped: three names for a menu of two items set two, and items past the
        // last name keep the identifier they had.
        if (i < menu.items().size()) menu.items()[i]->setAccessibilityIdentifier(item);
        ++i;
    }
}

// Moves by displacement, not to a stored place: each half reads the frame afresh, so y goes from
// 100 to 130 and back to 100. The way back starts in the completion of the way down, whatever flag
// that passes, and the captured pointers keep the fruit alive meanwhile.
void bounceFruit(const std::shared_ptr<platform::ui::View>& fruit) {
    constexpr double kDistance = 30;
    platform::ui::View::animate(
        1.0,
        [fruit] {
            platform::ui::Rect f = fruit->frame();
            f.origin.y += kDistance;
            fruit->setFrame(f);
        },
        [fruit](bool) {
            platform::ui::View::animate(1.0, [fruit] {
                platform::ui::Rect f = fruit->frame();
                f.origin.y -= kDistance;
                fruit->setFrame(f);
            });
        });
}

}  // namespace OrchardViews
