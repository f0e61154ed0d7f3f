/*
 * Shows one picture and sizes the bubble from the dimensions stated in the model, not from the
 * image displayed. The bubble therefore keeps its size whether the picture, the thumbnail or the
 * failure picture is shown.
 */
#include "chat/VXChatImageBubbleView.h"

#include "platform/ui/Image.h"

using platform::ui::Size;

VXChatImageBubbleView::VXChatImageBubbleView(const platform::ui::Rect& frame)
    : VXChatBaseBubbleView(frame), imageView_(std::make_shared<platform::ui::ImageView>()) {
    imageView_->setAccessibilityIdentifier("bubbleImageView");
    addSubview(imageView_);
}

void VXChatImageBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    VXChatBaseBubbleView::setModel(std::move(model));
    std::shared_ptr<const platform::ui::Image> shown;
    // Read back through the accessor, because the parameter has been moved from and hides the
    // method's name.
    if (const auto& m = this->model()) {
        shown = m->isSender ? m->image : m->thumbnailImage;
        if (!shown) shown = m->image;
    }
    if (!shown) shown = platform::ui::Image::named("imageDownloadFail.png");
    imageView_->setImage(std::move(shown));
    setNeedsLayout();
}

Size VXChatImageBubbleView::displayedImageSize(Size size) {
    if (size.width <= 0 || size.height <= 0) return {kMaxImageSide, kMaxImageSide};
    // The longer side becomes 120 and the other keeps the ratio: 400 x 300 gives 120 x 90. A
    // square takes the last return and gives 120 x 120.
    if (size.width > size.height) return {kMaxImageSide, kMaxImageSide * size.height / size.width};
    return {kMaxImageSide * size.width / size.height, kMaxImageSide};
}

Size VXChatImageBubbleView::sizeThatFits(Size) const {
    const Size shown = displayedImageSize(model() ? model()->size : Size{});
    return {shown.width + kTailWidth + 2 * kContentInset, shown.height + 2 * kContentInset};
}

// Must agree with the height in sizeThatFits, or row and bubble differ: 400 x 300 gives 90 + 16 =
// 106 in both.
double VXChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    return displayedImageSize(model.size).height + 2 * kContentInset;
}

void VXChatImageBubbleView::layoutSubviews() {
    VXChatBaseBubbleView::layoutSubviews();
    imageView_->setFrame(contentRect());
}

void VXChatImageBubbleView::bubbleViewPressed(platform::ui::GestureRecognizer&) {
    raiseEvent(kRouterEventImageBubbleTapEventName);
}
