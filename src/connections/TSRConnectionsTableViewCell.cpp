/*
 * Shows one connection record and passes its taps on. The views are made once in the constructor;
 * setConnectionsElement only stores the record and asks for a layout, and layoutSubviews then
 * fills the views, first by the list's mode and then by membership. Since a reused cell can go
 * from a member to a non-member and back, each fill method must undo what the other one set. The
 * tap handlers read the stored record again at the moment of the tap.
 */
#include "connections/TSRConnectionsTableViewCell.h"

#include "friends/TSRConnectionsTools.h"
#include "friends/TSRSaroletDao.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Rect;

namespace {

// The pressed picture is found by name, so "connections_follow_btn" also needs an image called
// "connections_follow_btn_pressed".
void setButtonImages(platform::ui::Button& button, const std::string& normal) {
    button.setBackgroundImage(platform::ui::Image::named(normal), ControlState::Normal);
    button.setBackgroundImage(platform::ui::Image::named(normal + "_pressed"), ControlState::Highlighted);
}

}  // namespace

TSRConnectionsTableViewCell::TSRConnectionsTableViewCell(platform::ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier, bool displayConnectionsLevelFlag)
    : TableViewCell(style, std::move(reuseIdentifier)), displayConnectionsLevelFlag_(displayConnectionsLevelFlag) {
    const double w = platform::ui::Screen::main().bounds().width();
    auto* content = contentView();

    // The first caption depends on the mode, so the mode is known before the views are made.
    views_ = TSRConnectionsTools::addRowViews(*content, displayConnectionsLevelFlag_ ? "行业:" : "手机:");
    views_.avatar->addTarget(this, &TSRConnectionsTableViewCell::headImgClickAction, ControlEvent::TouchUpInside);
    views_.avatar->setAccessibilityIdentifier("headImgBtn");

    // Placed from the right edge: on a screen 320 points wide the badge starts at 266 and ends at
    // 310, leaving a margin of 10.
    connectionsLevelBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 54, 5, 44, 38));
    connectionsLevelBtn_->setBackgroundImage(platform::ui::Image::named("connections_level1"));
    connectionsLevelBtn_->setHidden(true);
    connectionsLevelBtn_->setAccessibilityIdentifier("connectionsLevelBtn");
    content->addSubview(connectionsLevelBtn_);

    inviteBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 75, 30, 64, 34));
    inviteBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    setButtonImages(*inviteBtn_, "connections_invite_btn");
    inviteBtn_->addTarget(this, &TSRConnectionsTableViewCell::inviteClicked, ControlEvent::TouchUpInside);
    inviteBtn_->setAccessibilityIdentifier("inviteBtn");
    content->addSubview(inviteBtn_);

    // The line takes the last point of the row, 89 + 1 = 90, and so has to move whenever
    // kRowHeight changes.
    auto line = std::make_shared<platform::ui::View>(Rect(0, 89, w, 1));
    line->setBackgroundColor(TSRConnectionsTools::lineColor());
    content->addSubview(line);
}

void TSRConnectionsTableViewCell::setConnectionsElement(TSRConnectionsElement element) {
    connectionsElement_ = std::move(element);
    // The views still show the previous record until the layout pass. Setting several records
    // before that pass fills the views once, from the last of them.
    setNeedsLayout();
}

void TSRConnectionsTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!connectionsElement_) return;
    const auto& e = *connectionsElement_;
    if (displayConnectionsLevelFlag_) {
        connectionsLevelBtn_->setHidden(false);
        // A level of "2" asks for "connections_level2". An absent level asks for plain
        // "connections_level", and when no image is found under the name, the first-degree badge
        // is used.
        auto badge = platform::ui::Image::named("connections_level" + e.userConnectionsLevel.value_or(""));
        connectionsLevelBtn_->setBackgroundImage(badge ? badge : platform::ui::Image::named("connections_level1"));
        inviteBtn_->setHidden(true);
    } else {
        connectionsLevelBtn_->setHidden(true);
        inviteBtn_->setHidden(false);
    }
    // Only "0" is drawn as a non-member; every other value takes the member's look.
    if (e.isTessaroUser == "0") fillNonMember(e);
    else fillMember(e);
    // One label serves both modes. Its content must match the caption picked in the constructor:
    // industry beside "行业:", mobile number beside "手机:".
    views_.industry->setText((displayConnectionsLevelFlag_ ? e.userIndustry : e.mobileNumber).value_or(""));
}

void TSRConnectionsTableViewCell::fillNonMember(const TSRConnectionsElement& e) {
    auto& avatar = *views_.avatar;
    // A reused cell may still carry a member's picture, which has to go before the letter is drawn
    // on the grey square.
    views_.clearAvatar();
    avatar.setBackgroundColor(Color::rgb255(185, 199, 207));
    avatar.setTitleColor(Color::white());
    avatar.titleLabel()->setFont(platform::ui::Font::named("GeezaPro", 55));
    avatar.setTitle(TSRConnectionsTools::avatarLetter(e.contactName));
    views_.vip->setHidden(true);
    views_.name->setText(e.contactName.value_or(""));
    views_.company->setText(e.userCompany.value_or(""));
    views_.job->setText(e.userJob.value_or(""));
    setButtonImages(*inviteBtn_, "connections_invite_btn");
}

void TSRConnectionsTableViewCell::fillMember(const TSRConnectionsElement& e) {
    views_.showAvatar(e.userAvatar);
    // Removes the letter that a non-member's record may have left on this button, which would
    // otherwise stay with the picture.
    views_.avatar->setTitle(std::string());
    views_.vip->setHidden(false);
    TSRConnectionsTools::showVipBadge(*views_.vip, e.userVIPState);
    // The note is looked up at every layout of a member's row, so a changed note appears at the
    // next layout without a new record.
    const auto note = TSRSaroletDao::getUserNoteWithTargetUserId(e.userId);
    // A note stored as an empty string counts as none, and the nickname is shown instead of a
    // blank name.
    const bool noted = note && !note->empty();
    views_.name->setText(TSRConnectionsTools::nameWithUserId(noted ? note : e.userNickName, e.userId));
    views_.company->setText(e.userCompany.value_or(""));
    views_.job->setText(e.userJob.value_or(""));
    setButtonImages(*inviteBtn_, "connections_follow_btn");
}

void TSRConnectionsTableViewCell::inviteClicked() {
    if (!connectionsElement_) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // One button serves both actions, so the record decides which is meant: "0" invites, "1"
    // follows, and any other value does nothing.
    const auto& member = connectionsElement_->isTessaroUser;
    if (member == "0") delegate->inviteUser(*connectionsElement_);
    else if (member == "1") delegate->followUser(*connectionsElement_);
}

void TSRConnectionsTableViewCell::headImgClickAction() {
    if (!connectionsElement_) return;
    // The same rule as for a tap on the row in TSRConnectionsListViewController; the two should be
    // changed together, or avatar and row would disagree about which records open a card.
    if (!displayConnectionsLevelFlag_ && connectionsElement_->isTessaroUser != "1") return;
    if (auto delegate = delegate_.lock()) {
        delegate->goToUserNameCard(
            TSRConnectionsTools::userElementFrom(*connectionsElement_, TSRConnectionsTools::Fields::Identity));
    }
}
