/*
 * Builds the parts common to message rows, the avatar and the name label, and binds them to a
 * model. Construction sets only what follows from the row's side and kind; binding stores the
 * model, loads the avatar and asks for layout, which reads the stored model to place the views.
 * The name's text and the bubble are left to the subclass.
 */
#include "chat/VXChatViewBaseCell.h"

#include "core/RemoteImageShowing.h"

#include "platform/foundation/Text.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Image.h"

using platform::ui::Rect;

VXChatViewBaseCell::VXChatViewBaseCell(const MessageModel& model, std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      headImageView_(std::make_shared<platform::ui::ImageView>(Rect(0, 0, kHeadImageSide, kHeadImageSide))),
      nameLabel_(std::make_shared<platform::ui::Label>()) {
    headImageView_->setBackgroundColor(platform::ui::Color::clear());
    // The avatar carries its own tap recogniser, so it has to accept touches.
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->setAccessibilityIdentifier("headImageView");
    headImageView_->setMultipleTouchEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &VXChatViewBaseCell::headImagePressed);
    headImageView_->addGestureRecognizer(tap);
    contentView()->addSubview(headImageView_);

    nameLabel_->setBackgroundColor(platform::ui::Color::clear());
    nameLabel_->setTextColor(platform::ui::Color::gray());
    nameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    nameLabel_->setFont(platform::ui::Font::systemFont(12));
    contentView()->addSubview(nameLabel_);

    // Qualified because a subclass's override cannot run while its base is being constructed; a
    // subclass adds its views from its own constructor.
    VXChatViewBaseCell::setupSubviewsForMessageModel(model);
}

void VXChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel& model) {
    // A first position only: layoutSubviews sets the frame again from the bound model and the
    // row's current width.
    const double x = model.isSender ? bounds().width() - kHeadImageSide - kHeadImageMargin : 0;
    headImageView_->setFrame(Rect(x, kHeadImageTop, kHeadImageSide, kHeadImageSide));
}

void VXChatViewBaseCell::setMessageModel(std::shared_ptr<MessageModel> model) {
    messageModel_ = std::move(model);
    nameLabel_->setHidden(!(messageModel_ && messageModel_->isChatGroup));
    // Runs on every bind, with an empty address when there is no model, so a reused row does not
    // go on showing the previous avatar.
    loadHeadImage(messageModel_ ? messageModel_->headImageURL : std::string());
    setNeedsLayout();
}

void VXChatViewBaseCell::loadHeadImage(const std::string& address) {
    // Web addresses, and the local files the message model names (the user's own avatar, the
    // system account's); anything else keeps the placeholder.
    RemoteImageShowing::showInImageView(*headImageView_, address, platform::ui::Image::named("chatListCellHead"));
}

std::string VXChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
    // Side and kind both belong in the identifier because a row's views are created once for them:
    // a sent voice gives "MessageCellSenderAudio". A row reused across either would hold the wrong
    // bubble or status views.
    std::string identifier = "MessageCell";
    identifier += model.isSender ? "Sender" : "Receiver";
    switch (model.type) {
    case MessageModel::Text: return identifier + "Text";
    case MessageModel::Image: return identifier + "Image";
    case MessageModel::Video: return identifier + "Video";
    case MessageModel::Location: return identifier + "Location";
    case MessageModel::Voice: return identifier + "Audio";
    default: return identifier;
    }
}

double VXChatViewBaseCell::tableViewHeightForRowAtIndexPathWithObject(platform::ui::TableView*,
                                                                      const platform::ui::IndexPath&, const MessageModel&) {
    // Equals the avatar's bottom edge, 8 + 40. The method is static, so a caller gets the
    // subclass's height only by naming the subclass.
    return 48;
}

void VXChatViewBaseCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const bool sender = messageModel_ && messageModel_->isSender;
    // In a row 320 wide a sent message's avatar starts at 320 - 40 - 5 = 275, a received one's at
    // 5.
    const double x = sender ? bounds().width() - kHeadImageSide - kHeadImageMargin : kHeadImageMargin;
    headImageView_->setFrame(Rect(x, kHeadImageTop, kHeadImageSide, kHeadImageSide));
    // The name hangs from the avatar's new frame, so the avatar must be placed first; the label
    // then spans 48 to 68.
    const Rect head = headImageView_->frame();
    nameLabel_->setFrame(Rect(head.x(), head.maxY(), head.width(), kNameLabelHeight));
}

void VXChatViewBaseCell::headImagePressed(platform::ui::GestureRecognizer&) {
    // Routing starts at the row's next responder, so the row itself is not asked to handle its
    // avatar's tap.
    platform::ui::routeEvent(nextResponder(), std::string(kRouterEventChatHeadImageTapEventName),
                             {{"message", messageModel_}});
}
