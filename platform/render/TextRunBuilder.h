#pragma once

#include "platform/render/PangoText.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <vector>

namespace platform::render {

// Translates the UI layer's text description (attributed text, font, alignment, line-break
// mode, line count) into a PangoText spec. Holds the runs the spec points at, so it must
// outlive every use of spec(). Main thread.
class TextSpecBuilder {
public:
    TextSpecBuilder(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                    ui::LineBreakMode lineBreak, int numberOfLines, double lineSpacing,
                    ui::TextAlignment alignment = ui::TextAlignment::Left);
    explicit TextSpecBuilder(const ui::TextDrawing& drawing, ui::Size bounds);

    const TextSpec& spec() const { return spec_; }
    // The attachment of each run of the spec (nullptr where the run is not one).
    const std::vector<std::shared_ptr<ui::TextAttachment>>& attachments() const { return attachments_; }

    static TextRgba rgba(const ui::Color& color);

private:
    TextSpec spec_;
    std::vector<TextRun> runs_;
    std::vector<std::shared_ptr<ui::TextAttachment>> attachments_;
};

}  // namespace platform::render
