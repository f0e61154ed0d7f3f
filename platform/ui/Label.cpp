/*
 * Holds a text with its style and hands both to the shared text measurer or the graphics context,
 * which do the line breaking. text_ always carries the plain string, also when an attributed text
 * is set, so the methods test it alone for emptiness. Drawing first measures the text to centre it
 * vertically, then draws it in that rectangle. The setters ask for a redraw but do not resize the
 * label.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace platform::ui {

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    // Plain text replaces an attributed one, which effectiveText would otherwise go on preferring.
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    // Passing nullopt empties the label; an earlier plain text does not return.
    text_ = attributed_ ? attributed_->string() : std::string();
    setNeedsDisplay();
}

void Label::setFont(const Font& f) { font_ = f; setNeedsDisplay(); }
void Label::setTextColor(const Color& c) { textColor_ = c; setNeedsDisplay(); }
void Label::setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
void Label::setLineBreakMode(LineBreakMode m) {
    lineBreak_ = m;
    // Choosing a wrapping mode later takes the mark away again.
    truncationChosen_ = m == LineBreakMode::Clip || m == LineBreakMode::TruncateHead ||
                        m == LineBreakMode::TruncateTail || m == LineBreakMode::TruncateMiddle;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int n) {
    lines_ = n;
    lineLimitChosen_ = n > 0;
    setNeedsDisplay();
}
void Label::setLineSpacing(double spacing) { lineSpacing_ = spacing; setNeedsDisplay(); }
void Label::setShadowColor(std::optional<Color> c) { shadowColor_ = std::move(c); setNeedsDisplay(); }
void Label::setShadowOffset(Size s) { shadowOffset_ = s; setNeedsDisplay(); }

AttributedString Label::effectiveText() const { return attributed_ ? *attributed_ : AttributedString(text_); }

Rect Label::textRectForBounds(const Rect& b, int lines) const {
    TextLayoutOptions o;
    o.lineBreak = lineBreak_;
    o.numberOfLines = lines;
    o.lineSpacing = lineSpacing_;
    Size s = TextMeasurer::current().measure(effectiveText(), font_, {b.width(), b.height()}, o);
    // Text 20 points high in bounds of 40 starts 10 below the top; taller text is held to the
    // bounds and starts at their top.
    double h = std::min(s.height, b.height());
    return {b.x(), b.y() + (b.height() - h) / 2, b.width(), h};
}

void Label::drawTextInRect(GraphicsContext& ctx, const Rect& r) {
    if (text_.empty()) return;
    TextDrawing d;
    d.text = effectiveText();
    d.font = font_;
    d.color = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
    // Scales the colour's own alpha, so 0.8 becomes 0.4 on a disabled label.
    if (!enabled_) d.color = d.color.withAlpha(d.color.alpha() * 0.5);
    d.alignment = alignment_;
    d.lineBreak = lineBreak_;
    d.numberOfLines = lines_;
    d.lineSpacing = lineSpacing_;
    if (shadowColor_) {
        d.hasShadow = true;
        d.shadowColor = *shadowColor_;
        d.shadowOffset = shadowOffset_;
    }
    ctx.drawText(d, r);
}

void Label::drawRect(GraphicsContext& ctx, const Rect&) {
    if (text_.empty()) return;
    drawTextInRect(ctx, textRectForBounds(bounds(), lines_));
}

std::vector<std::string> Label::shownLines() const {
    if (text_.empty()) return {};
    // The same settings and bounds as in drawing, so that the list matches what is drawn.
    TextLayoutOptions o;
    o.lineBreak = lineBreak_;
    o.numberOfLines = lines_;
    o.lineSpacing = lineSpacing_;
    const Rect b = bounds();
    return TextMeasurer::current().shownLines(effectiveText(), font_, {b.width(), b.height()}, o);
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    TextLayoutOptions o;
    o.lineBreak = lineBreak_;
    o.numberOfLines = lines_;
    o.lineSpacing = lineSpacing_;
    // A one-line label ignores the offered width. Otherwise that width counts, and the preferred
    // maximum stands in when none is offered.
    double width = lines_ == 1 ? 0 : (size.width > 0 ? size.width : preferredMaxWidth_);
    Size s = TextMeasurer::current().measure(effectiveText(), font_, {width, 0}, o);
    // Rounded up, 41.2 to 42, because a size cut below the measured one could truncate the text.
    return {std::ceil(s.width), std::ceil(s.height)};
}

std::vector<std::string> Label::visibleTexts() const {
    if (text_.empty()) return {};
    return {text_};
}

}  // namespace platform::ui
