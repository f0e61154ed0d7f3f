/*
 * Adapts the shared name card to the user's own: it sets the title, lays out the shorter header
 * and opens the profile form with itself as delegate. The form reports back through
 * userInfoHasChanged(), whose flag then governs avatar refreshes.
 */
#include "namecard/TSRMyNameCardViewController.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

void TSRMyNameCardViewController::viewDidLoad() {
    userInfoHasChanged_ = false;
    setTitle(targetUser_ ? targetUser_->userNickName.value_or("") : "");
    TSRNameCardViewController::viewDidLoad();
}

void TSRMyNameCardViewController::initHeaderView() {
    const double w = platform::ui::Screen::main().bounds().width();
    addHeaderBackground();
    addAvatar();
    addNameLineAndBadge();
    // The second rectangle starts 20 past the middle: at a width of 320 that is 180, leaving 32
    // after the first one's right edge at 148.
    addButtonsAndBar(Rect(20, 178, 128, 37), Rect(w / 2 + 20, 178, 128, 37), 228, true);
}

void TSRMyNameCardViewController::refreshHeader() {
    loveNumberLabelInLoveIndexBtn_->setText(targetUser_->loveValue.value_or(""));
}

void TSRMyNameCardViewController::openProfileForm() {
    auto form = std::make_shared<TSRPersonInfoViewController>();
    form->setCurrentMode(1);
    // The form works on the card's own user element.
    form->setTargetUserElement(targetUser_);
    form->setDelegate(this);
    if (auto* nav = navigationController()) nav->pushViewController(form, true);
}
