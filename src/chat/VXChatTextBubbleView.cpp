#include "chat/VXChatTextBubbleView.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

using platform::ui::Size;

VXChatTextBubbleView::VXChatTextBubbleView(const platform::ui::Rect& frame)
    : VXChatBaseBubbleView(frame), textLabel_(std::make_shared<NvEmojiLabel>()) {
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(textLabelLineBreakModel());
    textLabel_->setFont(textLabelFont());
    textLabel_->setLineSpacing(lineSpacing());
    textLabel_->setBackgroundColor(platform::ui::Color::clear());
    textLabel_->setUserInteractionEnabled(false);
    textLabel_->setIsNeedAtAndPoundSign(true);
    addSubview(textLabel_);
}

void VXChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    VXChatBaseBubbleView::setModel(std::move(model));
    textLabel_->setEmojiText(this->model() ? this->model()->content : std::string());
    setNeedsLayout();
}

Size VXChatTextBubbleView::measuredTextSize(const std::string& content) {
    // The table asks every row's height again at each reload and a row's bubble measures its
    // text once more when bound, so each text is measured once for the measurer in place.
    static std::unordered_map<std::string, Size> measured;
    static std::uint64_t measuredBy = 0;
    if (measuredBy != platform::ui::TextMeasurer::installation() || measured.size() >= kMeasuredTextsKept) {
        measured.clear();
        measuredBy = platform::ui::TextMeasurer::installation();
    }
    if (auto it = measured.find(content); it != measured.end()) return it->second;
    // The tags are measured as the pictures the label draws, not as their bracketed text.
    NvEmojiLabel shaper;
    shaper.setFont(textLabelFont());
    const auto shown = shaper.mutableAttributeStringWithEmojiText(content);
    // Broken into lines as the label breaks them when it draws (by character), or the bubble
    // would be sized for other lines than it shows and keep a blank band.
    platform::ui::TextLayoutOptions options;
    options.lineBreak = textLabelLineBreakModel();
    options.lineSpacing = lineSpacing();
    const auto& measurer = platform::ui::TextMeasurer::current();
    const Size fitted = measurer.measure(shown, textLabelFont(), Size{kMaxTextWidth, 0}, options);
    // The label fills the content rectangle, 3 points wider than the widest line (the bubble is
    // the text's width and 24 points, the rectangle the bubble's less 21): broken at any character
    // in that room its lines may take a character more each, and the bubble is as high as the
    // lines the label shows there, or a blank band would stay above and below them.
    const double labelWidth = fitted.width + 3 * kContentInset - kTailWidth - 2 * kContentInset;
    const Size size{fitted.width, measurer.measure(shown, textLabelFont(), Size{labelWidth, 0}, options).height};
    measured.emplace(content, size);
    return size;
}

Size VXChatTextBubbleView::sizeThatFits(Size) const {
    const Size text = measuredTextSize(model() ? model()->content : std::string());
    return {text.width + 3 * kContentInset, std::max(text.height + 2 * kContentInset, kMinBubbleHeight)};
}

double VXChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    return measuredTextSize(model.content).height + 2 * kContentInset;
}

void VXChatTextBubbleView::layoutSubviews() {
    VXChatBaseBubbleView::layoutSubviews();
    textLabel_->setFrame(contentRect());
}

void VXChatTextBubbleView::bubbleViewPressed(platform::ui::GestureRecognizer&) {}
