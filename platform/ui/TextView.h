#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <string>

namespace platform::ui {

class TextView;

// Steers and hears a text view's editing (and its scrolling).
class TextViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // A user edit (typing, pasting, the return key as "\n"); false refuses it.
    virtual bool textViewShouldChangeTextInRange(TextView&, Range range, const std::string& text) { return true; }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

// Scrolling, multi-line text, editable or read-only, over an attributed text storage (so an
// inline picture is one U+FFFC character with an attachment). User edits go through the
// delegate's shouldChange with UTF-16 ranges, then didChange and the text-did-change
// notification; text set from code does neither. The content size follows the text at the
// current width, rounded up to whole points. An editable one takes its taps even under a tap
// recognizer of a view around it, and offers the edit menu on a press and hold
// (addEditMenuPress). Main thread.
class TextView : public ScrollView, public TextInput {
public:
    static constexpr double kLinePadding = 5;

    explicit TextView(const Rect& frame = {});

    std::string text() const { return storage_.string(); }
    void setText(std::string text);
    const AttributedString& attributedText() const { return storage_; }
    void setAttributedText(AttributedString text);
    const Font& font() const { return font_; }
    // Applies over the whole text, as the platform does.
    void setFont(const Font& f);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
    bool isEditable() const { return editable_; }
    void setEditable(bool e);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    Range selectedRange() const { return selection_; }
    void setSelectedRange(Range r);
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& i) { containerInset_ = i; updateContentSize(); }
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double s) { lineSpacing_ = s; updateContentSize(); }
    ReturnKeyType returnKeyType() const override { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    bool enablesReturnKeyAutomatically() const { return autoReturn_; }
    void setEnablesReturnKeyAutomatically(bool a) { autoReturn_ = a; }
    // Whether the return key would be enabled now (off for an empty text when automatic).
    bool isReturnKeyEnabled() const { return !autoReturn_ || !storage_.empty(); }
    // A pad (isPad()) turns the input method off while the input has the keyboard.
    void setKeyboardType(KeyboardType k);
    KeyboardType keyboardType() const override { return keyboard_; }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> v);

    void setDelegate(WeakRef<TextViewDelegate> d);
    TextViewDelegate* textDelegate() const { return textDelegate_.get(); }
    bool isEditing() const { return editing_; }

    // Typed text takes the place of the input method's composition, if one is shown.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // The return key types a line break; a disabled return key (see isReturnKeyEnabled) does
    // nothing.
    void returnKeyPressed() override {
        if (isReturnKeyEnabled()) insertText("\n");
    }
    bool hasText() const override { return !storage_.empty(); }
    // In content coordinates; what shows is the bounds (the content scrolls to the caret as
    // text is typed).
    Rect caretRect() const override;
    Rect visibleTextRect() const override { return bounds(); }
    // The composition shows only while the view is edited; text set from code drops it.
    void setMarkedText(MarkedText marked) override;
    const MarkedText& markedText() const override { return marked_; }
    void unmarkText() override;
    // A user edit of `range` with `text` (or an attributed piece such as an attachment).
    bool replaceRange(Range range, const std::string& text);
    bool replaceRange(Range range, const AttributedString& text);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    // The text, with the input method's composition in it.
    std::vector<std::string> visibleTexts() const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // Where the text is laid out, in content coordinates.
    Rect textContainerRect() const;
    void updateContentSize();
    void changed();
    TextAttributes typingAttributes() const;
    // The text shown: the text, or while the input method composes, the text with the
    // composition underlined in place of the selection (`composed_`); and where the caret stands
    // in it.
    const AttributedString& shownText() const { return marked_.text.empty() ? storage_ : composed_; }
    std::size_t shownCaret() const { return selection_.location + (marked_.text.empty() ? 0 : marked_.caret); }
    void recompose();
    // Ends a composition without committing it (text set from code, the view resigned).
    void dropMarkedText();

    AttributedString storage_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    Range selection_;
    MarkedText marked_;
    AttributedString composed_;
    EdgeInsets containerInset_{8, 0, 8, 0};
    double lineSpacing_ = 0;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool autoReturn_ = false;
    KeyboardType keyboard_ = KeyboardType::Default;
    std::shared_ptr<View> accessory_;
    WeakRef<TextViewDelegate> textDelegate_;
    bool editing_ = false;
};

}  // namespace platform::ui
