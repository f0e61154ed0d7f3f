/*
 * Keeps a placeholder label in step with the text view. Typing reaches textDidChange() through the
 * notification, while setText() calls it directly, so both routes apply the same rule. The label
 * is held weakly, and each use locks it first.
 */
#include "unreached/TSRTextView.h"

#include "platform/ui/NotificationNames.h"

TSRTextView::TSRTextView(const platform::ui::Rect& frame) : platform::ui::TextView(frame) {
    setBackgroundColor(platform::ui::Color::clear());
    auto label = std::make_shared<platform::ui::Label>();
    label->setNumberOfLines(0);
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTextColor(placehoderColor_);
    addSubview(label);
    placehoderLabel_ = label;
    // Must follow the assignment of placehoderLabel_, since setFont() passes the font on to the
    // label through it.
    setFont(platform::ui::Font::systemFont(17));
    // The token is a member: the observer goes with the view.
    textObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kTextViewTextDidChangeNotification, [this](const platform::Notification&) { textDidChange(); },
        static_cast<const platform::ui::View*>(this));
}

void TSRTextView::textDidChange() {
    // Any character counts as text, so a single space hides the placeholder too.
    if (auto label = placehoderLabel_.lock()) label->setHidden(!text().empty());
}

void TSRTextView::setPlacehoder(std::string placeholder) {
    placehoder_ = std::move(placeholder);
    if (auto label = placehoderLabel_.lock()) label->setText(placehoder_);
    setNeedsLayout();
}

void TSRTextView::setPlacehoderColor(const platform::ui::Color& color) {
    placehoderColor_ = color;
    if (auto label = placehoderLabel_.lock()) label->setTextColor(color);
}

void TSRTextView::setFont(const platform::ui::Font& font) {
    // The qualified name calls the base version; a plain setFont() would call this method again
    // without end.
    platform::ui::TextView::setFont(font);
    if (auto label = placehoderLabel_.lock()) label->setFont(font);
    setNeedsLayout();
}

void TSRTextView::setText(std::string text) {
    platform::ui::TextView::setText(std::move(text));
    textDidChange();
}

void TSRTextView::layoutSubviews() {
    platform::ui::TextView::layoutSubviews();
    // Set again on each layout, so the label follows the view's width: a view 300 points wide
    // gives a label from x 5 to 295.
    if (auto label = placehoderLabel_.lock()) label->setFrame(platform::ui::Rect(5, 10, bounds().width() - 10, 17));
}
