// A friend's garden's two round-button menus, stealing with its result panel and share,
// helping to water, the walk strip of friends and the members-only prompt in front of the
// gardens by ripeness.

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "orchard/gardens/GardenRules.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/TSRSystemInfoTool.h"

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
        // The result is ignored here: unlike a tap on the tree, the menu doesn't lock the tree's
        // button, and placeSteal itself decides whether another steal may go out.
        placeSteal();
        break;
    case 1:
        reportGardenEvent("tsr_orchard_helpToWater");
        // createAlertbg comes first for each panel opened from these menus; only then is
        // firstView_ put on screen and given its contents.
        createAlertbg("square_watering_bg.png");
        view()->addSubview(firstView_);
        createWateButton();
        break;
    default: break;
    }
}

void TSRFriendsGardenViewController::sphereDidSelected(int index) {
    switch (index) {
    case 0:
        reportGardenEvent("tsr_orchard_shakeWishBottle");
        // shakeMessage is passed on as a function, not called, since there is no result code yet
        // to choose the words by.
        placeShake(targetUserId(), GardenRules::shakeMessage);
        break;
    case 1: hangPanel_->open(); break;
    case 2:
        reportGardenEvent("tsr_orchard_walkToOthers");
        createAlertbg("square_garden_walkbg");
        // The strip is put up before its friends are asked for, so it already exists when the list
        // arrives.
        walkEvent();
        loadFriendList();
        break;
    case 3: {
        reportGardenEvent("tsr_orchard_walkToOthers");
        // The user's own VIP state counts here, not that of the garden's owner. If the own orchard
        // info isn't there, the state is passed on as absent.
        const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo();
        openGardensByRipeness(own ? own->userVIPState : std::nullopt);
        break;
    }
    default: break;
    }
}

void TSRFriendsGardenViewController::pickingFriendsFruitInTree(platform::ui::Button& sender) {
    // Locks the tree only when a steal really went out; after a refused press no outcome would
    // come to unlock it. showStealOutcome unlocks it, or else the next viewWillAppear.
    if (placeSteal()) sender.setUserInteractionEnabled(false);
}

void TSRFriendsGardenViewController::stoleFruit() {
    view()->addSubview(firstView_);
    // This call assigns a new stolePanel_, so the picture and message can be added only after it;
    // before it they would be those of an earlier panel.
    stoleFruitInTheTreeMessage();
    stolePanel_.view->addSubview(stolePanel_.picture);
    stolePanel_.view->addSubview(stolePanel_.message);
}

void TSRFriendsGardenViewController::stoleFruitInTheTreeMessage() {
    stolePanel_ = makeResultPanel({90, 15, 170, 90}, "stole");
    // The buttons are new with each panel, so their targets are attached each time.
    stolePanel_.share->addTarget(this, &TSRFriendsGardenViewController::shareStoleClick,
                                 platform::ui::ControlEvent::TouchUpInside);
    stolePanel_.sure->addTarget(this, &TSRFriendsGardenViewController::sureStoleClick,
                                platform::ui::ControlEvent::TouchUpInside);
}

// The one place where a steal's result is shown, for replies and failures alike. The panel must be
// built before its buttons are placed and its text set, as stoleFruit replaces stolePanel_.
void TSRFriendsGardenViewController::showStealOutcome(const std::string& message, bool share, bool fruitTaken,
                                                      const std::string& count) {
    createAlertbg("square_garden_wavebottlebg");
    stoleFruit();
    placeResultButtons(stolePanel_, share);
    stolePanel_.message->setText(message);
    // Also true for a count of zero or below, so the fruit disappears then too. Otherwise both the
    // fruit and the previously kept count stay as they were.
    if (fruitTaken) {
        stoleNumberStr_ = count;
        fruitMatureImageView_->setHidden(true);
    }
    // Runs for failures as well, since a tap on the tree has locked the button and the user must
    // be able to try again.
    pickingButton_->setUserInteractionEnabled(true);
}

void TSRFriendsGardenViewController::sureStoleClick() { closeDialogLayer(); }

// The count was kept by the same showStealOutcome call that placed the share button, so it belongs
// to the win on display.
void TSRFriendsGardenViewController::shareStoleClick() { shareHarvest(stoleNumberStr_); }

void TSRFriendsGardenViewController::createWateButton() {
    // Here the visited user's state counts. Until their orchard info is there the state is absent,
    // which gives the holy bottle.
    const auto& visited = TSRSquareDataManager::shareInstance()->othersOrchardInfo();
    const auto bottle = GardenRules::wateringBottle(visited ? visited->userVIPState : std::nullopt);
    auto button = OrchardViews::pictureButton({20, 70, 55, 72}, bottle.image);
    button->setUserInteractionEnabled(true);
    button->setAccessibilityIdentifier("waterBottleButton");
    button->addTarget(this, &TSRFriendsGardenViewController::waterBottleClick, platform::ui::ControlEvent::TouchUpInside);
    firstClearView_->addSubview(button);
    // Repeats the button's x of 20 and width of 55, with y at 70 + 72 + 10 = 152, ten points below
    // its frame; the label's parent is breedBg_, though, not firstClearView_.
    breedBg_->addSubview(OrchardViews::label({20, 152, 55, 20}, bottle.label, Font::boldSystemFont(11),
                                             OrchardRules::orange(), TextAlignment::Center));
}

void TSRFriendsGardenViewController::waterBottleClick() {
    // Each tap waters once more, but not while the last one's outcome is unknown.
    const std::string target = targetUserId();
    // The repeat action may run after the garden is gone, so it holds only a weak reference and
    // then does nothing.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<TSRFriendsGardenViewController>(weak.lock())) self->waterBottleClick();
    };
    // Asked with the visited user's id in the course, whereas placeSteal asks by kind alone.
    if (!mayPlace(OrchardOrders::helpWaterCourse(target), again)) return;
    // The fallback captures nothing, and helpWaterWords is static, so it can speak without a
    // garden.
    OrchardOrders::helpWater(target, {this, [](const UnsettledOrder& order) {
                                          OrchardOrders::tellElsewhere(helpWaterWords(order));
                                      }});
}

void TSRFriendsGardenViewController::walkEvent() {
    view()->addSubview(firstView_);
    createFriendsTableView();
}

// The strip goes into firstClearView_, so the dialog layer must have been prepared by then.
void TSRFriendsGardenViewController::createFriendsTableView() { addWalkStrip(*firstClearView_); }

void TSRFriendsGardenViewController::loadFriendList() { loadWalkFriends(); }

void TSRFriendsGardenViewController::createFriendGardenNoVipPrepaidPhonePromptInterface() { addVipPrompt(); }

void TSRFriendsGardenViewController::friendGardenWalkCancelClick() { closeDialogLayer(); }

void TSRFriendsGardenViewController::friendGardenWalkUpVipClick() { openMembership(); }
