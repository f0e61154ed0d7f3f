/*
 * Keeps one text measurer for the whole process and answers size questions through it, with fixed
 * metrics in use until another is installed. The measurer sits in a shared pointer that
 * ProcessState keeps and can put back, and a counter rises after each replacement. The measuring
 * helpers go through the current measurer, while the height estimate walks the UTF-8 bytes itself
 * and asks only the font.
 */
#include "platform/ui/TextMeasurer.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/FixedMetricsTextMeasurer.h"

#include <atomic>
#include <cmath>

namespace platform::ui {

namespace {
using Installed = std::shared_ptr<const TextMeasurer>;

// Only ever counts up: each measurer taking over gets a number no earlier one had.
std::atomic<std::uint64_t> installations{0};

Installed& installedMeasurer() {
    static Installed& kept =
        ProcessState::keep("ui.textMeasurer", new Installed(std::make_shared<FixedMetricsTextMeasurer>()),
                           [](Installed& m) {
                               m = std::make_shared<FixedMetricsTextMeasurer>();
                               ++installations;
                           });
    return kept;
}
}  // namespace

// The reference is good only while the measurer stays installed or has another owner, so fetch it
// afresh rather than hold it across install().
const TextMeasurer& TextMeasurer::current() { return *installedMeasurer(); }

void TextMeasurer::install(std::shared_ptr<const TextMeasurer> measurer) {
    installedMeasurer() = measurer ? std::move(measurer) : std::make_shared<FixedMetricsTextMeasurer>();
    ++installations;
}

std::uint64_t TextMeasurer::installation() { return installations.load(); }

Size measureText(const std::string& text, const Font& font, Size bounds, LineBreakMode mode, double lineSpacing) {
    TextLayoutOptions o;
    o.lineBreak = mode;
    o.lineSpacing = lineSpacing;
    return TextMeasurer::current().measure(AttributedString(text), font, bounds, o);
}

Size sizeWithFont(const std::string& text, const Font& font, Size bounds, LineBreakMode mode) {
    Size s = measureText(text, font, bounds, mode);
    return {std::ceil(s.width), std::ceil(s.height)};
}

double estimateTextHeight(std::string_view text, const Font& font, double width, double lineSpacing) {
    if (text.empty()) return 0;
    const double size = font.pointSize() > 0 ? font.pointSize() : 17;
    int lines = 1;
    double x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;   // inside a character
        if (c == '\n') {
            ++lines;
            x = 0;
            continue;
        }
        // Three bytes and more: CJK and the other wide scripts, emoji.
        const double advance = c >= 0xE0 ? size : size / 2;
        // The x > 0 test keeps a character wider than the line from leaving an empty line before
        // it. With size 10 and width 15, "ab中" advances 5 and 5, then 10 + 10 passes 15, so 中
        // starts line two.
        if (width > 0 && x + advance > width && x > 0) {
            ++lines;
            x = 0;
        }
        x += advance;
    }
    return lines * font.lineHeight() + (lines - 1) * lineSpacing;
}

}  // namespace platform::ui
