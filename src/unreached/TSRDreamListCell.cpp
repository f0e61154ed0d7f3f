/*
 * Sets up a table row whose caption spans y 5 to 30, so it stays visible in a 44-point row while
 * clipping hides lower content.
 */
#include "unreached/TSRDreamListCell.h"

TSRDreamListCell::TSRDreamListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    myDreamLabel_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(15, 5, 70, 25));
    myDreamLabel_->setText("我的梦想");
    myDreamLabel_->setTextColor(platform::ui::Color::rgb255(255, 102.9, 0));
    contentView()->addSubview(myDreamLabel_);
    contentView()->setClipsToBounds(true);
}
