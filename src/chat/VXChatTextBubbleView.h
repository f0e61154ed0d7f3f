#pragma once

#include "chat/VXChatBaseBubbleView.h"
#include "core/NvEmojiLabel.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>

// A text message's bubble: the text in an emoji label (custom emoji tags drawn as their
// pictures), at most 200 points wide, growing downwards. A tap on it raises nothing. Main
// thread.
class VXChatTextBubbleView : public VXChatBaseBubbleView {
public:
    explicit VXChatTextBubbleView(const platform::ui::Rect& frame = {});

    NvEmojiLabel* textLabel() const { return textLabel_.get(); }

    void setModel(std::shared_ptr<MessageModel> model) override;
    // Measured width + 24 by measured height + 16, at least 40 high.
    platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
    void layoutSubviews() override;
    void bubbleViewPressed(platform::ui::GestureRecognizer& recognizer) override;

    // The measured height + 16, without the bubble's lower bound (the row has its own).
    static double heightForBubbleWithObject(const MessageModel& model);

    static platform::ui::Font textLabelFont() { return platform::ui::Font::systemFont(14); }
    static double lineSpacing() { return 5; }
    static platform::ui::LineBreakMode textLabelLineBreakModel() { return platform::ui::LineBreakMode::CharWrap; }
    // The text as the label shows it (each known emoji tag one picture), measured within 200
    // points' width. Up to kMeasuredTextsKept texts' sizes are remembered until another
    // text measurer takes over.
    static platform::ui::Size measuredTextSize(const std::string& content);
    static constexpr std::size_t kMeasuredTextsKept = 4096;

    static constexpr double kMaxTextWidth = 200;
    static constexpr double kMinBubbleHeight = 40;

private:
    std::shared_ptr<NvEmojiLabel> textLabel_;
};
