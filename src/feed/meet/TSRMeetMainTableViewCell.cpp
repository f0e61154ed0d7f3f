/*
 * Lays out a user row once in the constructor, with fixed frames that each follow from the view
 * before. cellWithTableView hands out a queued cell or makes one, and the caller then fills it
 * through the accessors. A tap on the avatar runs through the gesture recognizer to iconTap and on
 * to the weakly held delegate.
 */
#include "feed/meet/TSRMeetMainTableViewCell.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> greyLine(const Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(platform::ui::Color::grey(0.5));
    return label;
}

}  // namespace

TSRMeetMainTableViewCell::TSRMeetMainTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = platform::ui::Screen::main().bounds().width();
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 20, 70, 70));
    iconView_->setAccessibilityIdentifier("meetIcon");
    iconView_->layer()->setCornerRadius(7);
    iconView_->setClipsToBounds(true);
    // The recognizer below gets its touches through the avatar, so the avatar must accept them.
    iconView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer&) { iconTap(); });
    iconView_->addGestureRecognizer(tap);
    contentView()->addSubview(iconView_);

    // A child of the avatar in its top right corner (40 + 30 = 70, the avatar's width), so it is
    // clipped by the same rounded corners.
    vipView_ = std::make_shared<platform::ui::ImageView>(Rect(40, 0, 30, 30));
    iconView_->addSubview(vipView_);

    // The avatar ends at 80, so the text starts at 90; the grey lines follow at y 45, 61 and 77.
    const double left = iconView_->frame().maxX() + 10;
    nameLabel_ = std::make_shared<platform::ui::Label>(Rect(left, 20, width - 20 - 70, 20));
    nameLabel_->setFont(platform::ui::Font::systemFont(16));
    contentView()->addSubview(nameLabel_);
    industryLabel_ = greyLine(Rect(left, nameLabel_->frame().maxY() + 5, 150, 14));
    contentView()->addSubview(industryLabel_);
    companyLabel_ = greyLine(Rect(left, industryLabel_->frame().maxY() + 2, 150, 14));
    contentView()->addSubview(companyLabel_);
    postLabel_ = greyLine(Rect(left, companyLabel_->frame().maxY() + 2, 150, 14));
    contentView()->addSubview(postLabel_);

    attentionBtn_ = std::make_shared<platform::ui::Button>(Rect(width - 60, nameLabel_->frame().maxY() + 5, 50, 25));
    attentionBtn_->setAccessibilityIdentifier("attentionBtn");
    attentionBtn_->setBackgroundColor(platform::ui::Color::rgb(1, 0.4, 0));
    attentionBtn_->setTitle("关注");
    attentionBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    attentionBtn_->layer()->setCornerRadius(3);
    attentionBtn_->setClipsToBounds(true);
    contentView()->addSubview(attentionBtn_);
}

std::shared_ptr<TSRMeetMainTableViewCell> TSRMeetMainTableViewCell::cellWithTableView(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // Row 3 gives "meetCell3"; the section plays no part.
    const std::string identifier = "meetCell" + std::to_string(indexPath.row);
    if (auto reused =
            std::dynamic_pointer_cast<TSRMeetMainTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier))) {
        // Nothing is reset here, so the caller must set every field, the delegate and userId
        // included.
        return reused;
    }
    return std::make_shared<TSRMeetMainTableViewCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
}

void TSRMeetMainTableViewCell::iconTap() {
    if (auto d = delegate_.lock()) d->iconTap(*this);
}
