/*
 * Shows one conversation in a row whose values are stored first and drawn later. The constructor
 * builds the labels, badge and separator at fixed frames; the setters keep a value and ask for a
 * layout, and layoutSubviews() copies the values into the views, reloading the avatar when its
 * address or placeholder changed. The name is also written at once by its setter. Selection and
 * highlight pass through the base class and then restore the badge's colour.
 */
#include "friends/ChatListCell.h"

#include "core/RemoteImageShowing.h"

#include "platform/ui/Font.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kSeparatorColor = Color::rgb(207.0 / 255, 210.0 / 255, 213.0 / 255, 0.7);

}  // namespace

ChatListCell::ChatListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    auto* title = textLabel();
    title->setBackgroundColor(Color::clear());
    title->setAccessibilityIdentifier("conversationName");
    imageView()->setAccessibilityIdentifier("conversationAvatar");

    // The columns share fixed edges: avatar 10 to 55, name and message 65 to 240, time 240 to 320.
    detailLabel_ = std::make_shared<NvEmojiLabel>(Rect(65, 30, 175, 20));
    detailLabel_->setFont(Font::systemFont(15));
    detailLabel_->setTextColor(Color::lightGray());
    detailLabel_->setBackgroundColor(Color::clear());
    detailLabel_->setNumberOfLines(0);
    detailLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    detailLabel_->setUserInteractionEnabled(false);
    detailLabel_->setMultipleTouchEnabled(false);
    detailLabel_->setIsNeedAtAndPoundSign(true);
    detailLabel_->setAccessibilityIdentifier("conversationDetail");

    timeLabel_ = std::make_shared<platform::ui::Label>(Rect(240, 7, 80, 16));
    timeLabel_->setFont(Font::systemFont(13));
    timeLabel_->setBackgroundColor(Color::clear());
    timeLabel_->setAccessibilityIdentifier("conversationTime");

    // Centred at (55, 10), the badge straddles the avatar's right edge at 55; the corner radius of
    // 10, half its side, together with clipping makes it a circle.
    unreadLabel_ = std::make_shared<platform::ui::Label>(Rect(45, 0, 20, 20));
    unreadLabel_->setBackgroundColor(Color::red());
    unreadLabel_->setTextColor(Color::white());
    unreadLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    unreadLabel_->layer()->setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);
    unreadLabel_->setHidden(true);
    unreadLabel_->setAccessibilityIdentifier("unreadBadge");

    lineView_ = std::make_shared<platform::ui::View>(Rect(0, 0, contentView()->frame().width(), 1));
    lineView_->setBackgroundColor(kSeparatorColor);

    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{detailLabel_, timeLabel_,
                                                                                    unreadLabel_, lineView_}) {
        contentView()->addSubview(v);
    }
}

void ChatListCell::setName(const std::string& name) {
    name_ = name;
    textLabel()->setText(name);
}

// The badge stays 20 wide, so longer numbers get smaller digits; the number itself is not
// shortened, and 120 shows as "120".
double ChatListCell::badgeFontSize(int count) {
    if (count <= 9) return 13;
    if (count <= 98) return 12;
    return 10;
}

void ChatListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    auto* avatar = imageView();
    // avatarLoaded_ forces the first load: an empty address and no placeholder equal the initial
    // loaded values, so the comparisons alone would skip it.
    if (!avatarLoaded_ || imageURL_ != loadedURL_ || placeholderImage_ != loadedPlaceholder_) {
        // A local file (the default avatar among the resources) may come as a path.
        const std::string url = !imageURL_.empty() && imageURL_[0] == '/' ? "file://" + imageURL_ : imageURL_;
        RemoteImageShowing::showInImageView(*avatar, url, placeholderImage_);
        loadedURL_ = imageURL_;
        loadedPlaceholder_ = placeholderImage_;
        avatarLoaded_ = true;
    }
    // Set after the base class's layout, so that these frames are the ones that stay.
    avatar->setFrame(Rect(10, 7, 45, 45));
    auto* title = textLabel();
    title->setText(name_);
    title->setFrame(Rect(65, 7, 175, 20));
    detailLabel_->setEmojiText(detailMsg_);
    timeLabel_->setText(time_);
    showUnreadCount();
    // Just the y moves, to the last point of the row: in a content view 60 high the line lies at
    // 59. The width stays as taken at construction.
    const Rect line = lineView_->frame();
    lineView_->setFrame(Rect(line.x(), contentView()->bounds().height() - 1, line.width(), line.height()));
}

void ChatListCell::showUnreadCount() {
    if (unreadCount_ <= 0) {
        unreadLabel_->setHidden(true);
        return;
    }
    unreadLabel_->setFont(Font::systemFont(badgeFontSize(unreadCount_)));
    unreadLabel_->setHidden(false);
    contentView()->bringSubviewToFront(unreadLabel_.get());
    unreadLabel_->setText(std::to_string(unreadCount_));
}

// Selection and highlight clear the subviews' backgrounds; a shown badge stays red.
void ChatListCell::keepBadgeRed() {
    if (!unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(Color::red());
}

void ChatListCell::setSelected(bool selected, bool animated) {
    // The base class runs first; red restored before it could be cleared again.
    TableViewCell::setSelected(selected, animated);
    keepBadgeRed();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated) {
    TableViewCell::setHighlighted(highlighted, animated);
    keepBadgeRed();
}
