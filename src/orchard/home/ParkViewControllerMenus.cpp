// The orchard tab's two round-button menus, the tap on the tree, the walk strip of friends with
// the members-only prompt in front of the gardens by ripeness, the shortcut drawer, and the
// table operations of the walk strip and the orchard messages list.

#include "orchard/home/ParkViewController.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/home/OurCropBasketViewController.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"


using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr double kDrawerSeconds = 0.3;

void report(const char* event) { platform::services::AnalyticsClient::shared().event(event); }

}  // namespace

void ParkViewController::florbDidSelectedRight(int index) {
    switch (index) {
    case 0:
        report("tsr_orchard_pickingFruit");
        placePick();
        break;
    case 1: {
        report("tsr_orchard_watering");
        auto dialog = std::make_shared<TSRGardenFirstBgView>(platform::ui::Screen::main().bounds());
        dialog->setDelegate(this);
        view()->addSubview(dialog);
        break;
    }
    case 2:
        createAlertbg("square_ferti_bg.png");
        fertiAction();
        break;
    default: break;
    }
}

void ParkViewController::florbDidSelected(int index) {
    switch (index) {
    case 0:
        report("tsr_orchard_shakeWishBottle");
        placeShake(TSRSystemInfoTool::getUserId(), OrchardRules::shakeFailureMessage);
        break;
    case 1: TSRNavigation::pushScreen(*this, TSRNavigation::Screen::WishBottles); break;
    case 2:
        report("tsr_orchard_walkToOthers");
        createAlertbg("square_garden_walkbg");
        walkEvent();
        loadFriends();
        break;
    case 3:
        report("tsr_orchard_walkToOthers");
        openGardensByRipeness(userOrcharInfo_ ? userOrcharInfo_->userVIPState : std::nullopt);
        break;
    default: break;
    }
}

void ParkViewController::pickingInTree(platform::ui::Button& sender) {
    report("tsr_orchard_pickingFruit");
    if (placePick()) sender.setUserInteractionEnabled(false);
}

void ParkViewController::walkEvent() {
    view()->addSubview(firstView_);
    createFriendsTableView();
}

void ParkViewController::createFriendsTableView() { addWalkStrip(*firstClearView_); }

void ParkViewController::loadFriends() { loadWalkFriends(); }

void ParkViewController::createNoVipPrepaidPhonePromptInterface() { addVipPrompt(); }

void ParkViewController::walkCancelClick() { closeDialogLayer(); }

void ParkViewController::walkUpVipClick() { openMembership(); }

std::shared_ptr<platform::ui::Button> ParkViewController::makeBookButton(void (ParkViewController::*action)(),
                                                                        const char* id) {
    const double W = this->W(), H = this->H();
    auto book = OrchardViews::pictureButton({W / 35, (H / 8 + 9 * H / 28) / 2, W / 8, 47 * W / 320},
                                            "square_garden_bookbutton");
    book->setAccessibilityIdentifier(id);
    book->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(book);
    return book;
}

void ParkViewController::playOut() {
    const double W = this->W();
    int index = 0;
    for (const auto& b : {baseketBtn_, workBtn_, marketBtn_}) b->setHidden(false);
    platform::ui::View::animate(kDrawerSeconds, [&] {
        for (const auto& b : {baseketBtn_, workBtn_, marketBtn_}) {
            Rect f = b->frame();
            b->setFrame({f.x() - 15, f.y() + OrchardRules::drawerDrop(index++, W), f.width() + 30, f.height() + 35});
        }
    });
    bookPlayBackButton_ = makeBookButton(&ParkViewController::playBack, "bookPlayBackButton");
    bookPlayOutButton_->removeFromSuperview();
}

void ParkViewController::playBack() {
    const double W = this->W();
    int index = 0;
    std::vector<std::shared_ptr<platform::ui::Button>> drawer = {baseketBtn_, workBtn_, marketBtn_};
    platform::ui::View::animate(
        kDrawerSeconds,
        [&] {
            for (const auto& b : drawer) {
                Rect f = b->frame();
                b->setFrame({f.x() + 15, f.y() - OrchardRules::drawerDrop(index++, W), f.width() - 30, f.height() - 35});
            }
        },
        [drawer](bool) {
            for (const auto& b : drawer) b->setHidden(true);
        });
    bookPlayOutButton_ = makeBookButton(&ParkViewController::playOut, "bookPlayOutButton");
    bookPlayBackButton_->removeFromSuperview();
}

void ParkViewController::enterOurCropClick() {
    report("tsr_orchard_loadFruitBasketInfo");
    auto basket = std::make_shared<OurCropBasketViewController>();
    basket->setUserElement(TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId()));
    if (auto* nav = navigationController()) nav->pushViewController(basket, true);
}

void ParkViewController::workBtnClick() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::MyEmployees, std::string("我的职员"));
}

void ParkViewController::marketBtnClick() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::PriceMarket, std::string("身价市场"));
}

void ParkViewController::blockedList() { TSRNavigation::pushScreen(*this, TSRNavigation::Screen::BlockedList); }

// The orchard messages' list here; every other table is the walk strip (70-point rows both).
int ParkViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) {
    if (&tableView == notReadInfoTableView_.get()) return static_cast<int>(notReadInfo_.size());
    return OrchardSceneViewController::tableViewNumberOfRowsInSection(tableView, section);
}

std::shared_ptr<platform::ui::TableViewCell> ParkViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    if (&tableView == notReadInfoTableView_.get()) return messageCell(tableView, indexPath);
    return OrchardSceneViewController::tableViewCellForRowAtIndexPath(tableView, indexPath);
}

void ParkViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) {
    if (&tableView == notReadInfoTableView_.get()) return;
    OrchardSceneViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
}
