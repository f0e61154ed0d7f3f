#include "platform/ui/TextMeasurer.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/FixedMetricsTextMeasurer.h"

#include <cmath>

namespace platform::ui {

namespace {
using Installed = std::shared_ptr<const TextMeasurer>;

Installed& installedMeasurer() {
    static Installed& kept =
        ProcessState::keep("ui.textMeasurer", new Installed(std::make_shared<FixedMetricsTextMeasurer>()),
                           [](Installed& m) { m = std::make_shared<FixedMetricsTextMeasurer>(); });
    return kept;
}
}  // namespace

const TextMeasurer& TextMeasurer::current() { return *installedMeasurer(); }

void TextMeasurer::install(std::shared_ptr<const TextMeasurer> measurer) {
    installedMeasurer() = measurer ? std::move(measurer) : std::make_shared<FixedMetricsTextMeasurer>();
}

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
