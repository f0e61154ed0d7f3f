#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Utf16.h"

#include <algorithm>

namespace platform::ui {

TextField::TextField(const Rect& frame) : Control(frame) {
    clearButton_ = std::make_shared<Button>(Rect{0, 0, 19, 19});
    clearButton_->setTitle("\xE2\x93\xA7");   // a circled x
    clearButton_->setTitleColor(Color::grey(0.6));
    clearButton_->setAccessibilityIdentifier("clearButton");
    clearButton_->setHidden(true);
    clearButton_->addAction([this](Control&) { clear(); }, ControlEvent::TouchUpInside);
    addSubview(clearButton_);
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    addEditMenuPress(*this);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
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

void TextField::setSelectedRange(Range r) {
    std::size_t len = utf16Length(text_);
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
    setNeedsDisplay();
}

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
    NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<View>(shared_from_this()));
}

ObserverToken TextField::observeOwnNotification(const char* name, std::function<void()> handler) {
    return NotificationCenter::defaultCenter().addObserver(
        name, [handler = std::move(handler)](const Notification&) { handler(); }, static_cast<const View*>(this));
}

// Responder --------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(const_cast<TextField&>(*this))) return false;
    return true;
}

void TextField::didBecomeFirstResponder() {
    auto keep = shared_from_this();
    editing_ = true;
    if (clearsOnBegin_) text_.clear();
    selection_ = {utf16Length(text_), 0};
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    postNotification(kTextFieldTextDidBeginEditingNotification);
}

void TextField::didResignFirstResponder() {
    auto keep = shared_from_this();
    editing_ = false;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    postNotification(kTextFieldTextDidEndEditingNotification);
}

// Editing ------------------------------------------------------------------------------------

bool TextField::replaceRange(Range range, const std::string& replacement) {
    auto keep = shared_from_this();
    std::size_t len = utf16Length(text_);
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    if (auto d = delegate_.lock(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement))
        return false;
    text_ = replaceUtf16(text_, range, replacement);
    selection_ = {range.location + utf16Length(replacement), 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postNotification(kTextFieldTextDidChangeNotification);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    replaceRange(selection_, text);
}

void TextField::paste(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    replaceRange(selection_, line);
}

void TextField::deleteBackward() {
    if (selection_.length > 0) {
        replaceRange(selection_, "");
        return;
    }
    if (selection_.location == 0) return;
    replaceRange(previousCharacterRange(text_, selection_.location), "");
}

void TextField::returnKeyPressed() {
    auto keep = shared_from_this();
    bool proceed = true;
    if (auto d = delegate_.lock()) proceed = d->textFieldShouldReturn(*this);
    if (!proceed) return;
    if (actionCount(ControlEvent::EditingDidEndOnExit) > 0) {
        sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::clear() {
    auto keep = shared_from_this();
    if (!editing_ && !becomeFirstResponder()) return;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return;
    text_.clear();
    selection_ = {0, 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postNotification(kTextFieldTextDidChangeNotification);
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
    bool wasInside = !touches.empty() && bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (wasInside && isEnabled()) becomeFirstResponder();
}

// Layout and drawing ---------------------------------------------------------------------------

Rect TextField::borderRectForBounds(const Rect& b) const { return b; }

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
    if (rightView_ && modeShows(rightMode_)) x = rightViewRectForBounds(b).minX() - 19;
    return {x, b.midY() - 9.5, 19, 19};
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return {};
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
    clearButton_->setHidden(!(modeShows(clearMode_) && !text_.empty()));
    clearButton_->setFrame(clearButtonRectForBounds(b));
    bringSubviewToFront(clearButton_.get());
}

std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string dots;
    for (std::size_t i = 0, n = utf16Length(text_); i < n; ++i) dots += "\xE2\x80\xA2";
    return dots;
}

void TextField::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    Rect border = borderRectForBounds(b);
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
    if (!text_.empty()) {
        const Rect r = visibleTextRect();
        const std::string shown = displayText();
        const double x = textStartX(r);
        ctx.save();
        ctx.clipToRect(r);
        ctx.drawText(shown, {x, r.midY() - lh / 2, std::max(r.maxX() - x, measureText(shown, font_).width), lh}, font_,
                     textColor_, TextAlignment::Left, LineBreakMode::Clip);
        ctx.restore();
    } else if (!placeholder_.empty()) {
        Rect r = placeholderRectForBounds(b);
        Rect line{r.x(), r.midY() - lh / 2, r.width(), lh};
        ctx.drawText(placeholder_, line, font_, placeholderColor_.value_or(defaultPlaceholderColor()), alignment_,
                     LineBreakMode::TruncateTail);
    }
    if (editing_ && selection_.length == 0) {
        // A caret after a text that just fills the field is drawn over its last character.
        Rect caret = caretRect();
        caret.origin.x = std::min(caret.x(), visibleTextRect().maxX() - kCaretWidth);
        ctx.fillRect(caret, tintColor());
    }
}

Rect TextField::visibleTextRect() const {
    return editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
}

double TextField::textStartX(const Rect& r) const {
    const std::string shown = displayText();
    const double width = measureText(shown, font_).width;
    if (width <= r.width()) {
        // It fits: placed by the alignment.
        if (alignment_ == TextAlignment::Center) return r.x() + (r.width() - width) / 2;
        if (alignment_ == TextAlignment::Right) return r.maxX() - width;
        return r.x();
    }
    if (!editing_) return r.x();
    // Too long: slid left just far enough for the caret to show at the right edge.
    const double caret = measureText(substringUtf16(shown, {0, selection_.location}), font_).width;
    return r.x() - std::max(0.0, caret + kCaretWidth - r.width());
}

Rect TextField::caretRect() const {
    const Rect r = visibleTextRect();
    const double lh = font_.lineHeight();
    const double x = textStartX(r) + measureText(substringUtf16(displayText(), {0, selection_.location}), font_).width;
    return {x, r.midY() - lh / 2, kCaretWidth, lh};
}

std::vector<std::string> TextField::visibleTexts() const {
    if (!text_.empty()) return {displayText()};
    if (!placeholder_.empty()) return {placeholder_};
    return {};
}

std::string TextField::debugDetails() const {
    std::string s = Control::debugDetails();
    if (editing_) s += " editing";
    if (secure_) s += " secure";
    if (text_.empty() && !placeholder_.empty()) s += " (placeholder)";
    return s;
}

}  // namespace platform::ui
