#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string>

// Image lookup of the client: a variant named with "_os7" appended is preferred, and images
// are made stretchable about a point given as fractions of their size. Main thread.
namespace ImageQv {
// The bundle image "<name>_os7" when there is one, else "<name>"; nullptr when neither exists.
std::shared_ptr<platform::ui::Image> imageWithName(const std::string& name);
// resizedImageWithName(name, 0.5, 0.5).
std::shared_ptr<platform::ui::Image> resizedImageWithName(const std::string& name);
// Caps: the whole-number parts of width x left and height x top.
std::shared_ptr<platform::ui::Image> resizedImageWithName(const std::string& name, double left, double top);
}  // namespace ImageQv
