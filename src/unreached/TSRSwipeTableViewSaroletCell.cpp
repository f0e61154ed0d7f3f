/*
 * Builds the row's views once, in the constructor, at fixed frames; only the time label's place
 * depends on the screen width, which is read at that moment and not followed afterwards.
 */
#include "unreached/TSRSwipeTableViewSaroletCell.h"

#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRSwipeTableViewSaroletCell::TSRSwipeTableViewSaroletCell(platform::ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = platform::ui::Screen::main().bounds().width();
    saroLetHeadImageVeiw_ = std::make_shared<platform::ui::ImageView>(Rect(12, 7, 51, 51));
    contentView()->addSubview(saroLetHeadImageVeiw_);
    saroLetNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(72, 8, 100, 20));
    contentView()->addSubview(saroLetNickNameLabel_);
    // On a screen 320 points wide the label runs from 200 to 321, one point past the right edge.
    saroLetGetTime_ = std::make_shared<platform::ui::Label>(Rect(w - 120, 8, 121, 20));
    saroLetGetTime_->setTextAlignment(platform::ui::TextAlignment::Justified);
    contentView()->addSubview(saroLetGetTime_);
    saroLetMessageContentLabel_ = std::make_shared<platform::ui::Label>(Rect(72, 36, 200, 20));
    contentView()->addSubview(saroLetMessageContentLabel_);
    // Spans x 48 to 68 and y 3 to 23, across the corner of the picture at (63, 7). It is added to
    // the cell itself, not to the content view like the others.
    btnBadge_ = std::make_shared<IWBadgeButton>(Rect(48, 3, 20, 20));
    btnBadge_->titleLabel()->setFont(platform::ui::Font::boldSystemFont(8));
    btnBadge_->setBadgeValue(std::string("+99"));
    addSubview(btnBadge_);
}
