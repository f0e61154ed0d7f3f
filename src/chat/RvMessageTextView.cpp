/*
 * A text input that mixes typed characters with picture attachments and paints its own
 * placeholder. The placeholder setters store a value and ask for a redraw; drawRect then decides
 * from the text, the composition and the placeholder whether to paint it. insertEmoji edits a copy
 * of the attributed text, assigns it back and afterwards restores selection and font, while
 * showPlainText goes the other way and turns attachments into tags.
 */
#include "chat/RvMessageTextView.h"

#include "chat/AttributedStringEmojiExtension.h"
#include "chat/EmojiTextAttachment.h"
#include "core/TSRStringTools.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

using platform::ui::Rect;

namespace {

constexpr int kPhoneCharactersPerLine = 33;
// A placeholder cut to fit gives up this many characters of its line to the ellipsis.
constexpr int kPlaceHolderEllipsisRoom = 8;

}  // namespace

RvMessageTextView::RvMessageTextView(const Rect& frame)
    : TextView(frame), emojiTags_(TSRStringTools::getAllEmojiTags()), emojiImages_(TSRStringTools::getAllEmojiImages()) {
    setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
    setScrollIndicatorInsets({10, 0, 10, 8});
    setContentInset({});
    setScrollEnabled(true);
    setScrollsToTop(false);
    setUserInteractionEnabled(true);
    setTextColor(platform::ui::Color::black());
    setBackgroundColor(platform::ui::Color::white());
    setTextAlignment(platform::ui::TextAlignment::Left);
    resetTextStyle();
}

void RvMessageTextView::setPlaceHolder(const std::string& placeHolder) {
    if (placeHolder == placeHolder_) return;
    const auto maxCharacters = static_cast<std::size_t>(maxCharactersPerLine());
    placeHolder_ = placeHolder;
    // With the limit of 33, a text of 33 characters is kept whole, while one of 40 keeps its first
    // 25 before trimming and ends up at most 28 long with the dots.
    if (platform::text::length(placeHolder) > maxCharacters) {
        placeHolder_ = platform::text::trim(platform::text::substringTo(placeHolder, maxCharacters - kPlaceHolderEllipsisRoom));
        placeHolder_ += "...";
    }
    setNeedsDisplay();
}

void RvMessageTextView::setPlaceHolderTextColor(const platform::ui::Color& color) {
    if (color == placeHolderTextColor_) return;
    placeHolderTextColor_ = color;
    setNeedsDisplay();
}

void RvMessageTextView::insertEmoji(int index) {
    // The same position is read from both lists, which are filled by separate calls, so the index
    // has to lie inside each of them.
    if (index < 0 || static_cast<std::size_t>(index) >= emojiTags_.size() ||
        static_cast<std::size_t>(index) >= emojiImages_.size())
        return;
    const auto i = static_cast<std::size_t>(index);
    const platform::ui::Range selection = selectedRange();
    platform::ui::AttributedString text = attributedText();
    // The zero length makes this an insertion: selected text is kept, not replaced.
    text.replace({selection.location, 0},
                 platform::ui::AttributedString::withAttachment(EmojiTextAttachment::create(emojiTags_[i], emojiImages_[i])));
    setAttributedText(std::move(text));
    // The attachment takes one position, so a selection at 4 with length 2 becomes 5 with length 2
    // and still covers the same characters.
    setSelectedRange({selection.location + 1, selection.length});
    resetTextStyle();
}

std::string RvMessageTextView::showPlainText() const {
    return AttributedStringEmojiExtension::getPlainString(attributedText());
}

void RvMessageTextView::resetTextStyle() { setFont(platform::ui::Font::systemFont(kFontSize)); }

int RvMessageTextView::maxCharactersPerLine() { return kPhoneCharactersPerLine; }

int RvMessageTextView::numberOfLinesForMessage(const std::string& text) {
    // Integer division: 0 and 32 characters give 1, 33 give 2 and 66 give 3.
    return static_cast<int>(platform::text::length(text)) / maxCharactersPerLine() + 1;
}

void RvMessageTextView::drawRect(platform::ui::GraphicsContext& context, const Rect& rect) {
    TextView::drawRect(context, rect);
    // An input method's composition fills the view as typed text does.
    if (!attributedText().empty() || hasMarkedText() || placeHolder_.empty()) return;
    context.drawText(placeHolder_, Rect(kPlaceHolderX, kPlaceHolderY, rect.width(), rect.height()), font(),
                     placeHolderTextColor_, textAlignment(), platform::ui::LineBreakMode::TruncateTail);
}

std::vector<std::string> RvMessageTextView::visibleTexts() const {
    // This must stay the same test as in drawRect, so that the texts reported match what is
    // painted.
    if (!attributedText().empty() || hasMarkedText()) return TextView::visibleTexts();
    if (placeHolder_.empty()) return {};
    return {placeHolder_};
}
