#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

// Bar button items whose custom view is a button: from an icon pair (at the icon's size, or at
// half of it for icons made at twice the size) or from a title. The action runs on touch-up
// inside. Main thread.
namespace BarButtonItemQv {
using Action = std::function<void()>;
std::shared_ptr<platform::ui::BarButtonItem> itemWithIcon(const std::string& icon, const std::string& highIcon,
                                                          Action action);
std::shared_ptr<platform::ui::BarButtonItem> itemWithIconSmall(const std::string& icon, const std::string& highIcon,
                                                               Action action);
// A 56 x 30 button with the title in white, system font 14.
std::shared_ptr<platform::ui::BarButtonItem> itemWithTitle(const std::string& title, Action action);
}  // namespace BarButtonItemQv
