#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

// The status bar of the whole application, set from a screen: its style, then whether it is
// hidden; from system version 7 on the screen is also asked to update its status-bar
// appearance. Main thread.
namespace ViewControllerAdapter {
void changeStatusBarStyle(platform::ui::ViewController& controller, platform::ui::StatusBarStyle style, bool hide);
}  // namespace ViewControllerAdapter
