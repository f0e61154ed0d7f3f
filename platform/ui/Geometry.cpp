/*
 * Formats points, sizes and rectangles as braced text through one shared number formatter.
 */
#include "platform/ui/Geometry.h"

#include <fmt/format.h>

namespace platform::ui {

namespace {
// Whole values print without decimals (12), others with two (12.50). The 1e15 limit keeps the
// integer cast in range.
std::string num(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{:.2f}", v);
}
}  // namespace

std::string toString(const Point& p) { return fmt::format("{{{}, {}}}", num(p.x), num(p.y)); }
std::string toString(const Size& s) { return fmt::format("{{{}, {}}}", num(s.width), num(s.height)); }
std::string toString(const Rect& r) {
    return fmt::format("{{{}, {}, {}, {}}}", num(r.origin.x), num(r.origin.y), num(r.size.width), num(r.size.height));
}

}  // namespace platform::ui
