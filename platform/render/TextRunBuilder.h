#pragma once

#include "platform/render/PangoText.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::render {

// Translates the UI layer's text description (attributed text, font, alignment, line-break
// mode, line count) into a PangoText block. Holds the runs the block points at, so it must
// outlive every use of block(). Main thread.
class TextBlockBuilder {
public:
    TextBlockBuilder(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                    ui::LineBreakMode lineBreak, int numberOfLines, double lineSpacing,
                    ui::TextAlignment alignment = ui::TextAlignment::Left);
    explicit TextBlockBuilder(const ui::TextDrawing& drawing, ui::Size bounds);

    const TextBlock& block() const { return block_; }
    // The attachment of each run of the block (nullptr where the run is not one).
    const std::vector<std::shared_ptr<ui::TextAttachment>>& attachments() const { return attachments_; }

    static TextRgba rgba(const ui::Color& color);

private:
    TextBlock block_;
    std::optional<std::string> wellFormed_;   // the text, when it holds malformed bytes
    std::vector<TextRun> runs_;
    std::vector<std::shared_ptr<ui::TextAttachment>> attachments_;
};

}  // namespace platform::render
