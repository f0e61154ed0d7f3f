#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextFieldStorage.h"
#include "platform/ui/TextInput.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::ui {

class Image;
class TextField;

// Steers and hears a text field's editing: begin, each change, clear, return, end.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // A user edit: `range` (UTF-16 units) of the current text is to become `replacement`.
    // false refuses the edit (the delegate may set the text itself).
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// One line of editable text. A tap makes it first responder (asking the delegate), which shows
// the keyboard and starts editing: begin/end editing reach the delegate, the editing events
// and the begin/end/did-change notifications (object: this field). Typed text goes through the
// delegate's shouldChange with UTF-16 ranges before it lands; text set from code changes
// nothing else and sends no event. A text longer than the field shows its start at rest, cut
// with "…", and, while edited, slides sideways so that the caret stays inside; either way only
// what shows is measured and drawn, so a key costs the same in a long text as in a short one. A press and hold offers the
// edit menu (addEditMenuPress). A clear button, a left and a right view show by their modes.
// Main thread.
class TextField : public Control, public TextInput {
public:
    explicit TextField(const Rect& frame = {});

    const std::string& text() const { return text_.string(); }
    // The text's length in UTF-16 units, as the platform counts a text; kept, not counted.
    std::size_t textLength() const { return text_.length(); }
    // From code: no delegate call, no event, no notification; the caret goes to the end.
    virtual void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); setNeedsDisplay(); }
    // The placeholder's colour unless one is set: the system's light blue-grey, lighter than
    // any text colour a screen gives its typed text.
    static Color defaultPlaceholderColor() { return Color::rgb255(199, 199, 205); }
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> c) { placeholderColor_ = std::move(c); setNeedsDisplay(); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; setNeedsDisplay(); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle s) { border_ = s; setNeedsLayout(); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& background() const { return background_; }
    void setBackground(std::shared_ptr<const Image> i) { background_ = std::move(i); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& disabledBackground() const { return disabledBackground_; }
    void setDisabledBackground(std::shared_ptr<const Image> i) { disabledBackground_ = std::move(i); setNeedsDisplay(); }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; setNeedsLayout(); }
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftMode_ = m; setNeedsLayout(); }
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightMode_ = m; setNeedsLayout(); }
    // A pad (isPad()) turns the input method off while the input has the keyboard.
    void setKeyboardType(KeyboardType k);
    KeyboardType keyboardType() const override { return keyboard_; }
    ReturnKeyType returnKeyType() const override { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    bool isSecureTextEntry() const override { return secure_; }
    // Secure, the field shows bullets, and while it has the keyboard the input method is off.
    void setSecureTextEntry(bool s);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    bool enablesReturnKeyAutomatically() const { return autoReturn_; }
    void setEnablesReturnKeyAutomatically(bool a) { autoReturn_ = a; }
    int autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(int t) { autocapitalization_ = t; }
    int autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(int t) { autocorrection_ = t; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; }
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> v);

    void setDelegate(WeakRef<TextFieldDelegate> d) { delegate_ = std::move(d); }
    TextFieldDelegate* delegate() const { return delegate_.get(); }

    bool isEditing() const { return editing_; }
    // The selection (a caret when empty), UTF-16 units.
    Range selectedRange() const { return selection_; }
    void setSelectedRange(Range r);
    Button* clearButton() const { return clearButton_.get(); }

    // Typing (TextInput): edits go through the delegate. Typed text takes the place of the
    // input method's composition, if one is shown.
    void insertText(const std::string& text) override;
    // One line: a pasted line break becomes a blank.
    void paste(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    bool hasText() const override { return !text_.empty(); }
    Rect caretRect() const override;
    // The editing rectangle while edited, else the text rectangle.
    Rect visibleTextRect() const override;
    // The composition shows only while the field is edited (and never in a secure field); text
    // set from code drops it.
    void setMarkedText(MarkedText marked) override;
    const MarkedText& markedText() const override { return marked_; }
    void unmarkText() override;
    // A user edit of `range` (as typing or pasting would make it); false when refused.
    bool replaceRange(Range range, const std::string& text);
    // The clear button's action.
    void clear();

    // Layout hooks.
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;

    void touchesEnded(const Touches& touches, const Event& event) override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::vector<std::string> visibleTexts() const override;
    std::string debugDetails() const override;
    // What the field shows for its text (bullets when secure), with the input method's
    // composition in it.
    std::string displayText() const;
    // What its line shows of that: at rest, the start of a text too long for the field cut with
    // "…"; while edited, all of it (the line slides under the caret).
    std::string shownText() const;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    // Runs `handler` for each notification `name` this field posts (the editing notifications
    // above), for as long as the token is held. Capturing `this` is safe in a member token.
    [[nodiscard]] ObserverToken observeOwnNotification(const char* name, std::function<void()> handler);

private:
    static constexpr double kCaretWidth = 2;
    // What the line draws in the text rectangle: the part of the display text that shows (all
    // of a short text), where it starts, where the caret stands, and whether the part is a long
    // text's start, to be cut with "…" at the rectangle's end.
    using Place = TextFieldStorage::Place;
    struct LinePlacement {
        std::string shown;
        Place from;          // where `shown` starts in the display text
        double x = 0;
        double width = 0;
        double caretX = 0;
        bool cut = false;
    };
    bool modeShows(TextFieldViewMode mode) const;
    LinePlacement placeLine(const Rect& rect) const;
    // The text the line shows: the text, or while the input method composes, the text with the
    // composition in place of the selection (`composed_`); and where the caret stands in it.
    const TextFieldStorage& shown() const { return marked_.text.empty() ? text_ : composed_; }
    std::size_t shownCaret() const { return selection_.location + (marked_.text.empty() ? 0 : marked_.caret); }
    void recompose();
    // The composition underlined in the part of the display text the line draws.
    AttributedString markedLine(const LinePlacement& line) const;
    // The display text (bullets when secure) by places: the caret's, the end, characters
    // after or before a place, and the part between two places.
    Place displayCaret() const;
    Place displayEnd() const;
    Place displayStep(Place from, std::size_t count, bool forward) const;
    std::string displaySlice(Place from, Place to) const;
    // From `from`, characters are taken (forward or back) until they are wider than `width` or
    // the text ends: where they end and their width.
    std::pair<Place, double> reach(Place from, double width, bool forward) const;
    void postNotification(const char* name);

    TextFieldStorage text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle border_ = TextBorderStyle::None;
    std::shared_ptr<const Image> background_;
    std::shared_ptr<const Image> disabledBackground_;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
    KeyboardType keyboard_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool secure_ = false;
    bool clearsOnBegin_ = false;
    bool autoReturn_ = false;
    int autocapitalization_ = 0;
    int autocorrection_ = 0;
    bool adjustsFont_ = false;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    WeakRef<TextFieldDelegate> delegate_;
    bool editing_ = false;
    Range selection_;
    MarkedText marked_;
    TextFieldStorage composed_;
    std::shared_ptr<Button> clearButton_;
};

}  // namespace platform::ui
