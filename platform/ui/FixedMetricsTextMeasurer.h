#pragma once

#include "platform/ui/TextMeasurer.h"

#include <vector>

namespace platform::ui {

// Deterministic metrics for tests: every character below U+2E80 (Latin, digits, punctuation,
// spaces) advances half the point size, every other one (CJK, full-width forms, emoji) the
// full point size; a line is 1.2 x the point size high, its baseline 0.96 x the size below
// its top. An attachment advances by its box's width (bounds, else its image's size) and the
// line grows to hold the box above and below the baseline; one without a box measures as a
// character. Bold and named fonts
// measure like the system font of their size. Word wrap breaks after spaces and on either
// side of a wide character, and cuts a word that is wider than the line by character.
// Trailing spaces of a wrapped line do not count. Pure; any thread.
class FixedMetricsTextMeasurer final : public TextMeasurer {
public:
    Size measure(const AttributedString& text, const Font& font, Size bounds,
                 const TextLayoutOptions& options) const override;
    double lineHeight(const Font& font) const override { return font.pointSize() * 1.2; }
    std::vector<std::string> shownLines(const AttributedString& text, const Font& font, Size bounds,
                                        const TextLayoutOptions& options) const override;

    static double advance(char32_t cp, double pointSize);
};

}  // namespace platform::ui
