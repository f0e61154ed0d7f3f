#include "chat/VXChatTextBubbleView.h"

#include <algorithm>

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
    // The tags are measured as the pictures the label draws, not as their bracketed text.
    NvEmojiLabel shaper;
    shaper.setFont(textLabelFont());
    const auto shown = shaper.mutableAttributeStringWithEmojiText(content);
    platform::ui::TextLayoutOptions options;
    options.lineSpacing = lineSpacing();
    return platform::ui::TextMeasurer::current().measure(shown, textLabelFont(), Size{kMaxTextWidth, 0}, options);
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
