#pragma once

#include "chat/MessageModel.h"
#include "chat/VXChatBaseBubbleView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/Router.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class TableView;
}

// Router event names raised by the message rows; each one's text is its own name.
// The avatar: the row's MessageModel under "message".
inline constexpr std::string_view kRouterEventChatHeadImageTapEventName = "kRouterEventChatHeadImageTapEventName";
// The resend button: the row (a std::shared_ptr<VXChatViewCell>) under "kShouldResendCell".
inline constexpr std::string_view kResendButtonTapEventName = "kResendButtonTapEventName";

// A chat message row: the avatar on the sender's side, the sender's name under it in group
// chats, and the message's bubble. Built once for a reuse identifier (side and bubble kind,
// cellIdentifierForMessageModel) and bound to a model with setMessageModel() on every reuse.
// Router events from the row and its bubble pass through it unchanged. Main thread.
class VXChatViewBaseCell : public platform::ui::TableViewCell, public platform::ui::RouterEventHandler {
public:
    // The model only chooses the side's subviews; it is not kept (setMessageModel binds).
    VXChatViewBaseCell(const MessageModel& model, std::string reuseIdentifier);

    const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
    virtual void setMessageModel(std::shared_ptr<MessageModel> model);

    platform::ui::ImageView* headImageView() const { return headImageView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    VXChatBaseBubbleView* bubbleView() const { return bubbleView_.get(); }

    // "MessageCell", the side ("Sender" or "Receiver"), then the kind of bubble.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);
    static double tableViewHeightForRowAtIndexPathWithObject(platform::ui::TableView* tableView,
                                                             const platform::ui::IndexPath& indexPath,
                                                             const MessageModel& model);

    void layoutSubviews() override;

    static constexpr double kHeadImageSide = 40;
    static constexpr double kHeadImageTop = 8;
    static constexpr double kHeadImageMargin = 5;
    static constexpr double kNameLabelHeight = 20;

protected:
    // Places the avatar by side; subclasses add their side's views. Called once on creation.
    virtual void setupSubviewsForMessageModel(const MessageModel& model);
    void setBubbleView(std::shared_ptr<VXChatBaseBubbleView> bubble) { bubbleView_ = std::move(bubble); }

private:
    void headImagePressed(platform::ui::GestureRecognizer& recognizer);
    void loadHeadImage(const std::string& address);

    std::shared_ptr<MessageModel> messageModel_;
    std::shared_ptr<platform::ui::ImageView> headImageView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<VXChatBaseBubbleView> bubbleView_;
};
