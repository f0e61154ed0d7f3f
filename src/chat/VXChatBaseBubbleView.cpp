/*
 * Keeps a bubble's background and tap in step with the bound model. Binding picks the image by
 * side, layout spreads it over the bounds, and a tap travels up as a router event. Subclasses
 * build on these steps and draw inside the content rectangle computed here.
 */
#include "chat/VXChatBaseBubbleView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

using platform::ui::Rect;

VXChatBaseBubbleView::VXChatBaseBubbleView(const Rect& frame)
    : View(frame), backImageView_(std::make_shared<platform::ui::ImageView>(Rect({}, frame.size))) {
    setBackgroundColor(platform::ui::Color::clear());
    addSubview(backImageView_);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The handler is virtual, so this one recogniser also reaches a subclass's override.
    tap->addTarget(this, &VXChatBaseBubbleView::bubbleViewPressed);
    addGestureRecognizer(tap);
}

void VXChatBaseBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    model_ = std::move(model);
    const bool sender = model_ && model_->isSender;
    auto image = platform::ui::Image::named(sender ? "chat_sender_bg" : "chat_receiver_bg");
    backImageView_->setImage(image ? image->stretchable(sender ? 5 : 35, 35) : nullptr);
}

void VXChatBaseBubbleView::bubbleViewPressed(platform::ui::GestureRecognizer&) {
    raiseEvent(kRouterEventChatCellBubbleTapEventName);
}

void VXChatBaseBubbleView::layoutSubviews() { backImageView_->setFrame(bounds()); }

Rect VXChatBaseBubbleView::contentRect() const {
    const bool sender = model_ && model_->isSender;
    const Rect b = bounds();
    // Only x depends on the side: a received bubble 100 wide gives x 13 and width 79, a sent one x
    // 8 and the same width.
    return Rect(sender ? kContentInset : kTailWidth + kContentInset, kContentInset,
                b.width() - kTailWidth - 2 * kContentInset, b.height() - 2 * kContentInset);
}

void VXChatBaseBubbleView::raiseEvent(std::string_view name, platform::ui::RouterUserInfo extra) const {
    // Set last, so it replaces a "message" entry passed in `extra`.
    extra["message"] = model_;
    platform::ui::routeEvent(this, std::string(name), extra);
}
