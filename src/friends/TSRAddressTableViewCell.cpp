/*
 * Builds the three views of a person row once, in the constructor, at fixed frames; the row's
 * owner then sets pictures and text through the getters. The user element is only stored for the
 * owner and is null until set, and setting it changes nothing on screen.
 */
#include "friends/TSRAddressTableViewCell.h"

#include "friends/TSRFriendRowTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRAddressTableViewCell::TSRAddressTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = platform::ui::Screen::main().bounds().width();

    headImageView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 7, 50, 50));
    headImageView_->layer()->setCornerRadius(5);
    headImageView_->setClipsToBounds(true);
    headImageView_->setAccessibilityIdentifier("headImageView");

    nickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(66, 11, 190, 20));
    nickNameLabel_->setFont(platform::ui::Font::named("GeezaPro", 15));
    nickNameLabel_->setTextColor(TSRFriendRowTools::nameColor());
    nickNameLabel_->setAccessibilityIdentifier("nickNameLabel");

    // Placed from the right edge of the screen: on a width of 375 it spans 305 to 345, which
    // leaves 30 points free beside it.
    vipFlagImageView_ = std::make_shared<platform::ui::ImageView>(Rect(width - 70, 11, 40, 16));
    vipFlagImageView_->setAccessibilityIdentifier("vipFlagImageView");

    contentView()->addSubview(headImageView_);
    contentView()->addSubview(nickNameLabel_);
    contentView()->addSubview(vipFlagImageView_);
}
