/*
 * Fills and lays out a voice message bubble made of an icon, a time label and an unread dot,
 * mirrored between sent and received messages. setModel copies the model's values into the
 * subviews, picks the frames for that side, starts or stops the animation and asks for a layout;
 * layoutSubviews then places everything by the same sender flag. A tap only raises an event, so
 * the playing state comes in through the model.
 */
#include "chat/VXChatAudioBubbleView.h"

#include "platform/ui/Image.h"

#include <string>

using platform::ui::Rect;

namespace {

// Loads frames 000 to 003 for a prefix, as in chat_sender_audio_playing_000. An image that is not
// found is skipped, which makes the sequence shorter but leaves no null in it.
std::vector<std::shared_ptr<const platform::ui::Image>> audioBubbleFrames(const std::string& prefix) {
    std::vector<std::shared_ptr<const platform::ui::Image>> frames;
    for (int i = 0; i < 4; ++i)
        if (auto image = platform::ui::Image::named(prefix + "00" + std::to_string(i))) frames.push_back(std::move(image));
    return frames;
}

}  // namespace

VXChatAudioBubbleView::VXChatAudioBubbleView(const Rect& frame)
    : VXChatBaseBubbleView(frame),
      animationImageView_(std::make_shared<platform::ui::ImageView>(Rect(0, 0, kIconSide, kIconSide))),
      timeLabel_(std::make_shared<platform::ui::Label>(Rect(0, 0, kTimeLabelWidth, kTimeLabelHeight))),
      isReadView_(std::make_shared<platform::ui::View>(Rect(0, 0, kDotSide, kDotSide))),
      senderAnimationImages_(audioBubbleFrames("chat_sender_audio_playing_")),
      recevierAnimationImages_(audioBubbleFrames("chat_receiver_audio_playing")) {
    // With all four frames loaded, each one shows for a quarter of a second.
    animationImageView_->setAnimationDuration(1.0);
    addSubview(animationImageView_);
    timeLabel_->setFont(platform::ui::Font::boldSystemFont(14));
    timeLabel_->setTextColor(platform::ui::Color::gray());
    timeLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    timeLabel_->setBackgroundColor(platform::ui::Color::clear());
    addSubview(timeLabel_);
    isReadView_->setBackgroundColor(platform::ui::Color::red());
    isReadView_->setAccessibilityIdentifier("isReadView");
    // A radius of half the side turns the square view into a round dot.
    isReadView_->layer()->setCornerRadius(kDotSide / 2);
    isReadView_->setClipsToBounds(true);
    addSubview(isReadView_);
}

void VXChatAudioBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    VXChatBaseBubbleView::setModel(std::move(model));
    // A null model is shown as a default one, so the bubble does not keep the values of its
    // previous message.
    const MessageModel empty;
    const MessageModel& m = this->model() ? *this->model() : empty;
    timeLabel_->setText(std::to_string(m.time) + "'");
    isReadView_->setHidden(m.isSender || m.isPlayed);
    animationImageView_->setImage(
        platform::ui::Image::named(m.isSender ? "chat_sender_audio_playing_full" : "chat_receiver_audio_playing_full"));
    animationImageView_->setAnimationImages(m.isSender ? senderAnimationImages_ : recevierAnimationImages_);
    // The frames are assigned before this point, so the animation starts with those of the right
    // side. The explicit stop matters when a view still animating for one message is given
    // another.
    if (m.isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
    setNeedsLayout();
}

void VXChatAudioBubbleView::layoutSubviews() {
    VXChatBaseBubbleView::layoutSubviews();
    const Rect b = bounds();
    const double iconY = (b.height() - kIconSide) / 2;
    const double labelY = iconY + (kIconSide - kTimeLabelHeight) / 2;
    // Sent messages are laid out from the right edge inwards: tail, inset, icon, a gap of 5, then
    // the label. The dot gets no frame because setModel hides it for them. Without a model the
    // received layout below applies.
    if (model() && model()->isSender) {
        const double iconX = b.width() - kTailWidth - kIconSide - kContentInset;
        animationImageView_->setFrame(Rect(iconX, iconY, kIconSide, kIconSide));
        timeLabel_->setFrame(Rect(iconX - 5 - kTimeLabelWidth, labelY, kTimeLabelWidth, kTimeLabelHeight));
        return;
    }
    animationImageView_->setImage(platform::ui::Image::named("chat_receiver_audio_playing_full"));
    const double iconX = kTailWidth + kContentInset;
    animationImageView_->setFrame(Rect(iconX, iconY, kIconSide, kIconSide));
    const double labelX = iconX + kIconSide + 10;
    timeLabel_->setFrame(Rect(labelX, labelY, kTimeLabelWidth, kTimeLabelHeight));
    // Centres the dot on the label's right end and on the bubble's top edge, so its upper half
    // lies outside the bounds and would be lost if the bubble clipped its subviews.
    isReadView_->setFrame(Rect(labelX + kTimeLabelWidth - kDotSide / 2, -kDotSide / 2, kDotSide, kDotSide));
}

void VXChatAudioBubbleView::bubbleViewPressed(platform::ui::GestureRecognizer&) {
    raiseEvent(kRouterEventAudioBubbleTapEventName);
}
