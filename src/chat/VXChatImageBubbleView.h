#pragma once

#include "chat/VXChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"

#include <memory>

// A picture message's bubble: the picture fitted into 120 points on its longer side (small
// pictures enlarged too). A tap raises kRouterEventImageBubbleTapEventName. Main thread.
class VXChatImageBubbleView : public VXChatBaseBubbleView {
public:
    explicit VXChatImageBubbleView(const platform::ui::Rect& frame = {});

    platform::ui::ImageView* imageView() const { return imageView_.get(); }

    // A sent message shows its image; a received one its thumbnail, else the image, else the
    // download-failed picture.
    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
    void layoutSubviews() override;
    void bubbleViewPressed(platform::ui::GestureRecognizer& recognizer) override;

    static double heightForBubbleWithObject(const MessageModel& model);
    // The picture's shown size for a picture of `size`; 120 x 120 when a side is 0.
    static platform::ui::Size displayedImageSize(platform::ui::Size size);

    static constexpr double kMaxImageSide = 120;

private:
    std::shared_ptr<platform::ui::ImageView> imageView_;
};
