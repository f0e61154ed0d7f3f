#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class ProgressHud;
class View;
class ViewController;
}  // namespace platform::ui

// What every screen can show besides its own views: one busy indicator at a time over a view
// of its choosing (kept as the screen's HUD until the screen goes), and short text hints on
// the application's window that let touches through and go by themselves after 2 seconds.
// The messages tab, the main tab bar and the call screen use them. Main thread.
namespace ViewControllerHUD {

// Seconds a text hint stays before it fades.
inline constexpr double kHintDuration = 2.0;

// Covers `view` with a spinning busy indicator labelled `hint` and keeps it as the screen's
// HUD. An indicator the screen showed before is hidden and taken away first, so one screen
// never leaves a spinner behind.
void showHudInView(platform::ui::ViewController& controller, platform::ui::View& view, const std::string& hint);
// Hides the screen's HUD (the reference stays until the next showHudInView); nothing when
// the screen has none. Text hints are not touched.
void hideHud(platform::ui::ViewController& controller);
// The screen's current busy indicator, or nullptr before its first showHudInView.
std::shared_ptr<platform::ui::ProgressHud> HUD(const platform::ui::ViewController& controller);
void setHUD(platform::ui::ViewController& controller, std::shared_ptr<platform::ui::ProgressHud> hud);

// A text alone in a box on the application delegate's window (the key window when the
// delegate has none), 200 points below the window's centre on a 568-point-tall screen and
// 150 on any other, plus `yOffset`. Touches pass through it; it fades after kHintDuration
// and leaves the window. One hint shows at a time: a hint shown while another is up takes its
// place at once.
void showHint(platform::ui::ViewController& controller, const std::string& hint, double yOffset = 0);
// The same hint, lifted where its place would lie under what covers the lower window from
// `coveredFrom` down (a y in the window's coordinates: the top of an input bar over the
// keyboard), so that its middle stays kHintClearance points above it.
inline constexpr double kHintClearance = 40;
void showHintAbove(platform::ui::ViewController& controller, const std::string& hint, double coveredFrom);

}  // namespace ViewControllerHUD
