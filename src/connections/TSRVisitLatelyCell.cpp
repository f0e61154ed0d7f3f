/*
 * Builds the row's views once, in the constructor, and hangs them in the content view, with the
 * flag nested inside the avatar.
 */
#include "connections/TSRVisitLatelyCell.h"

#include "friends/TSRConnectionsTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRVisitLatelyCell::TSRVisitLatelyCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    initLayout();
}

void TSRVisitLatelyCell::initLayout() {
    // The width is read once, here. On a 320-point screen both labels are 220 wide, from x 60 to
    // 280.
    const double w = platform::ui::Screen::main().bounds().width();
    headImg_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 45, 45));
    headImg_->layer()->setCornerRadius(3);
    headImg_->setClipsToBounds(true);
    contentView()->addSubview(headImg_);
    // The frame is in the avatar's coordinates: x 25 plus 20 ends at its right edge, 45, where
    // clipping to the rounded corner applies too.
    vipFlagImage_ = std::make_shared<platform::ui::ImageView>(Rect(25, 0, 20, 20));
    headImg_->addSubview(vipFlagImage_);
    userNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(60, 10, w - 100, 25));
    contentView()->addSubview(userNickNameLabel_);
    timeLabel_ = std::make_shared<platform::ui::Label>(Rect(60, 35, w - 100, 25));
    timeLabel_->setFont(platform::ui::Font::systemFont(13));
    timeLabel_->setTextColor(TSRConnectionsTools::captionColor());
    contentView()->addSubview(timeLabel_);
}
