/*
 * Builds a clear-backed cell with two bold orange labels once, at construction, so a reused row
 * only needs new texts.
 */
#include "orchard/home/TSRChatInfoTableViewCell.h"

#include "platform/ui/Font.h"

TSRChatInfoTableViewCell::TSRChatInfoTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setupStatusSubviews();
}

void TSRChatInfoTableViewCell::setupStatusSubviews() {
    setBackgroundColor(platform::ui::Color::clear());
    timeLabel_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(5, 5, 200, 14));
    timeLabel_->setTextColor(platform::ui::Color::rgb255(252, 129, 51));
    timeLabel_->setFont(platform::ui::Font::boldSystemFont(12));
    contentView()->addSubview(timeLabel_);
    // Placed from the time label's frame: that one ends at 5 + 14 = 19, so this one runs from 24
    // to 74 and moves along when the line above changes.
    contentLabel_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(5, timeLabel_->frame().maxY() + 5, 200, 50));
    contentLabel_->setTextColor(platform::ui::Color::rgb255(252, 101, 30));
    contentLabel_->setFont(platform::ui::Font::boldSystemFont(14));
    contentLabel_->setNumberOfLines(0);
    contentView()->addSubview(contentLabel_);
}
