#include "friends/TSRMultipleContactPickingCell.h"

#include "friends/TSRFriendRowTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRMultipleContactPickingCell::TSRMultipleContactPickingCell(platform::ui::TableViewCellStyle style,
                                                             std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = platform::ui::Screen::main().bounds().width();

    headImageView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 7, 25, 25));
    headImageView_->layer()->setCornerRadius(5);
    headImageView_->setClipsToBounds(true);
    headImageView_->setAccessibilityIdentifier("headImageView");

    nickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(40, 12, 100, 20));
    nickNameLabel_->setFont(platform::ui::Font::named("GeezaPro", 15));
    nickNameLabel_->setTextColor(TSRFriendRowTools::nameColor());
    nickNameLabel_->setAccessibilityIdentifier("nickNameLabel");

    selectedStateBtn_ = std::make_shared<platform::ui::Button>(Rect(width - 76, 14, 11, 11));
    selectedStateBtn_->setBackgroundColor(platform::ui::Color::clear());
    selectedStateBtn_->setBackgroundImage(platform::ui::Image::named("checkBox_normal.png"));
    selectedStateBtn_->setAccessibilityIdentifier("selectedStateBtn");

    vipFlagImageView_ = std::make_shared<platform::ui::ImageView>(Rect(width - 60, 11, 40, 16));
    vipFlagImageView_->setAccessibilityIdentifier("vipFlagImageView");

    contentView()->addSubview(headImageView_);
    contentView()->addSubview(nickNameLabel_);
    contentView()->addSubview(selectedStateBtn_);
    contentView()->addSubview(vipFlagImageView_);
}
