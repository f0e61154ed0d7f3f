#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string>

// A bundle image stretched about a point four points right of its middle: left cap the whole
// part of width x 0.5 + 4, top cap the whole part of height x 0.5. Main thread.
namespace ImageStrethImage {
// nullptr when no image bears the name.
std::shared_ptr<platform::ui::Image> strethImageWith(const std::string& name);
}  // namespace ImageStrethImage
