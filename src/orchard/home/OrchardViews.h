#pragma once

#include "orchard/home/FlorbMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

// The few kinds of views the orchard's screens and dialogs are built from, made the one way
// they all make them. Main thread.
namespace OrchardViews {

// A label: one font and colour, clear background, lines (0: any) wrapped by characters when
// more than one.
std::shared_ptr<platform::ui::Label> label(const platform::ui::Rect& frame, const std::string& text,
                                           const platform::ui::Font& font, const platform::ui::Color& color,
                                           platform::ui::TextAlignment alignment = platform::ui::TextAlignment::Left,
                                           int lines = 1);
// An image view showing the named resource (nothing when the name is empty).
std::shared_ptr<platform::ui::ImageView> image(const platform::ui::Rect& frame, const std::string& name);
// A custom button with a title in white (bold, at `fontSize`) on `background`, corners rounded
// by `radius` and clipped.
std::shared_ptr<platform::ui::Button> titledButton(const platform::ui::Rect& frame, const std::string& title,
                                                   const platform::ui::Color& background, double fontSize,
                                                   double radius);
// A custom button with the named background picture.
std::shared_ptr<platform::ui::Button> pictureButton(const platform::ui::Rect& frame, const std::string& name);
// The 25 x 25 close button of the dialog layers; `id` names it for the UI driver.
std::shared_ptr<platform::ui::Button> closeButton(const platform::ui::Rect& frame, const char* id);
// The close button of the wish bottles' dark overlays (the lists and the hang panel): 30 x 30
// at the screen's right edge, 75 points down, named "deleteButton".
std::shared_ptr<platform::ui::Button> overlayCloseButton();
// Names a round-button menu's start button and items, in order, for the UI driver and the
// tree dumps.
void nameMenu(RoundButtonMenu& menu, const char* start, std::initializer_list<const char*> items);
// One bounce of the ripe fruit: 30 points down over 1.0 s, then back up over 1.0 s.
void bounceFruit(const std::shared_ptr<platform::ui::View>& fruit);

}  // namespace OrchardViews
