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

}  // namespace platform::ui
