/*
 * Lays the address over a map preview and fits the bubble's width to that address. Binding only
 * sets the text; the width is measured from the model when the bubble is sized, and layout then
 * places the preview and the label inside it.
 */
#include "chat/VXChatLocationBubbleView.h"

#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

using platform::ui::Rect;
using platform::ui::Size;

namespace {

// Shared by the label and the measurement, so the width is computed for the font that is drawn.
platform::ui::Font locationAddressFont() { return platform::ui::Font::systemFont(10); }

}  // namespace

VXChatLocationBubbleView::VXChatLocationBubbleView(const Rect& frame)
    : VXChatBaseBubbleView(frame),
      locationImageView_(std::make_shared<platform::ui::ImageView>()),
      addressLabel_(std::make_shared<platform::ui::Label>()) {
    auto preview = platform::ui::Image::named("chat_location_preview");
    locationImageView_->setImage(preview ? preview->stretchable(10, 10) : nullptr);
    addSubview(locationImageView_);
    addressLabel_->setTextColor(platform::ui::Color::white());
    addressLabel_->setFont(locationAddressFont());
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setBackgroundColor(platform::ui::Color::clear());
    // The label is a child of the preview, so its frame is in the preview's coordinates, not the
    // bubble's.
    locationImageView_->addSubview(addressLabel_);
}

void VXChatLocationBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    VXChatBaseBubbleView::setModel(std::move(model));
    addressLabel_->setText(this->model() ? this->model()->address : std::string());
    setNeedsLayout();
}

Size VXChatLocationBubbleView::sizeThatFits(Size) const {
    const Size text = platform::ui::measureText(model() ? model()->address : std::string(), locationAddressFont(),
                                                Size{130, 25}, platform::ui::LineBreakMode::CharWrap);
    // The address counts for at least 95 points, so a short or empty one still gives a bubble 95 +
    // 21 = 116 wide.
    return {std::max(kMinAddressWidth, text.width) + kTailWidth + 2 * kContentInset, kBubbleHeight};
}

void VXChatLocationBubbleView::layoutSubviews() {
    VXChatBaseBubbleView::layoutSubviews();
    const Rect preview = contentRect();
    locationImageView_->setFrame(preview);
    // At the fixed height of 111 the preview is 95 high, so the label starts at 65 and ends 5
    // points above the foot.
    addressLabel_->setFrame(Rect(5, preview.height() - 30, preview.width() - 10, 25));
}

void VXChatLocationBubbleView::bubbleViewPressed(platform::ui::GestureRecognizer&) {
    raiseEvent(kRouterEventLocationBubbleTapEventName);
}
