#pragma once

#include "chat/VXChatViewBaseCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"

#include <memory>

// The chat's message row as the chat table shows it: the base row with the message's bubble
// beside the avatar and, on sent messages, the send state left of the bubble (a spinner while
// delivering, a resend button once failed, nothing once delivered). Tapping resend raises
// kResendButtonTapEventName with the row. It can become first responder, for the message
// menu. Main thread.
class VXChatViewCell : public VXChatViewBaseCell {
public:
    VXChatViewCell(const MessageModel& model, std::string reuseIdentifier);

    // Shows the sender's name on received group messages and binds and sizes the bubble.
    void setMessageModel(std::shared_ptr<MessageModel> model) override;

    // Filled on rows of sent messages only.
    platform::ui::View* activityView() const { return activityView_.get(); }
    platform::ui::ActivityIndicatorView* activtiy() const { return activtiy_.get(); }
    platform::ui::Button* retryButton() const { return retryButton_.get(); }

    // A new bubble of the message's kind; nullptr for a type the chat shows no bubble for.
    std::shared_ptr<VXChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model) const;
    // The bubble height the message's kind needs; 40 for other types.
    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    // The bubble's whole height or the avatar's room (plus the name on received group
    // messages), whichever is larger, plus 8.
    static double tableViewHeightForRowAtIndexPathWithObject(platform::ui::TableView* tableView,
                                                             const platform::ui::IndexPath& indexPath,
                                                             const MessageModel& model);
    // That height with a text's lines guessed rather than measured (the other kinds are exact):
    // the row's estimate until it comes on screen.
    static double estimatedHeightForRowWithObject(const MessageModel& model);

    bool canBecomeFirstResponder() const override { return true; }
    void layoutSubviews() override;

    static constexpr double kStatusSide = 20;
    static constexpr double kBubbleMargin = 5;
    static constexpr double kReceivedBubbleX = 50;

protected:
    void setupSubviewsForMessageModel(const MessageModel& model) override;

private:
    static double rowHeightForBubble(const MessageModel& model, double bubbleHeight);
    void setupOwnSubviews(const MessageModel& model);
    void retryButtonPressed(platform::ui::Button& sender);
    void showSendStatus(std::int32_t status);

    std::shared_ptr<platform::ui::View> activityView_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> activtiy_;
    std::shared_ptr<platform::ui::Button> retryButton_;
};
