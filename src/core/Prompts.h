#pragma once

#include "platform/ui/MessageBar.h"

#include <functional>
#include <string>

namespace platform::ui {
class View;
class Window;
}  // namespace platform::ui

// The client's short prompts, in one place: the drop-down message bar, the one-button alerts,
// the busy HUD over a whole window, and the windows they show on. Each is the platform's own
// (MessageBarManager, AlertView, ProgressHud); a screen's own HUD is TSRSingleHud or
// ViewControllerHUD. Main thread.
namespace Prompts {

// A message bar titled "提示" with `text`; red unless `style` says otherwise.
void bar(const std::string& text, platform::ui::MessageBarStyle style = platform::ui::MessageBarStyle::Error);
// A message bar with a title of its own.
void bar(const std::string& title, const std::string& text, platform::ui::MessageBarStyle style);

// A bar with `text` that is no longer true goes, shown or waiting.
void withdrawBar(const std::string& text);

// An alert titled "提示" with `message` and the one button "确定", shown at once.
void alert(const std::string& message);
// An alert with no title, `message` and the one button "OK", shown at once.
void showUntitledAlert(const std::string& message);

// A dimming HUD labelled `text` over the top window, shown with its fade; it goes from the
// window when hidden.
void showWindowHud(const std::string& text);
// Hides the top window's HUD, with its fade or at once; nothing when it has none.
void hideWindowHud(bool animated);

// The window a prompt over everything goes on: the topmost visible window below the status
// bar's level (an alert's or a message bar's window lies above it), else the key window;
// nullptr when there is none.
platform::ui::Window* topWindow();
// The application's main window: the one the wiring names (the application delegate's), else
// the key window; nullptr when there is neither.
platform::ui::Window* mainWindow();
// Names the main window; an empty function (or one answering nullptr) leaves the key window.
// Registered with ProcessState: a reset forgets it.
void setMainWindow(std::function<platform::ui::Window*()> window);

}  // namespace Prompts
