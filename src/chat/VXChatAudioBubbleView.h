#pragma once

#include "chat/VXChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <vector>

// A voice message's bubble, always 81 x 41: a speaker that animates while the voice plays, the
// length in seconds, and a red dot on a received voice not yet played. Played and playing come
// from the model each time one is set; the chat screen changes them and binds the row again.
// A tap raises kRouterEventAudioBubbleTapEventName. Main thread.
class VXChatAudioBubbleView : public VXChatBaseBubbleView {
public:
    explicit VXChatAudioBubbleView(const platform::ui::Rect& frame = {});

    platform::ui::ImageView* animationImageView() const { return animationImageView_.get(); }
    platform::ui::Label* timeLabel() const { return timeLabel_.get(); }
    platform::ui::View* isReadView() const { return isReadView_.get(); }

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::ui::Size sizeThatFits(platform::ui::Size) const override { return {kBubbleWidth, kBubbleHeight}; }
    void layoutSubviews() override;
    void bubbleViewPressed(platform::ui::GestureRecognizer& recognizer) override;

    static double heightForBubbleWithObject(const MessageModel&) { return kBubbleHeight; }

    void startAudioAnimation() { animationImageView_->startAnimating(); }
    void stopAudioAnimation() { animationImageView_->stopAnimating(); }

    static constexpr double kBubbleWidth = 81;
    static constexpr double kBubbleHeight = 41;
    static constexpr double kIconSide = 25;
    static constexpr double kTimeLabelWidth = 30;
    static constexpr double kTimeLabelHeight = 15;
    static constexpr double kDotSide = 10;

private:
    std::shared_ptr<platform::ui::ImageView> animationImageView_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::View> isReadView_;
    std::vector<std::shared_ptr<const platform::ui::Image>> senderAnimationImages_;
    std::vector<std::shared_ptr<const platform::ui::Image>> recevierAnimationImages_;
};
