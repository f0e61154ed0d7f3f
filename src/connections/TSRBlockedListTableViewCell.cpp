/*
 * Builds one block-list row at fixed positions in the constructor; showUser() then fills its four
 * labels, and the button's tap reaches the delegate through cancelClick(). Both pictures are set
 * once to the same named image and showUser() does not change them.
 */
#include "connections/TSRBlockedListTableViewCell.h"

#include "friends/TSRConnectionsTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> detailLabel(double y) {
    auto label = std::make_shared<platform::ui::Label>(Rect(117, y, 150, 12));
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(Color::grey(83.0 / 255));
    return label;
}

}  // namespace

TSRBlockedListTableViewCell::TSRBlockedListTableViewCell(platform::ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = platform::ui::Screen::main().bounds().width();
    auto* content = contentView();
    headImageView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 60, 60));
    headImageView_->layer()->setCornerRadius(5);
    headImageView_->setClipsToBounds(true);
    headImageView_->setImage(platform::ui::Image::named("baby01"));
    content->addSubview(headImageView_);
    userNickName_ = std::make_shared<platform::ui::Label>(Rect(72, 7, 200, 20));
    userNickName_->setFont(platform::ui::Font::systemFont(13));
    content->addSubview(userNickName_);
    userVIPImageView_ = std::make_shared<platform::ui::ImageView>(Rect(75, 27, 12, 12));
    userVIPImageView_->setImage(platform::ui::Image::named("baby01"));
    content->addSubview(userVIPImageView_);
    auto divider = std::make_shared<platform::ui::View>(Rect(112, 27, 1, 43));
    divider->setBackgroundColor(TSRConnectionsTools::lineColor());
    content->addSubview(divider);
    industryLabel_ = detailLabel(27);
    companyLabel_ = detailLabel(43);
    positionLabel_ = detailLabel(59);
    for (const auto& label : {industryLabel_, companyLabel_, positionLabel_}) content->addSubview(label);
    // Measured from the right edge: on a 320-point screen x is 255, and 255 + 55 leaves a margin
    // of 10.
    cancelButton_ = std::make_shared<platform::ui::Button>(Rect(w - 65, 29, 55, 22));
    cancelButton_->layer()->setCornerRadius(4);
    cancelButton_->setClipsToBounds(true);
    cancelButton_->titleLabel()->setFont(platform::ui::Font::systemFont(12));
    cancelButton_->setBackgroundColor(Color::rgb(1.0, 0.4035, 0));
    cancelButton_->setTitle(std::string("取消"));
    cancelButton_->addTarget(this, &TSRBlockedListTableViewCell::cancelClick,
                             platform::ui::ControlEvent::TouchUpInside);
    content->addSubview(cancelButton_);
}

// Writes all four labels each time, so a reused row keeps no text of its last user. A missing
// value gives an empty name or a caption alone, such as "行业：".
void TSRBlockedListTableViewCell::showUser(const TSRUserElement& user) {
    userNickName_->setText(user.userNickName.value_or(""));
    industryLabel_->setText("行业：" + user.userIndustry.value_or(""));
    companyLabel_->setText("公司：" + user.userCompany.value_or(""));
    positionLabel_->setText("职位：" + user.userJob.value_or(""));
}

void TSRBlockedListTableViewCell::cancelClick() {
    // The lock keeps the delegate valid during the call; once the delegate is gone, the tap does
    // nothing.
    if (auto delegate = delegate_.lock()) delegate->cancelBlocked();
}
