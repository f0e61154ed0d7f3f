/*
 * An editable, scrolling text whose stored text and input method composition are kept apart.
 * Typing, deleting and committing a composition go through replaceRange(), which asks the
 * delegate, edits the storage, moves the caret and then announces the change. While something is
 * being composed, a second text with the composition in place of the selection is rebuilt for
 * display, and measuring, drawing and the caret work from what is shown. Editing starts and ends
 * with first responder status, and the content height follows the text at the current width.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Utf16.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(false);
    addEditMenuPress(*this);
}

TextAttributes TextView::typingAttributes() const {
    TextAttributes a;
    a.font = font_;
    a.foreground = textColor_;
    return a;
}

// The composition goes first, because it stands at a selection in the text about to be replaced.
// The caret ends up after the new text, and the delegate is neither asked nor told.
void TextView::setText(std::string text) {
    dropMarkedText();
    storage_ = AttributedString(std::move(text), typingAttributes());
    selection_ = {storage_.length(), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setAttributedText(AttributedString text) {
    dropMarkedText();
    storage_ = std::move(text);
    selection_ = {storage_.length(), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    storage_.setFont({0, storage_.length()}, f);
    recompose();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& c) {
    textColor_ = c;
    storage_.setForeground({0, storage_.length()}, c);
    recompose();
    setNeedsDisplay();
}

void TextView::setEditable(bool e) {
    editable_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

// The location is clamped before the length, so len - r.location cannot wrap below zero. In a text
// of length 5, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. A composition is rebuilt because
// it is shown in place of the selection.
void TextView::setSelectedRange(Range r) {
    std::size_t len = storage_.length();
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
    recompose();
    if (auto d = textDelegate_.lock()) d->textViewDidChangeSelection(*this);
    setNeedsDisplay();
}

void TextView::setMarkedText(MarkedText marked) {
    // Outside editing any composition turns into an empty one, so the call can still end one but
    // not start one.
    if (!editing_ || !editable_) marked = {};
    if (marked == marked_) return;
    marked.caret = std::min(marked.caret, utf16Length(marked.text));
    marked_ = std::move(marked);
    recompose();
    updateContentSize();
    setNeedsDisplay();
    if (editing_) scrollRectToVisible(caretRect(), false);
}

void TextView::unmarkText() {
    if (marked_.text.empty()) return;
    // The composition is taken out and cleared before replaceRange() calls the delegate, which
    // then sees the view without it. If the delegate refuses the text, the composition is gone all
    // the same.
    const std::string text = std::move(marked_.text);
    marked_ = {};
    recompose();
    setNeedsDisplay();
    replaceRange(selection_, text);
}

void TextView::dropMarkedText() {
    if (marked_.text.empty()) return;
    // Cleared before the application is called, so an unmarkText() reached from there finds
    // nothing to commit.
    marked_ = {};
    recompose();
    setNeedsDisplay();
    // The input method starts afresh.
    if (isFirstResponder()) Application::shared().commitComposition();
}

// Builds the shown text from a copy, leaving storage_ untouched: with "ab" stored, the caret at 1
// and "ni" composed, composed_ is "anib". The copy carries the font, colours and selection of the
// moment, which is why their setters call this again.
void TextView::recompose() {
    if (marked_.text.empty()) {
        composed_ = {};
        return;
    }
    TextAttributes attributes = typingAttributes();
    attributes.underline = true;
    composed_ = storage_;
    composed_.replace(selection_, AttributedString(marked_.text, attributes));
}

void TextView::setKeyboardType(KeyboardType k) {
    keyboard_ = k;
    if (isFirstResponder()) Application::shared().updateInputMethod();
}

void TextView::setInputAccessoryView(std::shared_ptr<View> v) {
    accessory_ = std::move(v);
    if (editing_) Application::shared().keyboardInputChanged(this);
}

void TextView::setDelegate(WeakRef<TextViewDelegate> d) {
    textDelegate_ = std::move(d);
    ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(textDelegate_));
}

// The delegate is asked only when the view could really take the keyboard, and not again when it
// already has it.
bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (auto d = textDelegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    if (auto d = textDelegate_.lock(); d && !d->textViewShouldEndEditing(const_cast<TextView&>(*this))) return false;
    return true;
}

void TextView::didBecomeFirstResponder() {
    // Holds the view alive to the end of the method, since the delegate or an observer may drop
    // the last other reference to it.
    auto keep = shared_from_this();
    editing_ = true;
    setNeedsDisplay();
    if (auto d = textDelegate_.lock()) d->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification,
                                             std::static_pointer_cast<View>(shared_from_this()));
}

void TextView::didResignFirstResponder() {
    auto keep = shared_from_this();
    editing_ = false;
    // The application commits a composition before the view resigns: none is left.
    marked_ = {};
    recompose();
    setNeedsDisplay();
    if (auto d = textDelegate_.lock()) d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification,
                                             std::static_pointer_cast<View>(shared_from_this()));
}

bool TextView::replaceRange(Range range, const std::string& text) {
    return replaceRange(range, AttributedString(text, typingAttributes()));
}

// The delegate receives the range already clamped to the text, and its refusal returns false with
// nothing changed. Otherwise the caret lands after the new text: replacing {1, 3} of "hello" with
// "ey" gives "heyo" with the caret at 3.
bool TextView::replaceRange(Range range, const AttributedString& text) {
    auto keep = shared_from_this();
    std::size_t len = storage_.length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    if (auto d = textDelegate_.lock(); d && !d->textViewShouldChangeTextInRange(*this, range, text.string())) return false;
    storage_.replace(range, text);
    selection_ = {range.location + text.length(), 0};
    changed();
    return true;
}

// The content size is brought up to date before the delegate and the observers hear of the change,
// so they can size the view from it.
void TextView::changed() {
    updateContentSize();
    setNeedsDisplay();
    if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification,
                                             std::static_pointer_cast<View>(shared_from_this()));
    // What is typed stays in sight: the text scrolls to the caret once the delegate has sized
    // the view for the new text.
    if (editing_) scrollRectToVisible(caretRect(), false);
}

void TextView::insertText(const std::string& text) {
    if (!editable_) return;
    if (!marked_.text.empty()) {
        // Dropped rather than committed: the typed text takes the composition's place at the
        // selection, which composing never moved.
        marked_ = {};
        recompose();
    }
    replaceRange(selection_, text);
}

void TextView::deleteBackward() {
    if (!editable_) return;
    // A composition is committed first, so the deletion works on stored text: "ni" composed after
    // "ab" becomes "abni", and the character before the caret then goes.
    unmarkText();
    if (selection_.length > 0) {
        replaceRange(selection_, std::string());
        return;
    }
    if (selection_.location == 0) return;
    // The range is looked up rather than taken as one unit, because a character outside the basic
    // plane takes two UTF-16 units.
    replaceRange(previousCharacterRange(storage_.string(), selection_.location), std::string());
}

// Only the width of `size` counts, and one that is not positive falls back to the view's own. An
// empty text still takes one line, and the height is rounded up with the insets included: a line
// of 20.3 with insets of 8 and 8 gives 37.
Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    double inner = std::max(0.0, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    TextLayoutOptions o;
    o.lineBreak = LineBreakMode::WordWrap;
    o.lineSpacing = lineSpacing_;
    const AttributedString& text = shownText();
    Size s = text.empty() ? Size{0, font_.lineHeight()} : TextMeasurer::current().measure(text, font_, {inner, 0}, o);
    return {width, std::ceil(s.height + containerInset_.top + containerInset_.bottom)};
}

void TextView::updateContentSize() {
    Size s = sizeThatFits({bounds().width(), 0});
    setContentSize({bounds().width(), s.height});
}

// The width may have changed, and with it the line breaks and the height.
void TextView::layoutSubviews() { updateContentSize(); }

Rect TextView::textContainerRect() const {
    return {containerInset_.left + kLinePadding, containerInset_.top,
            std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right - 2 * kLinePadding),
            std::max(0.0, contentSize().height - containerInset_.top - containerInset_.bottom)};
}

Rect TextView::caretRect() const {
    const Rect content = textContainerRect();
    const double lh = font_.lineHeight();
    const AttributedString& text = shownText();
    const std::size_t caret = std::min(shownCaret(), text.length());
    TextLayoutOptions o;
    o.lineSpacing = lineSpacing_;
    const TextMeasurer& measurer = TextMeasurer::current();
    // The text before the caret, laid out in the container: its height gives the caret's line.
    const AttributedString prefix = text.substring({0, caret});
    // The caret's line is the last one of the prefix, so its top is the prefix's height less one
    // line: three lines of 20 without spacing put it 40 down. At the start one line height stands
    // in, which gives 0.
    const double height = caret == 0 ? lh : measurer.measure(prefix, font_, {content.width(), 0}, o).height;
    const double y = content.y() + std::max(0.0, height - lh);
    // After a line break the caret starts the next line (the text before it ends in an empty line).
    const std::string before = prefix.string();
    if (!before.empty() && before.back() == '\n') return {content.x(), y, 2, lh};
    // Its line starts where the last line of the text before the caret starts, as that text breaks
    // into lines (at a space before a word that no longer fits, or inside a word too long for one).
    std::size_t first = 0;
    const auto lines = measurer.shownLines(prefix, font_, {content.width(), 0}, o);
    if (!lines.empty()) {
        const std::string& last = lines.back();
        // The last shown line is searched from the end, since the same words may occur earlier.
        // For "hello wor" broken into "hello" and "wor" it is found at byte 6, and only "wor" is
        // measured for x. The byte offset is turned into UTF-16 units because substring() counts
        // in those. An empty last line gives the prefix's end, hence a width of 0.
        const std::size_t at = last.empty() ? before.size() : before.rfind(last);
        if (at != std::string::npos) first = utf16Length(std::string_view(before).substr(0, at));
    }
    const double width = first >= caret ? 0 : measurer.measure(text.substring({first, caret - first}), font_, {}, o).width;
    // Capped at the container's width, so text measured without a bound cannot push the caret past
    // the right edge.
    return {content.x() + std::min(width, content.width()), y, 2, lh};
}

void TextView::drawRect(GraphicsContext& ctx, const Rect& rect) {
    if (!shownText().empty()) {
        TextDrawing d;
        d.text = shownText();
        d.font = font_;
        d.color = textColor_;
        d.alignment = alignment_;
        d.lineSpacing = lineSpacing_;
        ctx.drawText(d, textContainerRect());
    }
    // A selected range shows no caret unless a composition is standing in its place.
    if (editing_ && (selection_.length == 0 || !marked_.text.empty())) ctx.fillRect(caretRect(), tintColor());
    ScrollView::drawRect(ctx, rect);
}

void TextView::touchesEnded(const Touches& touches, const Event& event) {
    // Read before the base class handles the lift, which may end the drag; a finger that scrolled
    // must not bring up the keyboard.
    bool wasDragging = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (!wasDragging && editable_ && !isFirstResponder()) becomeFirstResponder();
}

std::vector<std::string> TextView::visibleTexts() const {
    if (shownText().empty()) return {};
    return {shownText().string()};
}

}  // namespace platform::ui
