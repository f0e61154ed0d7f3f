#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace platform::ui {

// Read-only text: one font and colour, or an attributed text with colour and font ranges;
// alignment, a number of lines (0: any) and a line-break mode (tail truncation by default).
// The text is centred vertically in the bounds and cut to the lines that fit. Takes no
// touches unless user interaction is switched on. Main thread.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    // nullopt when the label shows plain text. Setting it sets text() to its string.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode m);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    // Whether the label's owner chose to cut its text: a line-break mode that truncates or clips,
    // or a number of lines (1 or more) after which the text ends. The platform's own defaults (tail
    // truncation, a button title's middle truncation, one line) are no choice.
    bool truncationChosen() const { return truncationChosen_; }
    bool lineLimitChosen() const { return lineLimitChosen_; }
    // Extra points between lines (0 by default).
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing);
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s);
    const std::optional<Color>& highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = std::move(c); setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; setNeedsDisplay(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; setNeedsDisplay(); }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; setNeedsDisplay(); }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double s) { minimumScale_ = s; }
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxWidth_ = w; }

    // The text as drawn (attributes included).
    AttributedString effectiveText() const;
    // Where the text is drawn within `bounds` for `lines` lines (vertically centred).
    virtual Rect textRectForBounds(const Rect& bounds, int lines) const;
    virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);
    // The text of each line drawn in the label's bounds (lines its height or its number of lines
    // leaves out are not listed).
    std::vector<std::string> shownLines() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::vector<std::string> visibleTexts() const override;

private:
    // A button gives its title middle truncation by default.
    friend class Button;

    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    int lines_ = 1;
    bool truncationChosen_ = false;
    bool lineLimitChosen_ = false;
    double lineSpacing_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool adjustsFont_ = false;
    double minimumScale_ = 0;
    double preferredMaxWidth_ = 0;
};

}  // namespace platform::ui
