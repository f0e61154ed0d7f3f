/*
 * Completes a message row with a bubble chosen by message type and, on sent messages, a sending
 * indicator and a resend button. Construction creates these views, binding fills and sizes the
 * bubble, and layout positions it from the avatar and then applies the send status. The static
 * height methods work from the model alone, so the table can ask for a height before a row exists;
 * their cases have to stay in step with the bubbles created here.
 */
#include "chat/VXChatViewCell.h"

#include "chat/VXChatAudioBubbleView.h"
#include "chat/VXChatImageBubbleView.h"
#include "chat/VXChatLocationBubbleView.h"
#include "chat/VXChatTextBubbleView.h"
#include "chat/VXChatVideoBubbleView.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using platform::ui::Rect;

VXChatViewCell::VXChatViewCell(const MessageModel& model, std::string reuseIdentifier)
    : VXChatViewBaseCell(model, std::move(reuseIdentifier)) {
    // Without clipping, the picture would show past the rounded corners.
    headImageView()->setClipsToBounds(true);
    headImageView()->layer()->setCornerRadius(3);
    // The base constructor has placed the avatar; this adds the row's own views.
    setupOwnSubviews(model);
}

void VXChatViewCell::setupSubviewsForMessageModel(const MessageModel& model) {
    VXChatViewBaseCell::setupSubviewsForMessageModel(model);
    setupOwnSubviews(model);
}

// Meant to run once per row, since each run adds new views to the content view without removing
// earlier ones.
void VXChatViewCell::setupOwnSubviews(const MessageModel& model) {
    // Received rows leave all three status pointers null, and layoutSubviews tests activityView_
    // to tell the two kinds of row apart.
    if (model.isSender) {
        activityView_ = std::make_shared<platform::ui::View>(Rect(0, 0, kStatusSide, kStatusSide));
        activityView_->setHidden(true);
        retryButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, kStatusSide, kStatusSide),
                                                              platform::ui::ButtonType::System);
        retryButton_->setBackgroundImage(platform::ui::Image::named("messageSendFail.png"));
        retryButton_->setAccessibilityIdentifier("retryButton");
        retryButton_->addTarget(this, &VXChatViewCell::retryButtonPressed, platform::ui::ControlEvent::TouchUpInside);
        activtiy_ = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        activtiy_->setBackgroundColor(platform::ui::Color::clear());
        activityView_->addSubview(retryButton_);
        activityView_->addSubview(activtiy_);
        contentView()->addSubview(activityView_);
    }
    auto bubble = bubbleViewForMessageModel(model);
    // Must come before the move below, which empties `bubble`.
    if (bubble) contentView()->addSubview(bubble);
    setBubbleView(std::move(bubble));
}

std::shared_ptr<VXChatBaseBubbleView> VXChatViewCell::bubbleViewForMessageModel(const MessageModel& model) const {
    switch (model.type) {
    case MessageModel::Text: return std::make_shared<VXChatTextBubbleView>();
    case MessageModel::Image: return std::make_shared<VXChatImageBubbleView>();
    case MessageModel::Video: return std::make_shared<VXChatVideoBubbleView>();
    case MessageModel::Location: return std::make_shared<VXChatLocationBubbleView>();
    case MessageModel::Voice: return std::make_shared<VXChatAudioBubbleView>();
    // A type without a bubble yields null, so code that uses bubbleView() has to check it first.
    default: return nullptr;
    }
}

double VXChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
    switch (model.type) {
    case MessageModel::Text: return VXChatTextBubbleView::heightForBubbleWithObject(model);
    case MessageModel::Image:
    // The video bubble inherits the picture bubble's sizing, so one calculation serves both.
    case MessageModel::Video: return VXChatImageBubbleView::heightForBubbleWithObject(model);
    case MessageModel::Location: return VXChatLocationBubbleView::heightForBubbleWithObject(model);
    case MessageModel::Voice: return VXChatAudioBubbleView::heightForBubbleWithObject(model);
    default: return 40;
    }
}

double VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(platform::ui::TableView*,
                                                                  const platform::ui::IndexPath&,
                                                                  const MessageModel& model) {
    return rowHeightForBubble(model, bubbleViewHeightForMessageModel(model));
}

double VXChatViewCell::estimatedHeightForRowWithObject(const MessageModel& model) {
    // Only text is costly to measure; the other heights are fixed or plain arithmetic, so their
    // estimate is already the exact row height.
    if (model.type != MessageModel::Text) return rowHeightForBubble(model, bubbleViewHeightForMessageModel(model));
    const double text = platform::ui::estimateTextHeight(model.content, VXChatTextBubbleView::textLabelFont(),
                                                         VXChatTextBubbleView::kMaxTextWidth,
                                                         VXChatTextBubbleView::lineSpacing());
    return rowHeightForBubble(model, text + 2 * VXChatBaseBubbleView::kContentInset);
}

// The row is at least 50 high (avatar 40 plus two margins of 5), or 70 for a received group
// message with its name. The added 8 is the top offset shared by avatar and bubble: a bubble of
// 136 gives 144 and ends at the row's foot, while one of 40 gives 58, or 78 with a name. Fractions
// are dropped, so 60.7 counts as 60.
double VXChatViewCell::rowHeightForBubble(const MessageModel& model, double bubbleHeight) {
    const auto bubble = static_cast<long>(std::floor(bubbleHeight));
    long minimum = static_cast<long>(kHeadImageSide + 2 * kHeadImageMargin);
    if (model.isChatGroup && !model.isSender) minimum += static_cast<long>(kNameLabelHeight);
    return static_cast<double>(std::max(minimum, bubble) + 8);
}

void VXChatViewCell::setMessageModel(std::shared_ptr<MessageModel> model) {
    // Passed as a copy because the model is still needed below. The base call comes first, as it
    // shows the name in every group chat and the lines below hide it again on the user's own
    // messages.
    VXChatViewBaseCell::setMessageModel(model);
    if (model && model->isChatGroup) {
        nameLabel()->setText(model->username);
        nameLabel()->setHidden(model->isSender);
    }
    if (auto* bubble = bubbleView()) {
        bubble->setModel(model);
        // Sized after binding because the fitting size is computed from the bubble's model;
        // layoutSubviews later changes only the position.
        bubble->sizeToFit();
    }
}

void VXChatViewCell::layoutSubviews() {
    VXChatViewBaseCell::layoutSubviews();
    auto* bubble = bubbleView();
    const bool sender = messageModel() && messageModel()->isSender;
    if (bubble) {
        Rect frame = bubble->frame();
        frame.origin.y = headImageView()->frame().y();
        // A sent bubble is placed by its right edge, kBubbleMargin short of the avatar, so a wider
        // one grows to the left. A received one keeps a fixed left edge.
        frame.origin.x = sender ? headImageView()->frame().x() - frame.width() - kBubbleMargin : kReceivedBubbleX;
        bubble->setFrame(frame);
    }
    if (!activityView_) return;
    // Taken after the bubble has its final frame, since the status views sit to its left at mid
    // height. A row with no bubble uses the avatar instead.
    const Rect anchor = bubble ? bubble->frame() : headImageView()->frame();
    activityView_->setFrame(Rect(anchor.x() - kStatusSide - kBubbleMargin, anchor.midY() - kStatusSide / 2,
                                 kStatusSide, kStatusSide));
    // The status is applied during layout, so a change to it shows once the row is laid out again;
    // binding requests that itself.
    if (messageModel()) showSendStatus(messageModel()->status);
}

// Needs the views that only sent rows have; the caller returns earlier when they are missing.
void VXChatViewCell::showSendStatus(std::int32_t status) {
    switch (status) {
    case MessageModel::Delivering:
        activityView_->setHidden(false);
        retryButton_->setHidden(true);
        activtiy_->setHidden(false);
        activtiy_->startAnimating();
        break;
    case MessageModel::Delivered:
        activtiy_->stopAnimating();
        // Hiding the container covers both children, so their own flags may be stale; the other
        // two cases therefore set each child explicitly.
        activityView_->setHidden(true);
        break;
    case MessageModel::Failed:
        activityView_->setHidden(false);
        activtiy_->stopAnimating();
        activtiy_->setHidden(true);
        retryButton_->setHidden(false);
        break;
    default: break;
    }
}

void VXChatViewCell::retryButtonPressed(platform::ui::Button&) {
    // Hands over the row itself, not just its model, and starts routing at the row, unlike the
    // avatar's tap.
    routerEventWithName(std::string(kResendButtonTapEventName), {{"kShouldResendCell", sharedAs<VXChatViewCell>()}});
}
