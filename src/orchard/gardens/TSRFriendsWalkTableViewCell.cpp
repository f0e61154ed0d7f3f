/*
 * Makes a row of friends that scrolls sideways out of an ordinary vertical table. addStrip turns
 * the table a quarter turn anticlockwise, and the cells from dequeueForStrip turn their card and
 * name a quarter turn clockwise to cancel it. A cell builds its views in the constructor, is
 * styled once by setUpForWalkStrip and is refilled by showFriend when it is used again for another
 * friend.
 */
#include "orchard/gardens/TSRFriendsWalkTableViewCell.h"

#include "orchard/home/OrchardRules.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <numbers>

using platform::ui::Rect;

TSRFriendsWalkTableViewCell::TSRFriendsWalkTableViewCell(platform::ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    createWalkCell();
}

void TSRFriendsWalkTableViewCell::createWalkCell() {
    // In the turned strip a cell's x axis runs up the screen and its y axis runs to the right. The
    // card, starting at x 55, therefore stands above the name, which starts at x 0.
    backgroundImageView_ = std::make_shared<platform::ui::ImageView>(Rect(55, 0, 55, 72));
    walkHeadImageView_ = std::make_shared<platform::ui::ImageView>(Rect(3, 3, 49, 50));
    walkVIPImageView_ = std::make_shared<platform::ui::ImageView>(Rect(24, 0, 25, 25));
    // The label is square, so the quarter turn leaves the area it covers unchanged.
    walkNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 70, 70));
    walkNickNameLabel_->setBackgroundColor(platform::ui::Color::clear());
    // The badge sits in the avatar's top right corner: 24 + 25 = 49, the avatar's width.
    walkHeadImageView_->addSubview(walkVIPImageView_);
    backgroundImageView_->addSubview(walkHeadImageView_);
    contentView()->addSubview(backgroundImageView_);
    contentView()->addSubview(walkNickNameLabel_);
}

void TSRFriendsWalkTableViewCell::setUpForWalkStrip() {
    setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
    walkNickNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    walkNickNameLabel_->setTextColor(OrchardRules::orange());
    walkNickNameLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    // This must stay the exact opposite of the strip's own turn in addStrip, or the card and name
    // will lean.
    const auto upright = platform::ui::AffineTransform::rotation(std::numbers::pi / 2);
    backgroundImageView_->setTransform(upright);
    walkNickNameLabel_->setTransform(upright);
}

void TSRFriendsWalkTableViewCell::showFriend(const TSRUserElement& user) {
    // A note that is present but empty counts as no note. With neither note nor nickname the text
    // is set to empty, which also clears a reused cell's old name.
    const bool noted = user.userNote && !user.userNote->empty();
    walkNickNameLabel_->setText(noted ? *user.userNote : user.userNickName.value_or(""));
    walkNickNameLabel_->setFont(platform::ui::Font::boldSystemFont(11));
    backgroundImageView_->setImage(platform::ui::Image::named("square_garden_walkbackImageView"));
    const auto badge = OrchardRules::walkVipBadge(user.userVIPState);
    // Without a badge the image is set to null, so that a reused cell loses the previous friend's
    // badge.
    walkVIPImageView_->setImage(badge ? platform::ui::Image::named(*badge) : nullptr);
    RemoteImageShowing::showInImageView(*walkHeadImageView_, user.userAvatar,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
}

std::shared_ptr<platform::ui::TableView> TSRFriendsWalkTableViewCell::addStrip(
    platform::ui::View& holder, platform::WeakRef<platform::ui::TableViewDataSource> dataSource,
    platform::WeakRef<platform::ui::TableViewDelegate> delegate) {
    auto strip = std::make_shared<platform::ui::TableView>(Rect(0, 160, 60, 480));
    strip->setBackgroundColor(platform::ui::Color::clear());
    // The anchor is moved to the corner because the turn and the position set below both refer to
    // it.
    strip->layer()->setAnchorPoint({0, 0});
    strip->setSeparatorColor(platform::ui::Color::clear());
    strip->setTransform(platform::ui::AffineTransform::rotation(-std::numbers::pi / 2));
    strip->setShowsVerticalScrollIndicator(false);
    strip->setFrame({15, 195, 257, 120});
    // The frame of a turned table is read from its anchor: the unturned table's top-left
    // corner stands at the frame's origin and the band rises from there, 257 wide and 120
    // high, so that it lies on the board above the board's bottom edge.
    strip->layer()->setPosition({15, 195});
    // Rows lie along the strip's 257 points, so three friends and part of a fourth fit: 257 / 70
    // is about 3.7.
    strip->setRowHeight(kStripRowHeight);
    strip->setAccessibilityIdentifier("friendsWalkTableView");
    strip->setDelegate(std::move(delegate));
    strip->setDataSource(std::move(dataSource));
    holder.addSubview(strip);
    return strip;
}

std::shared_ptr<TSRFriendsWalkTableViewCell> TSRFriendsWalkTableViewCell::dequeueForStrip(
    platform::ui::TableView& tableView, const TSRUserElement* user) {
    // The cast gives null for an empty queue and also for a queued cell of another class; both
    // lead to a new cell.
    auto cell = std::dynamic_pointer_cast<TSRFriendsWalkTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<TSRFriendsWalkTableViewCell>(platform::ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setUpForWalkStrip();
    }
    cell->setBackgroundColor(platform::ui::Color::clear());
    auto selected = std::make_shared<platform::ui::View>(cell->frame());
    selected->setBackgroundColor(platform::ui::Color::clear());
    cell->setSelectedBackgroundView(selected);
    if (user) cell->showFriend(*user);
    return cell;
}
