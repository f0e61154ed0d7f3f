/*
 * Draws one user as a row with fixed positions worked out from the screen width. The constructor
 * creates and places the views once, and setUser then fills them, again for each user the cell is
 * given.
 */
#include "friends/TSRUserSearchResultCell.h"

#include "friends/TSRFriendRowTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

namespace {

// Gives the industry, company and job lines the same small grey look.
std::shared_ptr<platform::ui::Label> detailLabel(const Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(platform::ui::Color::grey(0.5));
    return label;
}

}  // namespace

TSRUserSearchResultCell::TSRUserSearchResultCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = platform::ui::Screen::main().bounds().width();
    headImg_ = std::make_shared<platform::ui::Button>(Rect(10, 10, 70, 70));
    headImg_->layer()->setCornerRadius(5);
    headImg_->setClipsToBounds(true);
    headImg_->setAccessibilityIdentifier("headImg");
    // Ends 5 points before the VIP badge: at a width of 320 the name runs from 90 to 195 and the
    // badge from 200 to 240. The detail lines also end at 240, leaving the last 80 points free.
    userNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(90, 8, width - 215, 20));
    userNickNameLabel_->setFont(platform::ui::Font::boldSystemFont(15));
    userNickNameLabel_->setTextColor(TSRFriendRowTools::nameColor());
    userNickNameLabel_->setAccessibilityIdentifier("userNickNameLabel");
    vipFlagImageView_ = std::make_shared<platform::ui::ImageView>(Rect(width - 120, 10, 40, 16));
    industryLabel_ = detailLabel(Rect(90, 32, width - 170, 16));
    companyLabel_ = detailLabel(Rect(90, 50, width - 170, 16));
    jobLabel_ = detailLabel(Rect(90, 68, width - 170, 16));
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             headImg_, userNickNameLabel_, vipFlagImageView_, industryLabel_, companyLabel_, jobLabel_}) {
        contentView()->addSubview(v);
    }
}

void TSRUserSearchResultCell::setUser(std::shared_ptr<TSRUserElement> user) {
    user_ = std::move(user);
    // A null user is stored, but the views keep what they last showed.
    if (!user_) return;
    TSRFriendRowTools::loadAvatar(*headImg_, user_->userAvatar);
    const auto vip = TSRFriendRowTools::vipIconName(user_->userVIPState);
    // No icon name clears the picture, so a reused cell does not keep the previous user's badge.
    vipFlagImageView_->setImage(vip ? platform::ui::Image::named(*vip) : nullptr);
    // An empty note counts as no note, so the nickname is shown instead of a blank.
    const bool noted = user_->userNote && !user_->userNote->empty();
    userNickNameLabel_->setText(noted ? *user_->userNote : user_->userNickName.value_or(""));
    industryLabel_->setText("行业:" + user_->userIndustry.value_or(""));
    companyLabel_->setText("公司:" + user_->userCompany.value_or(""));
    jobLabel_->setText("职位:" + user_->userJob.value_or(""));
}
