#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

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
// Moves a layer up (negative) or down by `dy` in the 0.5 s animation the dialogs' count fields
// use to get out of the keyboard's way and back; nothing for a null layer.
void moveForKeyboard(const std::shared_ptr<platform::ui::View>& layer, double dy);

}  // namespace OrchardViews
