/*
 * Edits and draws a single line of text, with an input method's composition laid over the
 * selection. text_ holds the committed text; while marked_ has text, composed_ holds the committed
 * text with the composition in the selection's place. Typing, pasting, deleting and committing a
 * composition go through replaceRange(), which asks the delegate, changes the text, moves the
 * caret and announces the change. Drawing, the caret's position and shownText() rely on
 * placeLine(), which measures the characters near the caret instead of a long text in full.
 * Selection places and lengths count UTF-16 units, not bytes.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Utf16.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::ui {

TextField::TextField(const Rect& frame) : Control(frame) {
    clearButton_ = std::make_shared<Button>(Rect{0, 0, 19, 19});
    clearButton_->setTitle("\xE2\x93\xA7");   // a circled x
    clearButton_->setTitleColor(Color::grey(0.6));
    clearButton_->setAccessibilityIdentifier("clearButton");
    // layoutSubviews() decides when the button shows, from the clear mode and whether there is
    // text.
    clearButton_->setHidden(true);
    clearButton_->addAction([this](Control&) { clear(); }, ControlEvent::TouchUpInside);
    addSubview(clearButton_);
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    addEditMenuPress(*this);
}

// Puts the caret at the end. The delegate is not asked and no change is announced, unlike edits
// that go through replaceRange().
void TextField::setText(std::string text) {
    // Read before marked_ is emptied, as the last step needs it. By then there is no composition
    // left here, so an unmarkText() call during the commit would insert nothing.
    const bool composing = !marked_.text.empty();
    marked_ = {};
    composed_.assign({});
    text_.assign(std::move(text));
    selection_ = {text_.length(), 0};
    setNeedsLayout();
    setNeedsDisplay();
    // Text set from code drops a composition: the input method starts afresh.
    if (composing && isFirstResponder()) Application::shared().commitComposition();
}

void TextField::setKeyboardType(KeyboardType k) {
    keyboard_ = k;
    if (isFirstResponder()) Application::shared().updateInputMethod();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    // Drops a composition without committing it; setMarkedText() refuses new ones while the field
    // is secure.
    if (secure_) setMarkedText({});
    setNeedsDisplay();
    if (isFirstResponder()) Application::shared().updateInputMethod();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    // A view that has since moved to another parent is left there.
    if (leftView_ && leftView_->superview() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_ && rightView_->superview() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setInputAccessoryView(std::shared_ptr<View> v) {
    accessory_ = std::move(v);
    if (editing_) Application::shared().keyboardInputChanged(this);
}

// Clamps the location first, so the unsigned subtraction cannot wrap. In a text of 5 units, {3,
// 10} becomes {3, 2} and {9, 1} becomes {5, 0}. The composition stands in the selection's place,
// so it has to be rebuilt when the selection moves.
void TextField::setSelectedRange(Range r) {
    const std::size_t len = text_.length();
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
    recompose();
    setNeedsDisplay();
}

// Shows a composition without touching text_, asking the delegate or announcing a change. In a
// secure field, or one not being edited, the new composition counts as empty, which also removes
// an existing one.
void TextField::setMarkedText(MarkedText marked) {
    if (secure_ || !editing_) marked = {};
    if (marked == marked_) return;
    marked.caret = std::min(marked.caret, utf16Length(marked.text));
    marked_ = std::move(marked);
    recompose();
    setNeedsDisplay();
}

// Turns the composition into ordinary text in place of the selection it covered. The composition
// is cleared first, so the delegate and handlers called by replaceRange() find none. If the
// delegate refuses, the composed text is dropped. Without a composition nothing happens, so
// callers need not test for one.
void TextField::unmarkText() {
    if (marked_.text.empty()) return;
    const std::string text = std::move(marked_.text);
    marked_ = {};
    composed_.assign({});
    setNeedsDisplay();
    replaceRange(selection_, text);
}

// With text "hello", selection {1, 3} and composition "XY" the result is "hXYo". It must run again
// whenever the composition or the selection under it changes, and it needs a selection that lies
// within the text.
void TextField::recompose() {
    if (marked_.text.empty()) {
        composed_.assign({});
        return;
    }
    const std::size_t end = selection_.end();
    composed_.assign(text_.substring({0, selection_.location}) + marked_.text +
                     text_.substring({end, text_.length() - end}));
}

// Two of the modes depend on editing_, which is why beginning and ending editing both ask for a
// layout.
bool TextField::modeShows(TextFieldViewMode m) const {
    switch (m) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

void TextField::postNotification(const char* name) {
    // The sender goes out as a View because observeOwnNotification() filters on the View address.
    // shared_from_this() needs the field to be owned by a shared_ptr.
    NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<View>(shared_from_this()));
}

ObserverToken TextField::observeOwnNotification(const char* name, std::function<void()> handler) {
    return NotificationCenter::defaultCenter().addObserver(
        name, [handler = std::move(handler)](const Notification&) { handler(); }, static_cast<const View*>(this));
}

// Responder --------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

// The delegate is asked last, once the field is known to be enabled and in a window. A field that
// already has focus returns true without asking again.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
    // Without a delegate the field may resign. The cast is needed because the delegate takes a
    // non-const field.
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(const_cast<TextField&>(*this))) return false;
    return true;
}

void TextField::didBecomeFirstResponder() {
    // Holds the field through the delegate, action and notification calls, where a handler might
    // release the last reference to it.
    auto keep = shared_from_this();
    editing_ = true;
    // Happens before the delegate hears that editing began, without a clear or change question and
    // without an EditingChanged event.
    if (clearsOnBegin_) text_.assign({});
    selection_ = {text_.length(), 0};
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    postNotification(kTextFieldTextDidBeginEditingNotification);
}

void TextField::didResignFirstResponder() {
    auto keep = shared_from_this();
    // Set before the callbacks, so they see a field at rest and a composition sent from one of
    // them is refused.
    editing_ = false;
    // The application commits a composition before the field resigns: none is left.
    marked_ = {};
    composed_.assign({});
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    postNotification(kTextFieldTextDidEndEditingNotification);
}

// Editing ------------------------------------------------------------------------------------

bool TextField::replaceRange(Range range, const std::string& replacement) {
    // The range is clamped before the delegate sees it. A refusal returns false with text and
    // selection unchanged. After an edit the text and caret are already in place when the actions
    // and the notification go out, and `keep` holds the field alive through them.
    auto keep = shared_from_this();
    const std::size_t len = text_.length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    if (auto d = delegate_.lock(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement))
        return false;
    text_.replace(range, replacement);
    // Counted in UTF-16 units: replacing {2, 3} with "é", two bytes but one unit, puts the caret
    // at 3.
    selection_ = {range.location + utf16Length(replacement), 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postNotification(kTextFieldTextDidChangeNotification);
    return true;
}

void TextField::insertText(const std::string& text) {
    // The inserted text takes the composition's place: the composition is dropped, not committed,
    // and the selection it covered is replaced below.
    if (!marked_.text.empty()) {
        marked_ = {};
        composed_.assign({});
        setNeedsDisplay();
    }
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    replaceRange(selection_, text);
}

// Commits a composition first, so the pasted text follows it. Line breaks become spaces to keep
// the text on one line, and "\r\n" gives two. Going byte by byte cannot damage UTF-8, whose
// multi-byte characters contain neither value.
void TextField::paste(const std::string& text) {
    unmarkText();
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    replaceRange(selection_, line);
}

void TextField::deleteBackward() {
    unmarkText();
    if (selection_.length > 0) {
        replaceRange(selection_, "");
        return;
    }
    if (selection_.location == 0) return;
    // A whole character is removed, which can be more than one unit: an emoji stored as a
    // surrogate pair takes two.
    replaceRange(text_.previousCharacterRange(selection_.location), "");
}

void TextField::returnKeyPressed() {
    auto keep = shared_from_this();
    bool proceed = true;
    if (auto d = delegate_.lock()) proceed = d->textFieldShouldReturn(*this);
    if (!proceed) return;
    // Focus is given up here when an action is registered for this event. Without one, the return
    // key leaves the field editing unless the delegate ends it.
    if (actionCount(ControlEvent::EditingDidEndOnExit) > 0) {
        sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::clear() {
    auto keep = shared_from_this();
    // Clearing a field at rest first starts editing; if that is refused, the text stays.
    if (!editing_ && !becomeFirstResponder()) return;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return;
    text_.assign({});
    selection_ = {0, 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postNotification(kTextFieldTextDidChangeNotification);
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
    // Worked out before the base class handles the touch, since its handlers could move the field.
    // The negative inset widens the bounds by the tracking slop, and the first touch decides.
    bool wasInside = !touches.empty() && bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (wasInside && isEnabled()) becomeFirstResponder();
}

// Layout and drawing ---------------------------------------------------------------------------

Rect TextField::borderRectForBounds(const Rect& b) const { return b; }

// Each side takes the larger of the border margin and the room its view needs, not their sum. In a
// bordered field 200 wide from x 0, showing the clear button, the button starts at 176, so the
// text runs from 7 to 176 and is 169 wide.
Rect TextField::textRectForBounds(const Rect& b) const {
    double left = border_ == TextBorderStyle::None ? 0 : 7;
    double right = border_ == TextBorderStyle::None ? 0 : 7;
    if (leftView_ && modeShows(leftMode_)) left = std::max(left, leftViewRectForBounds(b).maxX());
    if (rightView_ && modeShows(rightMode_)) right = std::max(right, b.maxX() - rightViewRectForBounds(b).minX());
    else if (modeShows(clearMode_) && !text_.empty()) right = std::max(right, b.maxX() - clearButtonRectForBounds(b).minX());
    return {b.x() + left, b.y(), std::max(0.0, b.width() - left - right), b.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& b) const { return textRectForBounds(b); }
Rect TextField::editingRectForBounds(const Rect& b) const { return textRectForBounds(b); }

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double x = b.maxX() - 19 - 5;
    // With a right view showing, the button sits directly against its left edge instead of 5 from
    // the field's edge.
    if (rightView_ && modeShows(rightMode_)) x = rightViewRectForBounds(b).minX() - 19;
    return {x, b.midY() - 9.5, 19, 19};
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return {};
    // The view keeps its own size and just its position is worked out, so repeated layouts give
    // the same result.
    Size s = leftView_->frame().size;
    return {b.x(), b.midY() - s.height / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_) return {};
    Size s = rightView_->frame().size;
    return {b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height};
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!modeShows(leftMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!modeShows(rightMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    // Judged by the committed text: a composition in an otherwise empty field does not bring up
    // the button.
    clearButton_->setHidden(!(modeShows(clearMode_) && !text_.empty()));
    clearButton_->setFrame(clearButtonRectForBounds(b));
    // Side views set later are added above the button, so it is raised again here.
    bringSubviewToFront(clearButton_.get());
}

namespace {
constexpr const char* kBullet = "\xE2\x80\xA2";
// Must equal the byte length of kBullet, because byte places in a secure field are found by
// multiplying the index by it.
constexpr std::size_t kBulletBytes = 3;
}  // namespace

std::string TextField::displayText() const {
    return secure_ ? displaySlice({}, displayEnd()) : shown().string();
}

// A secure field shows a bullet for each UTF-16 unit of its text: places in its display text
// count bullets.
TextField::Place TextField::displayCaret() const {
    if (!secure_) return shown().placeOf(shownCaret(), true);
    // A secure field has no composition, so the selection alone gives the caret: location 4 is
    // index 4, byte 12.
    const std::size_t at = std::min(selection_.location, text_.length());
    return {at, at * kBulletBytes};
}

TextField::Place TextField::displayEnd() const {
    return secure_ ? Place{text_.length(), text_.length() * kBulletBytes} : shown().end();
}

TextField::Place TextField::displayStep(Place from, std::size_t count, bool forward) const {
    if (!secure_) return forward ? shown().after(from, count) : shown().before(from, count);
    // Stops at both ends without wrapping: 5 back from index 2 gives 0, and 10 on from index 3 in
    // a text of 6 gives 6.
    const std::size_t at = forward ? std::min(from.index + count, text_.length()) : from.index - std::min(from.index, count);
    return {at, at * kBulletBytes};
}

std::string TextField::displaySlice(Place from, Place to) const {
    if (!secure_) return shown().string().substr(from.byte, to.byte - from.byte);
    std::string bullets;
    bullets.reserve(to.byte - from.byte);
    for (std::size_t i = from.index; i < to.index; ++i) bullets += kBullet;
    return bullets;
}

// Finds how far from `from` the text must go to pass `width`, and returns that place with the
// measured width. A width not above `width` means the text ended first. For 100 points of a
// 16-point font it tries 14 characters, then 28, then 56. The inner limits cover a negative width
// and a tiny font.
std::pair<TextField::Place, double> TextField::reach(Place from, double width, bool forward) const {
    const Place limit = forward ? displayEnd() : Place{};
    // Enough characters of half the point size each (a Latin letter's) to fill the width, and
    // twice as many again until they do.
    auto count = static_cast<std::size_t>(std::max(0.0, width) / std::max(1.0, font_.pointSize() / 2)) + 2;
    for (;; count *= 2) {
        const Place to = displayStep(from, count, forward);
        const double w = measureText(forward ? displaySlice(from, to) : displaySlice(to, from), font_).width;
        if (w > width || to == limit) return {to, w};
    }
}

// Has three outcomes: a line that fits is aligned, a longer one at rest is marked as cut, and a
// longer one being edited is slid so the caret shows. `x` is where the shown part begins, which
// can lie left of the rectangle.
TextField::LinePlacement TextField::placeLine(const Rect& r) const {
    // Only the characters around the caret (the start at rest) that can show are measured: as
    // many as fill the rectangle before it, and after it as many as fill the room the caret
    // leaves on its right, where a line slid no further than it must puts it.
    const Place start{};
    const Place end = displayEnd();
    const Place caret = editing_ ? displayCaret() : start;
    const auto [from, beforeWidth] = editing_ ? reach(caret, r.width(), false) : std::pair{start, 0.0};
    // With a width of 100 and 30 before the caret, 70 is left after it. If the start was not
    // reached, the caret stands at the right edge and just its own width remains.
    const double room = from == start ? std::max(r.width() - beforeWidth, kCaretWidth) : kCaretWidth;
    const auto [to, afterWidth] = reach(caret, room, true);
    LinePlacement line;
    line.from = from;
    // Both searches reached the ends, so the text may fit. It is measured again in one piece, as
    // the widths of two pieces need not add up to the whole.
    if (from == start && to == end) {
        line.shown = displaySlice(start, end);
        line.width = measureText(line.shown, font_).width;
        if (line.width <= r.width()) {
            // It fits: placed by the alignment.
            line.x = r.x();
            if (alignment_ == TextAlignment::Center) line.x += (r.width() - line.width) / 2;
            else if (alignment_ == TextAlignment::Right) line.x = r.maxX() - line.width;
            // At rest the caret is not drawn; it would stand at the selection.
            line.caretX = line.x + (editing_ ? beforeWidth : measureText(displaySlice(start, displayCaret()), font_).width);
            return line;
        }
    }
    if (!editing_) {
        // Too long, at rest: its start, cut at the rectangle's end.
        if (line.shown.empty()) line.shown = displaySlice(start, to);
        line.x = line.caretX = r.x();
        line.width = r.width();
        line.cut = true;
        return line;
    }
    // Too long, edited: slid left just far enough for the caret to show at the right edge.
    line.caretX = from == start ? r.x() - std::max(0.0, beforeWidth + kCaretWidth - r.width()) + beforeWidth
                                : r.maxX() - kCaretWidth;
    line.x = line.caretX - beforeWidth;
    // Otherwise the whole text was taken and measured above, and is used as it is.
    if (from != start || to != end) {
        line.shown = displaySlice(from, to);
        line.width = beforeWidth + afterWidth;
    }
    return line;
}

void TextField::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    Rect border = borderRectForBounds(b);
    // A disabled field without a disabled image falls back to the normal one. An image replaces
    // the border style altogether.
    auto bg = !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
    if (bg) {
        ctx.drawImage(*bg, border);
    } else {
        switch (border_) {
        case TextBorderStyle::RoundedRect:
            ctx.fill(Path::roundedRect(border, 5), Color::white());
            ctx.stroke(Path::roundedRect(border.insetBy(0.25, 0.25), 5), Color::grey(0.8), 0.5);
            break;
        case TextBorderStyle::Line:
            ctx.strokeRect(border.insetBy(0.5, 0.5), Color::black(), 1);
            break;
        case TextBorderStyle::Bezel:
            ctx.strokeRect(border.insetBy(0.5, 0.5), Color::grey(0.5), 1);
            break;
        case TextBorderStyle::None:
            break;
        }
    }
    double lh = font_.lineHeight();
    std::optional<LinePlacement> line;
    if (!shown().empty()) {
        const Rect r = visibleTextRect();
        line = placeLine(r);
        ctx.save();
        // A slid line starts left of the rectangle; the clip keeps it off the border and side
        // views.
        ctx.clipToRect(r);
        if (line->cut) {
            ctx.drawText(line->shown, {r.x(), r.midY() - lh / 2, r.width(), lh}, font_, textColor_, alignment_,
                         LineBreakMode::TruncateTail);
        } else {
            // Wide enough for the whole shown part: starting at -32 with a width of 150 in a
            // rectangle 100 wide, it is 150 wide.
            const Rect lineRect{line->x, r.midY() - lh / 2, std::max(r.maxX() - line->x, line->width), lh};
            if (marked_.text.empty()) {
                ctx.drawText(line->shown, lineRect, font_, textColor_, TextAlignment::Left, LineBreakMode::Clip);
            } else {
                TextDrawing d;
                d.text = markedLine(*line);
                d.font = font_;
                d.color = textColor_;
                d.lineBreak = LineBreakMode::Clip;
                ctx.drawText(d, lineRect);
            }
        }
        ctx.restore();
    } else if (!placeholder_.empty()) {
        Rect r = placeholderRectForBounds(b);
        Rect placeholderLine{r.x(), r.midY() - lh / 2, r.width(), lh};
        ctx.drawText(placeholder_, placeholderLine, font_, placeholderColor_.value_or(defaultPlaceholderColor()),
                     alignment_, LineBreakMode::TruncateTail);
    }
    // A selected range hides the caret, except during a composition, which is drawn in the range's
    // place and has a caret of its own.
    if (editing_ && (selection_.length == 0 || !marked_.text.empty())) {
        // A caret after a text that just fills the field is drawn over its last character.
        Rect caret = caretRect();
        caret.origin.x = std::min(caret.x(), visibleTextRect().maxX() - kCaretWidth);
        ctx.fillRect(caret, tintColor());
    }
}

AttributedString TextField::markedLine(const LinePlacement& line) const {
    AttributedString out(line.shown);
    // The composition's place in the display text, as the part the line draws counts it.
    const std::size_t start = selection_.location, end = start + utf16Length(marked_.text);
    // Limits the underline to the part that is drawn. A composition over units 10 to 14, in a line
    // starting at 12, is underlined at {0, 2}. One wholly outside gives `to` no greater than
    // `from` and no underline.
    const std::size_t from = std::max(start, line.from.index), to = std::min(end, line.from.index + out.length());
    TextAttributes underlined;
    underlined.underline = true;
    if (to > from) out.addAttributes({from - line.from.index, to - from}, underlined);
    return out;
}

// Drawing, caretRect() and shownText() share this choice, so the caret and the line are placed in
// the same rectangle.
Rect TextField::visibleTextRect() const {
    return editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
}

Rect TextField::caretRect() const {
    const Rect r = visibleTextRect();
    const double lh = font_.lineHeight();
    return {placeLine(r).caretX, r.midY() - lh / 2, kCaretWidth, lh};
}

std::string TextField::shownText() const {
    if (shown().empty()) return {};
    const Rect r = visibleTextRect();
    const LinePlacement line = placeLine(r);
    // While editing, the full display text is returned even if part of it has slid out of view.
    if (!line.cut) return editing_ ? displayText() : line.shown;
    TextLayoutOptions oneLine;
    oneLine.lineBreak = LineBreakMode::TruncateTail;
    oneLine.numberOfLines = 1;
    std::string shown;
    for (const auto& part : TextMeasurer::current().shownLines(AttributedString(line.shown), font_, {r.width(), 0}, oneLine))
        shown += part;
    // The measurer's lines are joined and the ellipsis is added here.
    return shown + "\xE2\x80\xA6";
}

std::vector<std::string> TextField::visibleTexts() const {
    // Uses the display text, so a secure field gives bullets and not its contents.
    if (!shown().empty()) return {displayText()};
    if (!placeholder_.empty()) return {placeholder_};
    return {};
}

std::string TextField::debugDetails() const {
    std::string s = Control::debugDetails();
    if (editing_) s += " editing";
    if (secure_) s += " secure";
    if (!marked_.text.empty()) s += " composing";
    if (shown().empty() && !placeholder_.empty()) s += " (placeholder)";
    return s;
}

}  // namespace platform::ui
