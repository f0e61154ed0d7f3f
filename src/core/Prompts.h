#pragma once

#include <functional>

namespace platform::ui {
class Window;
}

// Where the client's prompts show that belong to no one screen. Main thread.
namespace Prompts {

// The application's main window: the one the wiring names (the application delegate's), else
// the key window; nullptr when there is neither.
platform::ui::Window* mainWindow();
// Names the main window; an empty function (or one answering nullptr) leaves the key window.
// Registered with ProcessState: a reset forgets it.
void setMainWindow(std::function<platform::ui::Window*()> window);

}  // namespace Prompts
