#pragma once

#include "chat/VXChatImageBubbleView.h"

#include "platform/ui/Button.h"

#include <memory>

// A video message's bubble: its thumbnail as a picture bubble, with a play button in the
// middle. The button raises kRouterEventChatCellVideoTapEventName; a tap beside it the picture
// event. Main thread.
class VXChatVideoBubbleView : public VXChatImageBubbleView {
public:
    explicit VXChatVideoBubbleView(const platform::ui::Rect& frame = {});

    platform::ui::Button* videoPlayButton() const { return videoPlayButton_.get(); }

    void playVideoAction(platform::ui::Button& sender);
    void layoutSubviews() override;

    static constexpr double kPlayButtonSide = 50;

private:
    std::shared_ptr<platform::ui::Button> videoPlayButton_;
};
