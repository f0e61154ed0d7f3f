#include "friends/TSRMyFriendsCell.h"

TSRMyFriendsCell::TSRMyFriendsCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      views_(TSRConnectionsTools::addRowViews(*contentView(), "行业:")) {
    views_.avatar->setAccessibilityIdentifier("headImg");
}

void TSRMyFriendsCell::setUser(std::shared_ptr<TSRUserElement> user) {
    user_ = std::move(user);
    setNeedsLayout();
}

void TSRMyFriendsCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!user_) return;
    const auto& u = *user_;
    views_.showAvatar(u.userAvatar);
    TSRConnectionsTools::showVipBadge(*views_.vip, u.userVIPState);
    const bool noted = u.userNote && !u.userNote->empty();
    views_.name->setText((noted ? u.userNote : u.userNickName).value_or(""));
    views_.industry->setText(u.userIndustry.value_or(""));
    views_.company->setText(u.userCompany.value_or(""));
    views_.job->setText(u.userJob.value_or(""));
}
