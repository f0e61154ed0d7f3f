/*
 * Lays out a conversation row once in the constructor and fills it through setters that each touch
 * one part. Frames are computed from the screen width at construction, with the right-hand parts
 * measured back from the edge. The setters are independent except for the avatar: the placeholder
 * has to be set before the address, because loading the address uses the stored placeholder.
 */
#include "friends/TSRConversationListCell.h"

#include "core/RemoteImageShowing.h"

#include "platform/foundation/Text.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

TSRConversationListCell::TSRConversationListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = platform::ui::Screen::main().bounds().width();
    avatarView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 7, 46, 46));
    avatarView_->layer()->setCornerRadius(5);
    avatarView_->setClipsToBounds(true);
    avatarView_->setAccessibilityIdentifier("conversationAvatar");

    // The width w - 156 makes the name end at w - 90, exactly where the time label begins, so a
    // long name cannot run under the time.
    nameLabel_ = std::make_shared<platform::ui::Label>(Rect(66, 9, w - 156, 20));
    nameLabel_->setFont(platform::ui::Font::systemFont(16));
    nameLabel_->setBackgroundColor(Color::clear());
    nameLabel_->setAccessibilityIdentifier("conversationName");

    timeLabel_ = std::make_shared<platform::ui::Label>(Rect(w - 90, 9, 80, 16));
    timeLabel_->setFont(platform::ui::Font::systemFont(12));
    timeLabel_->setTextColor(Color::grey(0.6));
    timeLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    timeLabel_->setBackgroundColor(Color::clear());
    timeLabel_->setAccessibilityIdentifier("conversationTime");

    // Ends at w - 50, 16 points before the unread badge at w - 34.
    detailLabel_ = std::make_shared<NvEmojiLabel>(Rect(66, 33, w - 116, 18));
    detailLabel_->setFont(platform::ui::Font::systemFont(14));
    detailLabel_->setTextColor(Color::grey(0.5));
    detailLabel_->setBackgroundColor(Color::clear());
    detailLabel_->setNumberOfLines(1);
    detailLabel_->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    // With interaction off, the label takes no touches itself, so a tap on the message text
    // selects the row.
    detailLabel_->setUserInteractionEnabled(false);
    detailLabel_->setIsNeedAtAndPoundSign(true);
    detailLabel_->setAccessibilityIdentifier("conversationDetail");

    unreadLabel_ = std::make_shared<platform::ui::Label>(Rect(w - 34, 32, 20, 20));
    unreadLabel_->setFont(platform::ui::Font::boldSystemFont(11));
    unreadLabel_->setTextColor(Color::white());
    unreadLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    unreadLabel_->setBackgroundColor(Color::rgb255(240, 60, 50));
    // Half of the 20-point side, which makes the badge a circle; clipping applies the rounding to
    // the red background.
    unreadLabel_->layer()->setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);
    unreadLabel_->setHidden(true);
    unreadLabel_->setAccessibilityIdentifier("unreadBadge");

    // The list type is spelled out because the views have different classes and share only the
    // View base. Later subviews are drawn above earlier ones, so the badge is on top.
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{avatarView_, nameLabel_, timeLabel_,
                                                                                    detailLabel_, unreadLabel_}) {
        contentView()->addSubview(v);
    }
}

void TSRConversationListCell::setName(const std::string& name) { nameLabel_->setText(name); }

void TSRConversationListCell::setPlaceholderImage(std::shared_ptr<const platform::ui::Image> image) {
    placeholder_ = std::move(image);
    // Shown at once, replacing whatever picture the avatar has; calling this after setImageURL
    // would put the placeholder over a loaded avatar.
    avatarView_->setImage(placeholder_);
}

void TSRConversationListCell::setImageURL(const std::string& address) {
    // A local file (the default avatar among the resources) is given as a path.
    const std::string url = !address.empty() && address[0] == '/' ? "file://" + address : address;
    RemoteImageShowing::showInImageView(*avatarView_, url, placeholder_);
}

void TSRConversationListCell::setDetailMsg(const std::string& text) { detailLabel_->setEmojiText(text); }

void TSRConversationListCell::setTime(const std::string& time) { timeLabel_->setText(time); }

void TSRConversationListCell::setUnreadCount(int count) {
    unreadCount_ = count;
    // Zero and negative counts hide the badge, though the count is still stored and written to the
    // label. 99 reads "99", and 100 or more reads "99+".
    unreadLabel_->setHidden(count <= 0);
    unreadLabel_->setText(count > 99 ? "99+" : std::to_string(count));
}
