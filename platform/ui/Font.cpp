/*
 * Answers questions about a font from two sources: its weight comes from words in its name, its
 * line height from the current text measurer.
 */
#include "platform/ui/Font.h"

#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <fmt/format.h>

namespace platform::ui {

bool Font::isBold() const {
    std::string lower = name_;
    // Taking each byte as unsigned char keeps non-ASCII bytes from reaching tolower as negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* w : {"bold", "black", "heavy", "semibold"})
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

double Font::lineHeight() const { return TextMeasurer::current().lineHeight(*this); }

std::string Font::toString() const { return fmt::format("{} {}", name_, pointSize_); }

}  // namespace platform::ui
