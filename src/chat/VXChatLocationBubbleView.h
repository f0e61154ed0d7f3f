#pragma once

#include "chat/VXChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// A location message's bubble: a map preview with the address written in white along its
// foot, 111 points high and 116 to 151 wide by the address. A tap raises
// kRouterEventLocationBubbleTapEventName. Main thread.
class VXChatLocationBubbleView : public VXChatBaseBubbleView {
public:
    explicit VXChatLocationBubbleView(const platform::ui::Rect& frame = {});

    platform::ui::ImageView* locationImageView() const { return locationImageView_.get(); }
    platform::ui::Label* addressLabel() const { return addressLabel_.get(); }

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
    void layoutSubviews() override;
    void bubbleViewPressed(platform::ui::GestureRecognizer& recognizer) override;

    static double heightForBubbleWithObject(const MessageModel&) { return kBubbleHeight; }

    static constexpr double kBubbleHeight = 111;
    static constexpr double kMinAddressWidth = 95;

private:
    std::shared_ptr<platform::ui::ImageView> locationImageView_;
    std::shared_ptr<platform::ui::Label> addressLabel_;
};
