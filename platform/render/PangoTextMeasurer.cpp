/*
 * Answers the UI layer's text questions by packing text, font, bounds and layout options into a
 * TextBlock and handing it to the shared PangoText, whose layouts also serve drawing.
 */
#include "platform/render/PangoTextMeasurer.h"

#include "platform/render/TextRunBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::render {

ui::Size PangoTextMeasurer::measure(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                                    const ui::TextLayoutOptions& options) const {
    // Empty text measures zero by zero, not one line high; callers wanting a blank line's height
    // use lineHeight().
    if (text.empty()) return {};
    TextBlockBuilder builder(text, font, bounds, options.lineBreak, options.numberOfLines, options.lineSpacing);
    const TextSize size = text_.measure(builder.block());
    return {size.width, size.height};
}

double PangoTextMeasurer::lineHeight(const ui::Font& font) const {
    return text_.lineHeight(font.name(), font.pointSize());
}

std::vector<std::string> PangoTextMeasurer::shownLines(const ui::AttributedString& text, const ui::Font& font,
                                                       ui::Size bounds, const ui::TextLayoutOptions& options) const {
    // TextBlock only points at its text and runs, so the builder stays alive through the call.
    TextBlockBuilder builder(text, font, bounds, options.lineBreak, options.numberOfLines, options.lineSpacing);
    return text_.shownLines(builder.block());
}

// A repeated call installs a new measurer over the same PangoText::shared(), so cached layouts
// survive.
void installPangoTextMeasurer() { ui::TextMeasurer::install(std::make_shared<PangoTextMeasurer>()); }

}  // namespace platform::render
