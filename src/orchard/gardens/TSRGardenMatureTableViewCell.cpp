/*
 * Lays out one garden row and turns its two buttons into delegate calls. The constructor builds
 * the views and their fixed frames; setting an element merely stores it and asks for a layout, and
 * layoutSubviews then copies the element into the views. A tap builds a small user record through
 * owner and hands it to the delegate.
 */
#include "orchard/gardens/TSRGardenMatureTableViewCell.h"

#include "orchard/home/OrchardRules.h"

#include "core/TSRTimeTools.h"
#include "friends/TSRFriendRowTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Compared with the text the time tool returns, so it must match that text exactly; otherwise a
// ripe garden would be laid out like an unripe one.
constexpr const char* kRipeMark = "(已成熟)";
constexpr double kAvatarSide = 52.5;

}  // namespace

TSRGardenMatureTableViewCell::TSRGardenMatureTableViewCell(platform::ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    // Widths are taken from the screen when the cell is made. Later layouts move just the two
    // ripeness labels, so the nickname, garden button and line keep these frames.
    const double W = platform::ui::Screen::main().bounds().width();
    auto* content = contentView();

    headImgBtn_ = std::make_shared<platform::ui::Button>(Rect(10, 10, kAvatarSide, kAvatarSide));
    headImgBtn_->layer()->setCornerRadius(5);
    headImgBtn_->setClipsToBounds(true);
    headImgBtn_->setAccessibilityIdentifier("headImgBtn");
    headImgBtn_->addTarget(this, &TSRGardenMatureTableViewCell::headImgClickAction,
                           platform::ui::ControlEvent::TouchUpInside);
    content->addSubview(headImgBtn_);

    // 10 + 52.5 + 10 puts the text column at x 72.5.
    const double nameX = headImgBtn_->frame().maxX() + 10;
    userNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(nameX, 10, W - kAvatarSide - 10, 20));
    content->addSubview(userNickNameLabel_);

    // 10 + 20 + 12 puts the ripeness line at y 42. layoutSubviews works out the same place again,
    // so both must be changed together.
    const double lineY = userNickNameLabel_->frame().maxY() + 12;
    maturePromptTitleLabel_ = std::make_shared<platform::ui::Label>(Rect(nameX, lineY, 96, 15));
    maturePromptTitleLabel_->setText("特萨罗");
    maturePromptTitleLabel_->setFont(platform::ui::Font::systemFont(13));
    maturePromptTitleLabel_->setTextColor(Color::rgb255(83, 83, 83));
    content->addSubview(maturePromptTitleLabel_);
    maturePromptTimeLabel_ =
        std::make_shared<platform::ui::Label>(Rect(maturePromptTitleLabel_->frame().maxX(), lineY, 75, 15));
    maturePromptTimeLabel_->setText(kRipeMark);
    maturePromptTimeLabel_->setFont(platform::ui::Font::systemFont(13));
    maturePromptTimeLabel_->setTextColor(OrchardRules::orange());
    content->addSubview(maturePromptTimeLabel_);

    // Flush with the avatar's top right corner: x is 52.5 - 30 = 22.5. As a subview of the button
    // it is clipped to the rounded corners too.
    vipIcon_ = std::make_shared<platform::ui::ImageView>(Rect(kAvatarSide - 30, 0, 30, 30));
    headImgBtn_->addSubview(vipIcon_);

    goToGardenBtn_ = std::make_shared<platform::ui::Button>(Rect(W - 72, 10, 47, 44));
    goToGardenBtn_->setBackgroundImage(platform::ui::Image::named("enter_others_orchard"));
    goToGardenBtn_->setBackgroundImage(platform::ui::Image::named("enter_others_orchard_pressed"),
                                       platform::ui::ControlState::Highlighted);
    goToGardenBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    goToGardenBtn_->setAccessibilityIdentifier("goToGardenBtn");
    goToGardenBtn_->addTarget(this, &TSRGardenMatureTableViewCell::goToGardenAction,
                              platform::ui::ControlEvent::TouchUpInside);
    content->addSubview(goToGardenBtn_);

    // Fills the last point of the row, from 67 to kRowHeight's 68, and begins under the text so
    // that the avatar column stays free of it.
    auto line = std::make_shared<platform::ui::View>(Rect(nameX, 67, W - nameX, 1));
    line->setBackgroundColor(Color::rgb(232 / 255.0, 232.9 / 255, 232 / 255.0));
    content->addSubview(line);
}

void TSRGardenMatureTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The element may be null, and the code below reads through it.
    if (!gardenMatureElement_) return;
    const auto& e = *gardenMatureElement_;
    TSRFriendRowTools::loadAvatar(*headImgBtn_, e.userAvatar);
    headImgBtn_->setTitle("");
    const auto badge = OrchardRules::walkVipBadge(e.userVIPState);
    // A null image removes the badge that a reused cell may still carry from another owner.
    vipIcon_->setImage(badge ? platform::ui::Image::named(*badge) : nullptr);
    vipIcon_->setHidden(false);
    userNickNameLabel_->setText(e.userNickName.value_or(""));
    userNickNameLabel_->setHidden(false);

    // Worked out anew on each layout; a missing time is passed on as empty text.
    const std::string left = TSRTimeTools::getGardenMatureTimeDescriptionByTimeStampStr(e.userRipeFruitTime.value_or(""));
    const bool ripe = left == kRipeMark;
    const double x = headImgBtn_->frame().maxX() + 10, y = userNickNameLabel_->frame().maxY() + 12;
    // The prompt's width decides where the time begins. A ripe garden has the short prompt, so the
    // time starts at 72.5 + 45 = 117.5; otherwise it starts at 72.5 + 96 = 168.5.
    maturePromptTitleLabel_->setFrame({x, y, ripe ? 45.0 : 96.0, 15});
    maturePromptTitleLabel_->setText(ripe ? "特萨罗" : "距特萨成熟还有");
    maturePromptTimeLabel_->setFrame({maturePromptTitleLabel_->frame().maxX(), y, 75, 15});
    maturePromptTimeLabel_->setText(left);
}

// Makes a new record on each call, so the receiver can keep or change it without touching the row.
// The VIP state is not carried over.
std::shared_ptr<TSRUserElement> TSRGardenMatureTableViewCell::owner() const {
    if (!gardenMatureElement_) return nullptr;
    auto user = std::make_shared<TSRUserElement>();
    user->userId = gardenMatureElement_->userId;
    user->userNickName = gardenMatureElement_->userNickName;
    user->userAvatar = gardenMatureElement_->userAvatar;
    return user;
}

void TSRGardenMatureTableViewCell::goToGardenAction() {
    auto user = owner();
    // Nothing happens when the delegate is gone or the cell has no element, so the delegate is
    // never given a null user.
    if (auto delegate = delegate_.lock(); delegate && user) delegate->goToUserGarden(std::move(user));
}

void TSRGardenMatureTableViewCell::headImgClickAction() {
    auto user = owner();
    if (auto delegate = delegate_.lock(); delegate && user) delegate->goToUserNameCard(std::move(user));
}
