#pragma once

#include <string>

namespace platform::ui {
class ViewController;
}

// The screens' short hints: a text alone in a HUD over the application's window that does not
// block touches and goes after 2 seconds, and hiding the HUD a screen showed. The chat
// feature owns these helpers; the tab bar uses them already. Main thread.
namespace ViewControllerHUD {
void showHint(platform::ui::ViewController& controller, const std::string& hint);
// Shows a waiting HUD with the hint over `controller`'s view (kept until hideHud).
void showHudInView(platform::ui::ViewController& controller, const std::string& hint);
// Hides the HUD `controller` showed with showHudInView; nothing when there is none.
void hideHud(platform::ui::ViewController& controller);
}  // namespace ViewControllerHUD
