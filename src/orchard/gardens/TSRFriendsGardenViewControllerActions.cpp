// A friend's garden's two round-button menus, stealing with its result panel and share,
// helping to water, the walk strip of friends and the members-only prompt in front of the
// gardens by ripeness.

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "orchard/gardens/GardenRules.h"
#include "orchard/gardens/TSRFriendsWalkTableViewCell.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/TSRNavigation.h"
#include "core/TSRShareTools.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"


using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

void reportGardenEvent(const char* event) { platform::services::AnalyticsClient::shared().event(event); }

}  // namespace

void TSRFriendsGardenViewController::sphereDidSelectedRight(int index) {
    switch (index) {
    case 0:
        reportGardenEvent("tsr_orchard_stoleFruit");
        friendRequest_->stoleFruitWithUserId(TSRSystemInfoTool::getUserId(), targetUserId());
        break;
    case 1:
        reportGardenEvent("tsr_orchard_helpToWater");
        createAlertbg("square_watering_bg.png");
        view()->addSubview(bgView_);
        createWateButton();
        break;
    default: break;
    }
}

void TSRFriendsGardenViewController::sphereDidSelected(int index) {
    switch (index) {
    case 0:
        reportGardenEvent("tsr_orchard_shakeWishBottle");
        friendRequest_->shakeWishBottleWithUserId(TSRSystemInfoTool::getUserId(), targetUserId());
        break;
    case 1: hangPanel_->open(); break;
    case 2:
        reportGardenEvent("tsr_orchard_walkToOthers");
        createAlertbg("square_garden_walkbg");
        walkEvent();
        loadFriendList();
        break;
    case 3: {
        reportGardenEvent("tsr_orchard_walkToOthers");
        const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo();
        if (OrchardRules::showsVipPrompt(own ? own->userVIPState : std::nullopt)) {
            createAlertbg("square_garden_wavebottlebg");
            view()->addSubview(bgView_);
            createFriendGardenNoVipPrepaidPhonePromptInterface();
        } else {
            TSRNavigation::pushScreen(*this, TSRNavigation::Screen::SuperWalk);
        }
        break;
    }
    default: break;
    }
}

void TSRFriendsGardenViewController::startTapped(FlorbMenu&) {
    if (sphereMenuRight_) sphereMenuRight_->shrinkSubmenu();
}

void TSRFriendsGardenViewController::startTapped(FlorbMenuRight&) {
    if (sphereMenu_) sphereMenu_->shrinkSubmenu();
}

void TSRFriendsGardenViewController::pickingFriendsFruitInTree(platform::ui::Button& sender) {
    friendRequest_->stoleFruitWithUserId(TSRSystemInfoTool::getUserId(), targetUserId());
    sender.setUserInteractionEnabled(false);
}

void TSRFriendsGardenViewController::stoleFruit() {
    view()->addSubview(bgView_);
    stoleFruitInTheTreeMessage();
    stoleView_->addSubview(stoleImageView_);
    stoleView_->addSubview(stoleMessageLabel_);
}

void TSRFriendsGardenViewController::stoleFruitInTheTreeMessage() {
    stoleView_ = std::make_shared<platform::ui::View>(Rect((W() - 290) / 2 + 10, 19 * H() / 48, 255, 150));
    stoleView_->setBackgroundColor(Color::clear());
    stoleView_->setAccessibilityIdentifier("stoleView");
    bgView_->addSubview(stoleView_);
    stoleImageView_ = OrchardViews::image({20, 30, 50, 67}, "square_garden_ourcrop");
    stoleMessageLabel_ = OrchardViews::label({90, 15, 170, 90}, "", Font::boldSystemFont(15), OrchardRules::orange(),
                                             TextAlignment::Left, 0);
    stoleMessageLabel_->setAccessibilityIdentifier("stoleMessageLabel");
    stoleShareButton_ = OrchardViews::titledButton({}, "分享", Color::red(), 17, 5);
    stoleShareButton_->setAccessibilityIdentifier("stoleShareButton");
    stoleShareButton_->addTarget(this, &TSRFriendsGardenViewController::shareStoleClick,
                                 platform::ui::ControlEvent::TouchUpInside);
    stoleSureButton_ = OrchardViews::titledButton({}, "确定", Color::red(), 17, 5);
    stoleSureButton_->setAccessibilityIdentifier("stoleSureButton");
    stoleSureButton_->addTarget(this, &TSRFriendsGardenViewController::sureStoleClick,
                                platform::ui::ControlEvent::TouchUpInside);
}

void TSRFriendsGardenViewController::showStealOutcome(const std::string& message, bool share, bool fruitTaken,
                                                      const std::string& count) {
    createAlertbg("square_garden_wavebottlebg");
    stoleFruit();
    if (share) {
        stoleShareButton_->setFrame({29, 120, 85, 30});
        stoleSureButton_->setFrame({156, 120, 85, 30});
        stoleView_->addSubview(stoleShareButton_);
    } else {
        stoleSureButton_->setFrame({92.5, 120, 85, 30});
    }
    stoleView_->addSubview(stoleSureButton_);
    stoleMessageLabel_->setText(message);
    if (fruitTaken) {
        stoleNumberStr_ = count;
        fruitMatureImageView_->setHidden(true);
    }
    pickingButton_->setUserInteractionEnabled(true);
}

void TSRFriendsGardenViewController::sureStoleClick() {
    if (bgView_) bgView_->removeFromSuperview();
}

void TSRFriendsGardenViewController::shareStoleClick() {
    TSRShareTools::showShareSheet(TSRShareTools::inviteContent(OrchardRules::pickShareTitle(stoleNumberStr_)));
}

void TSRFriendsGardenViewController::createWateButton() {
    const auto& visited = TSRSquareDataManager::shareInstance()->othersOrchardInfo();
    const auto bottle = GardenRules::wateringBottle(visited ? visited->userVIPState : std::nullopt);
    auto button = OrchardViews::pictureButton({20, 70, 55, 72}, bottle.image);
    button->setUserInteractionEnabled(true);
    button->setAccessibilityIdentifier("waterBottleButton");
    button->addTarget(this, &TSRFriendsGardenViewController::waterBottleClick, platform::ui::ControlEvent::TouchUpInside);
    firstClearView_->addSubview(button);
    breedBg_->addSubview(OrchardViews::label({20, 152, 55, 20}, bottle.label, Font::boldSystemFont(11),
                                             OrchardRules::orange(), TextAlignment::Center));
}

void TSRFriendsGardenViewController::waterBottleClick() {
    friendRequest_->helpToWaterWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                          targetUserId());
}

void TSRFriendsGardenViewController::walkEvent() {
    view()->addSubview(bgView_);
    createFriendsTableView();
}

void TSRFriendsGardenViewController::createFriendsTableView() {
    friendsWalkTableView_ = TSRFriendsWalkTableViewCell::addStrip(*firstClearView_, this, this);
}

void TSRFriendsGardenViewController::loadFriendList() {
    friendsDataSourceArr_ = TSRSaroletDataManager::shareInstance()->getAllFriendUserList();
    if (friendsWalkTableView_) friendsWalkTableView_->reloadData();
}

void TSRFriendsGardenViewController::createFriendGardenNoVipPrepaidPhonePromptInterface() {
    const double left = (W() - 290) / 2, top = H() / 3;
    bgView_->addSubview(OrchardViews::label({left + 25, top + 35, 240, 120}, "抱歉，此功能只对VIP用户开放！",
                                            Font::boldSystemFont(15), OrchardRules::orange(), TextAlignment::Left, 0));
    auto cancel = OrchardViews::titledButton({left + 40, top + 150, 75, 35}, "取 消", Color::red(), 17, 5);
    cancel->addTarget(this, &TSRFriendsGardenViewController::friendGardenWalkCancelClick,
                      platform::ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(cancel);
    auto upgrade = OrchardViews::titledButton({left + 165, top + 150, 75, 35}, "升 级", Color::red(), 17, 5);
    upgrade->addTarget(this, &TSRFriendsGardenViewController::friendGardenWalkUpVipClick,
                       platform::ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(upgrade);
}

void TSRFriendsGardenViewController::friendGardenWalkCancelClick() {
    if (bgView_) bgView_->removeFromSuperview();
}

void TSRFriendsGardenViewController::friendGardenWalkUpVipClick() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::OpenMember);
}

int TSRFriendsGardenViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(friendsDataSourceArr_.size());
}

std::optional<double> TSRFriendsGardenViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                       const platform::ui::IndexPath&) {
    return TSRFriendsWalkTableViewCell::kStripRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRFriendsGardenViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    return TSRFriendsWalkTableViewCell::dequeueForStrip(
        tableView, row < friendsDataSourceArr_.size() ? friendsDataSourceArr_[row].get() : nullptr);
}

void TSRFriendsGardenViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                      const platform::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= friendsDataSourceArr_.size()) return;
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, friendsDataSourceArr_[row]);
}
