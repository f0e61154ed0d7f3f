/*
 * Builds pattern colours and writes colours as short text in the form of their colour space.
 */
#include "platform/ui/Color.h"

#include "platform/ui/Image.h"

#include <fmt/format.h>

namespace platform::ui {

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c(0, 0, 0, 1, Space::Pattern);
    c.pattern_ = std::move(image);
    return c;
}

std::string Color::toString() const {
    if (space_ == Space::Pattern) return "pattern(" + (pattern_ ? pattern_->name() : std::string()) + ")";
    // The grey factory stores one value in all three components, so red stands for them.
    if (space_ == Space::Grey) return fmt::format("grey({:.3g}, {:.3g})", r_, a_);
    return fmt::format("rgb({:.3g}, {:.3g}, {:.3g}, {:.3g})", r_, g_, b_, a_);
}

}  // namespace platform::ui
