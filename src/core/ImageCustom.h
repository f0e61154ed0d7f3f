#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>

// A one-point image of a plain colour (the image extensions "custom" and "colorful" offer the
// same operation). Main thread.
namespace ImageCustom {
std::shared_ptr<platform::ui::Image> imageWithColor(const platform::ui::Color& color);
}  // namespace ImageCustom

namespace ImageColorful {
using ImageCustom::imageWithColor;
}  // namespace ImageColorful
