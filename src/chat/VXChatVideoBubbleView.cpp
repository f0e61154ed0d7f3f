/*
 * Lays a play button over the picture bubble and gives it an event of its own. Binding, sizing and
 * the tap beside the button are inherited, so a change to the picture bubble changes this one too.
 */
#include "chat/VXChatVideoBubbleView.h"

#include "platform/ui/Image.h"

VXChatVideoBubbleView::VXChatVideoBubbleView(const platform::ui::Rect& frame)
    : VXChatImageBubbleView(frame),
      videoPlayButton_(std::make_shared<platform::ui::Button>(platform::ui::Rect(0, 0, kPlayButtonSide, kPlayButtonSide),
                                                              platform::ui::ButtonType::Custom)) {
    videoPlayButton_->setBackgroundImage(platform::ui::Image::named("chat_video_play.png"));
    videoPlayButton_->setAccessibilityIdentifier("videoPlayButton");
    videoPlayButton_->addTarget(this, &VXChatVideoBubbleView::playVideoAction, platform::ui::ControlEvent::TouchUpInside);
    addSubview(videoPlayButton_);
}

void VXChatVideoBubbleView::playVideoAction(platform::ui::Button&) { raiseEvent(kRouterEventChatCellVideoTapEventName); }

void VXChatVideoBubbleView::layoutSubviews() {
    VXChatImageBubbleView::layoutSubviews();
    // Only the centre moves; the button keeps the 50-point side given at construction.
    videoPlayButton_->setCenter(bounds().center());
}
