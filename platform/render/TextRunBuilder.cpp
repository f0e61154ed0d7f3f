/*
 * Turns the UI layer's description of a text into the block and run list that the Pango drawing
 * code reads. The work is all done in the constructor: it settles the text first, then the
 * block-wide settings, then walks the attributed runs, which may still raise the block's line
 * spacing. Afterwards the object only hands out what it holds, the runs and a parallel list of
 * their attachments.
 */
#include "platform/render/TextRunBuilder.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

namespace platform::render {

namespace {

// Zero, negative, NaN, infinite and huge sizes all fail this test, so 320 passes while 1e6 itself
// does not.
bool bounded(double v) { return v > 0 && v < 1e6; }

}  // namespace

TextRgba TextBlockBuilder::rgba(const ui::Color& color) {
    return {color.redComponent(), color.greenComponent(), color.blueComponent(), color.alpha()};
}

TextBlockBuilder::TextBlockBuilder(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                                 ui::LineBreakMode lineBreak, int numberOfLines, double lineSpacing,
                                 ui::TextAlignment alignment) {
    // Pango is handed well-formed text, malformed bytes already read as the rest of the client
    // reads them (U+FFFD, one per maximal subpart), so that what it draws and where the runs
    // fall match the text's UTF-16 units.
    if (!::platform::text::isValidUtf8(text.string()))
        wellFormed_ = ::platform::text::toUtf8(::platform::text::toUtf16(text.string()));
    // The view is over the repaired copy kept in this object, or else over the caller's own
    // string.
    block_.text = wellFormed_ ? std::string_view(*wellFormed_) : std::string_view(text.string());
    block_.fontName = font.name();
    block_.pointSize = font.pointSize();
    // A size that is no real limit becomes 0, for width and height separately.
    block_.width = bounded(bounds.width) ? bounds.width : 0;
    block_.height = bounded(bounds.height) ? bounds.height : 0;
    block_.lines = std::max(0, numberOfLines);
    block_.lineSpacing = lineSpacing;
    switch (lineBreak) {
        // Word wrap keeps the block's defaults; each other mode changes either the wrap or the
        // truncation, not both.
        case ui::LineBreakMode::WordWrap: break;
        case ui::LineBreakMode::CharWrap: block_.wrap = TextWrap::Char; break;
        case ui::LineBreakMode::Clip: block_.truncation = TextTruncation::Clip; break;
        case ui::LineBreakMode::TruncateHead: block_.truncation = TextTruncation::Head; break;
        case ui::LineBreakMode::TruncateTail: block_.truncation = TextTruncation::Tail; break;
        case ui::LineBreakMode::TruncateMiddle: block_.truncation = TextTruncation::Middle; break;
    }
    switch (alignment) {
        case ui::TextAlignment::Left:
        case ui::TextAlignment::Natural: block_.align = TextAlign::Left; break;
        case ui::TextAlignment::Center: block_.align = TextAlign::Center; break;
        case ui::TextAlignment::Right: block_.align = TextAlign::Right; break;
        case ui::TextAlignment::Justified: block_.align = TextAlign::Justified; break;
    }
    for (const auto& run : text.runs()) {
        const ui::TextAttributes& a = run.attributes;
        // A run that sets nothing used here is dropped, even one with underline explicitly false,
        // so indexes into runs_ need not match those of text.runs().
        if (!a.foreground && !a.background && !a.font && !a.attachment && !a.lineSpacing && !a.underline.value_or(false))
            continue;
        TextRun r;
        r.location = run.range.location;
        r.length = run.range.length;
        if (a.foreground) r.color = rgba(*a.foreground);
        if (a.background) r.background = rgba(*a.background);
        r.underline = a.underline.value_or(false);
        if (a.font) {
            r.fontName = a.font->name();
            r.pointSize = a.font->pointSize();
        }
        // Spacing belongs to the whole block, so the largest wins: a base of 2 with runs asking
        // for 4 and 3 gives 4.
        if (a.lineSpacing && *a.lineSpacing > block_.lineSpacing) block_.lineSpacing = *a.lineSpacing;
        if (a.attachment) {
            const ui::Size size = a.attachment->boxSize();
            r.attachmentWidth = size.width;
            r.attachmentHeight = size.height;
            r.attachmentDescent = a.attachment->boxDescent();
        }
        runs_.push_back(std::move(r));
        // Pushed for every kept run, null included, so that the same index finds a run and its
        // attachment.
        attachments_.push_back(a.attachment);
    }
    // Set once the vector is complete; it points at this object's own member, so the builder must
    // stay in place while the block is in use.
    if (!runs_.empty()) block_.runs = &runs_;
}

TextBlockBuilder::TextBlockBuilder(const ui::TextDrawing& d, ui::Size bounds)
    : TextBlockBuilder(d.text, d.font, bounds, d.lineBreak, d.numberOfLines, d.lineSpacing, d.alignment) {}

}  // namespace platform::render
