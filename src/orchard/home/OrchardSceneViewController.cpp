/*
 * Builds an orchard screen from parts: the sky with its plate and clock, the bouncing ripe fruit,
 * and the ground with the tree's tap area and two menus. Dialogs, the friends strip, HUD calls and
 * the progress of orders are handled here too. The build methods come first, because showTree,
 * showRipening and orderMovedOn use the views and timer they create without checking them. A
 * dialog starts with createAlertbg, which makes the layer that the panel and prompt methods fill,
 * and closeDialogLayer takes it off again. Delayed and repeated work holds the screen weakly, so
 * it does nothing once the screen is gone.
 */
#include "orchard/home/OrchardSceneViewController.h"

#include "orchard/gardens/TSRFriendsWalkTableViewCell.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDao.h"

#include "core/Prompts.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRShareTools.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// Seconds between two bounces of the ripe fruit.
constexpr double kSceneBounceSeconds = 2.0;

}  // namespace

OrchardSceneViewController::OrchardSceneViewController(const char* dialogCoverId, const char* dialogCloseId)
    : dialogCoverId_(dialogCoverId), dialogCloseId_(dialogCloseId) {}

// The timer repeats, so it has to be stopped here. It is null when buildRipeFruit was not called.
OrchardSceneViewController::~OrchardSceneViewController() {
    if (matureFruitTimer_) matureFruitTimer_->invalidate();
}

// Read from the screen at each call, so a frame is computed from the size at that moment; views
// already built keep the frame they were given.
double OrchardSceneViewController::W() const { return platform::ui::Screen::main().bounds().width(); }
double OrchardSceneViewController::H() const { return platform::ui::Screen::main().bounds().height(); }
// Centred across and starting a third of the way down. On a 320 by 480 screen this gives x 15 and
// y 160. addVipPrompt works out the same corner for itself, so the two must change together.
Rect OrchardSceneViewController::dialogFrame() const { return {(W() - 290) / 2, H() / 3, 290, 199}; }
// Placed against the board's right edge: a board at x 15, y 160 and 290 wide ends at 305, so the
// button sits at 276, 181 and leaves 4 points to the edge.
Rect OrchardSceneViewController::dialogCloseFrame(const Rect& board) {
    return {board.maxX() - 29, board.y() + 21, 25, 25};
}
// 19/48 of the height is the board's own third plus a sixteenth, so at a height of 480 the panel
// starts at 190, 30 points below the board's top. It begins 10 points in from the board's left
// edge.
Rect OrchardSceneViewController::panelFrame() const { return {(W() - 290) / 2 + 10, 19 * H() / 48, 255, 150}; }

// --- the scene ---

std::shared_ptr<platform::ui::Label> OrchardSceneViewController::buildSky(double plateTop, const std::string& plateText,
                                                                         const Font& plateFont, const char* plateId) {
    // The background goes in first so that the later views lie above it. The plate's label is
    // returned for the caller to update, while the clock label is kept in a member for
    // showRipening.
    const double W = this->W();
    auto& root = *view();
    const Color orange = OrchardRules::orange();
    gardenbg_ = OrchardViews::image(root.bounds(), "square_garden_whitetreebg");
    gardenbg_->setAccessibilityIdentifier("gardenbg");
    root.addSubview(gardenbg_);
    root.addSubview(OrchardViews::image({W / 35 + W / 20, plateTop, W / 4, W / 10}, "square_garden_fruitshownumber"));
    // The plate is W/10 high and holds two rows of W/20: at a width of 320 it is 32 points high,
    // with this text in the upper 16 and the clock in the lower 16. The upper row is raised by 2
    // points.
    auto plateLabel =
        OrchardViews::label({W / 35 + W / 19 + 7, plateTop - 2, W / 4, W / 20}, plateText, plateFont, orange, TextAlignment::Center);
    plateLabel->setAccessibilityIdentifier(plateId);
    root.addSubview(plateLabel);
    // Empty until showRipening writes the time.
    matureTimeLabel_ = OrchardViews::label({W / 35 + W / 19 + 7, plateTop + W / 20, W / 4, W / 20}, "",
                                           Font::systemFont(12), orange, TextAlignment::Center);
    matureTimeLabel_->setAccessibilityIdentifier("matureTimeLabel");
    root.addSubview(matureTimeLabel_);
    return plateLabel;
}

void OrchardSceneViewController::buildRipeFruit() {
    const double W = this->W(), H = this->H();
    fruitMatureImageView_ = OrchardViews::image({2 * W / 3, H / 4, W / 5, 3 * H / 56}, "square_garden_fruitmature");
    fruitMatureImageView_->setAccessibilityIdentifier("fruitMatureImageView");
    view()->addSubview(fruitMatureImageView_);
    // The callback gets a weak pointer because a strong one held by the repeating timer would keep
    // the screen alive, and the destructor that stops the timer would not run.
    std::weak_ptr<platform::ui::ViewController> weak = sharedController();
    // The timer starts with the scene and is not stopped when showRipening hides the fruit; only
    // the picture's visibility changes.
    matureFruitTimer_ = platform::Timer::scheduled(kSceneBounceSeconds, true, [weak](platform::Timer&) {
        if (auto me = std::static_pointer_cast<OrchardSceneViewController>(weak.lock())) me->bounceRipeFruit();
    });
}

void OrchardSceneViewController::bounceRipeFruit() { OrchardViews::bounceFruit(fruitMatureImageView_); }

// The right menu's pictures and identifiers come from the caller, while the left menu's four items
// are fixed here. The menus are added after the picking button, so they lie above it where they
// overlap.
void OrchardSceneViewController::buildGround(std::initializer_list<const char*> rightItemImages,
                                             std::initializer_list<const char*> rightItemIds, const char* rightMenuId,
                                             const char* leftMenuId) {
    const double W = this->W(), H = this->H();
    auto& root = *view();
    root.addSubview(OrchardViews::image({W - 127, H - 155, 117, 131}, "square_garden_treebg.png"));
    gardenerImageView_ = OrchardViews::image({W / 7, 7 * H / 12, 50, 90}, "square_garden_gardener");
    gardenerImageView_->setAccessibilityIdentifier("gardenerImageView");
    root.addSubview(gardenerImageView_);
    // A clear button laid over the tree as its tap area. No action is attached here, and
    // orderMovedOn switches it on again after a pick or steal.
    pickingButton_ = std::make_shared<platform::ui::Button>(Rect(W / 3 - 10, H / 4 - 10, W / 2, H / 3));
    pickingButton_->setBackgroundColor(Color::clear());
    pickingButton_->setAccessibilityIdentifier("pickingButton");
    root.addSubview(pickingButton_);

    // The return type is spelled out so that the result is a pointer to a const image, the element
    // type of the vectors below.
    auto named = [](const char* name) -> std::shared_ptr<const platform::ui::Image> {
        return platform::ui::Image::named(name);
    };
    std::vector<std::shared_ptr<const platform::ui::Image>> rightImages;
    for (const char* image : rightItemImages) rightImages.push_back(named(image));
    rightMenu_ = std::make_shared<FlorbMenuRight>(platform::ui::Point{W - 95, H - 145}, named("square_garden_breed.png"),
                                                  std::move(rightImages));
    rightMenu_->setDelegate(this);
    rightMenu_->setAccessibilityIdentifier(rightMenuId);
    root.addSubview(rightMenu_);
    OrchardViews::nameMenu(*rightMenu_, "breedButton", rightItemIds);
    leftMenu_ = std::make_shared<FlorbMenu>(
        platform::ui::Point{W - 95, H - 105}, named("square_garden_interaction.png"),
        std::vector<std::shared_ptr<const platform::ui::Image>>{named("square_garden_wave"), named("square_garden_wishbottle"),
                                                                named("square_garden_walkawalk"),
                                                                named("square_garden_superwalkawalk")});
    leftMenu_->setDelegate(this);
    leftMenu_->setAccessibilityIdentifier(leftMenuId);
    root.addSubview(leftMenu_);
    OrchardViews::nameMenu(*leftMenu_, "interactionButton", {"waveItem", "wishBottleItem", "walkItem", "superWalkItem"});
}

// Only one menu stays unfolded: starting the left one folds the right one, and the overload below
// does the reverse. The check covers a menu that has not been built.
void OrchardSceneViewController::startTapped(FlorbMenu&) {
    if (rightMenu_) rightMenu_->shrinkSubmenu();
}

void OrchardSceneViewController::startTapped(FlorbMenuRight&) {
    if (leftMenu_) leftMenu_->shrinkSubmenu();
}

// --- replies ---

void OrchardSceneViewController::removeHudAfterReply() {
    // The HUD stays for another 1.5 seconds before it goes.
    std::weak_ptr<platform::ui::ViewController> weak = sharedController();
    platform::performAfterDelay(1.5, [weak] {
        if (auto me = std::static_pointer_cast<OrchardSceneViewController>(weak.lock())) me->removeHUD();
    });
}

// Needs buildSky and buildRipeFruit to have run. A missing count is taken as 0, so "3" shows the
// fruit, while "0" or no count hides it.
void OrchardSceneViewController::showRipening(const TSRUserOrchardInfo& orchard) {
    matureTimeLabel_->setText(OrchardRules::maturityClockText(orchard.latestMaturityTime));
    const int ripe = orchard.totalMatureFruitNumber ? platform::text::intValue(*orchard.totalMatureFruitNumber) : 0;
    if (ripe >= 1) {
        fruitMatureImageView_->setHidden(false);
        // Bounces the fruit at once instead of waiting up to two seconds for the next tick.
        matureFruitTimer_->fire();
    } else {
        fruitMatureImageView_->setHidden(true);
    }
}

std::optional<OrchardRules::TreeImages> OrchardSceneViewController::showTree(
    const std::optional<std::string>& treeGrowthType) {
    // Only the background is changed here; the result is handed back so that the caller can use
    // the badge. With a type such as "9" the result is empty and the old background stays.
    auto images = OrchardRules::treeImagesForGrowthType(treeGrowthType);
    if (images) gardenbg_->setImage(platform::ui::Image::named(images->background));
    return images;
}

void OrchardSceneViewController::sayLoadFailedLater() {
    // The 2 second wait is longer than the 1.5 seconds of removeHudAfterReply, so when both start
    // from the same reply, the old HUD is removed before this message appears and does not take
    // the message with it.
    std::weak_ptr<platform::ui::ViewController> weak = sharedController();
    platform::performAfterDelay(2.0, [weak] {
        if (auto me = std::static_pointer_cast<OrchardSceneViewController>(weak.lock())) {
            me->showOperationResultHUDInView(*me->view(), "加载失败", false, 1.5);
        }
    });
}

// --- dialogs ---

void OrchardSceneViewController::removeAction(platform::ui::Button& sender) {
    // Removes whatever view directly holds the button. For the dialog's close button that is the
    // full-screen layer, so the whole dialog goes; a button nested deeper would remove only its
    // own container.
    if (auto* parent = sender.superview()) parent->removeFromSuperview();
}

// Makes a new layer but does not put it on screen: the caller adds firstView_ to the view. The
// members are overwritten by each call, so closeDialogLayer reaches only the latest layer.
void OrchardSceneViewController::createAlertbg(const std::string& imageName) {
    const Rect d = dialogFrame();
    firstView_ = std::make_shared<platform::ui::View>(view()->bounds());
    firstView_->setBackgroundColor(Color::clear());
    firstView_->setAccessibilityIdentifier(dialogCoverId_);
    firstClearView_ = std::make_shared<platform::ui::View>(d);
    firstClearView_->setBackgroundColor(Color::clear());
    breedBg_ = OrchardViews::image(d, imageName);
    breedBg_->setAccessibilityIdentifier(imageName);
    deleteBtn_ = OrchardViews::closeButton(dialogCloseFrame(d), dialogCloseId_);
    deleteBtn_->addTarget(this, &OrchardSceneViewController::removeAction, platform::ui::ControlEvent::TouchUpInside);
    // The board goes in first and the close button last, so that neither the board nor the clear
    // view covers the button.
    firstView_->addSubview(breedBg_);
    firstView_->addSubview(firstClearView_);
    firstView_->addSubview(deleteBtn_);
}

// Does nothing when no dialog has been made. The member keeps the layer after it leaves the
// screen.
void OrchardSceneViewController::closeDialogLayer() {
    if (firstView_) firstView_->removeFromSuperview();
}

// Requires createAlertbg first, since the panel goes straight into its layer.
std::shared_ptr<platform::ui::View> OrchardSceneViewController::addContentPanel() {
    auto panel = std::make_shared<platform::ui::View>(panelFrame());
    panel->setBackgroundColor(Color::clear());
    panel->setAccessibilityIdentifier("bottleWaveView");
    firstView_->addSubview(panel);
    return panel;
}

// Only the panel's own view is put into the layer. The picture and message are left for the caller
// to add, and the buttons for placeResultButtons. A prefix "pick" would give identifiers such as
// "pickView" and "pickSureButton".
OrchardSceneViewController::ResultPanel OrchardSceneViewController::makeResultPanel(const Rect& messageFrame,
                                                                                  const std::string& prefix) {
    ResultPanel panel;
    panel.view = std::make_shared<platform::ui::View>(panelFrame());
    panel.view->setBackgroundColor(Color::clear());
    panel.view->setAccessibilityIdentifier(prefix + "View");
    firstView_->addSubview(panel.view);
    panel.picture = OrchardViews::image({20, 30, 50, 67}, "square_garden_ourcrop");
    panel.message = OrchardViews::label(messageFrame, "", Font::boldSystemFont(15), OrchardRules::orange(),
                                        TextAlignment::Left, 0);
    panel.message->setAccessibilityIdentifier(prefix + "MessageLabel");
    // Both buttons start with an empty frame, because their places depend on whether sharing is
    // offered.
    panel.share = OrchardViews::titledButton({}, "分享", Color::red(), 17, 5);
    panel.share->setAccessibilityIdentifier(prefix + "ShareButton");
    panel.sure = OrchardViews::titledButton({}, "确定", Color::red(), 17, 5);
    panel.sure->setAccessibilityIdentifier(prefix + "SureButton");
    return panel;
}

// Without sharing, the share button is never added to the panel, so it does not show.
void OrchardSceneViewController::placeResultButtons(ResultPanel& panel, bool share) {
    if (share) {
        panel.share->setFrame({29, 120, 85, 30});
        panel.sure->setFrame({156, 120, 85, 30});
        panel.view->addSubview(panel.share);
    } else {
        // Centred on the middle of the two-button row: that row runs from 29 to 241, its middle is
        // 135, and half of 85 taken from it gives 92.5.
        panel.sure->setFrame({92.5, 120, 85, 30});
    }
    panel.view->addSubview(panel.sure);
}

void OrchardSceneViewController::shareHarvest(const std::string& count) {
    TSRShareTools::showShareSheet(TSRShareTools::inviteContent(OrchardRules::pickShareTitle(count)));
}

void OrchardSceneViewController::openGardensByRipeness(const std::optional<std::string>& ownVipState) {
    if (!OrchardRules::showsVipPrompt(ownVipState)) {
        TSRNavigation::pushScreen(*this, TSRNavigation::Screen::SuperWalk);
        return;
    }
    // The layer must exist before it can be added or filled, so this call comes before the two
    // below.
    createAlertbg("square_garden_wavebottlebg");
    view()->addSubview(firstView_);
    addVipPrompt();
}

void OrchardSceneViewController::addVipPrompt() {
    // The prompt's views go into the full-screen layer and not into the board, so the board's
    // corner is added to each position.
    const double left = (W() - 290) / 2, top = H() / 3;
    firstView_->addSubview(OrchardViews::label({left + 25, top + 35, 240, 120}, "抱歉，此功能只对VIP用户开放！",
                                               Font::boldSystemFont(15), OrchardRules::orange(), TextAlignment::Left, 0));
    auto cancel = OrchardViews::titledButton({left + 40, top + 150, 75, 35}, "取 消", Color::red(), 17, 5);
    cancel->addTarget(this, &OrchardSceneViewController::closeDialogLayer, platform::ui::ControlEvent::TouchUpInside);
    firstView_->addSubview(cancel);
    auto upgrade = OrchardViews::titledButton({left + 165, top + 150, 75, 35}, "升 级", Color::red(), 17, 5);
    upgrade->addTarget(this, &OrchardSceneViewController::openMembership, platform::ui::ControlEvent::TouchUpInside);
    firstView_->addSubview(upgrade);
}

void OrchardSceneViewController::openMembership() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::OpenMember);
}

// Opens a chat from the bottle alone: a user is put together from its id, nickname and avatar, and
// a missing id is passed on as empty text. Without a bottle nothing opens.
void OrchardSceneViewController::answerBottleOwner(const std::shared_ptr<TSRWishBottleElement>& bottle) {
    if (!bottle) return;
    auto owner = std::make_shared<TSRUserElement>();
    owner->userId = bottle->userId;
    owner->userNickName = bottle->userNickName;
    owner->userAvatar = bottle->userAvatar;
    TSRNavigation::pushChat(*this, owner->userId.value_or(""), false, owner);
}

// The layer closes even when there is no bottle to delete.
void OrchardSceneViewController::throwBottleAway(const std::shared_ptr<TSRWishBottleElement>& bottle) {
    if (bottle) TSRSquareDao::deleteWishBottleWithElement(bottle.get());
    closeDialogLayer();
}

// --- the walk strip ---

void OrchardSceneViewController::addWalkStrip(platform::ui::View& content) {
    friendsWalkTableView_ = TSRFriendsWalkTableViewCell::addStrip(content, this, this);
}

void OrchardSceneViewController::loadWalkFriends() {
    // The list is replaced before the reload, because the row count and cells are read from it. It
    // may be loaded before the strip exists.
    friendsDataSourceArr_ = TSRSaroletDataManager::shareInstance()->getAllFriendUserList();
    if (friendsWalkTableView_) friendsWalkTableView_->reloadData();
}

int OrchardSceneViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(friendsDataSourceArr_.size());
}

std::optional<double> OrchardSceneViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                   const platform::ui::IndexPath&) {
    return TSRFriendsWalkTableViewCell::kStripRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> OrchardSceneViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    // A negative row turns into a huge unsigned number and fails the range check like one past the
    // end. Such a row still gets a cell, with a null friend.
    const auto row = static_cast<std::size_t>(indexPath.row);
    return TSRFriendsWalkTableViewCell::dequeueForStrip(
        tableView, row < friendsDataSourceArr_.size() ? friendsDataSourceArr_[row].get() : nullptr);
}

void OrchardSceneViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A tap on a row outside the current list is ignored.
    if (row >= friendsDataSourceArr_.size()) return;
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, friendsDataSourceArr_[row]);
}

// --- the HUD ---

void OrchardSceneViewController::removeHUD() { hud_.removeHUD(); }

void OrchardSceneViewController::showOperationResultHUDInView(platform::ui::View& view, const std::string& message,
                                                              bool succeedFlag, double duration) {
    hud_.showOperationResultHUDInView(view, message, succeedFlag, duration, sharedController());
}

void OrchardSceneViewController::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    hud_.showLoadingHUDInView(view, message);
}

void OrchardSceneViewController::showProgressHUDInView(platform::ui::View& view, const std::string& message) {
    hud_.showProgressHUDInView(view, message);
}

void OrchardSceneViewController::updateProgressHUD(double progress) { hud_.updateProgressHUD(progress); }

// The orders ------------------------------------------------------------------------------------

bool OrchardSceneViewController::mayPlace(const RecordedOrder::Kind& kind, std::function<void()> retry) {
    // A false answer means the caller must not place the order now, as placeShake shows. The retry
    // is handed over and should hold the screen weakly.
    return RecordedOrder::mayGo(kind, this, std::move(retry));
}

bool OrchardSceneViewController::mayPlace(const UnsettledOrder::Course& course, std::function<void()> retry) {
    return UnsettledOrders::mayGo(course, this, std::move(retry));
}

bool OrchardSceneViewController::placeShake(const std::string& targetUserId,
                                            std::string (*refusal)(const std::string& code)) {
    // The retry repeats the whole call with the same target and refusal texts, including the
    // check, and drops its result. It copies what it needs, so it can outlive this call.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak, targetUserId, refusal] {
        if (auto self = std::dynamic_pointer_cast<OrchardSceneViewController>(weak.lock())) {
            self->placeShake(targetUserId, refusal);
        }
    };
    // Checked before shaken_ is replaced, so an attempt that is held back leaves the earlier
    // shake's holder alone.
    if (!mayPlace(OrchardOrders::shakeCourse(), again)) return false;
    // A fresh holder for each shake, shared by the screen, the order call and the callback, so a
    // bottle put in by one is seen by the others.
    shaken_ = std::make_shared<std::shared_ptr<TSRWishBottleElement>>();
    // The callback copies the holder and does not read the member, so a later shake that replaces
    // shaken_ cannot change which bottle it tells about.
    return bool(OrchardOrders::shake(
        targetUserId,
        {this, [shaken = shaken_, refusal](const UnsettledOrder& order) {
             OrchardOrders::tellShakeElsewhere(order, shaken, refusal);
         }},
        shaken_));
}

// Sending changes nothing, the unresolved states are answered here, and the rest go to
// orderSettled. Orders of the pick and steal kinds need the picking button from buildGround.
void OrchardSceneViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    const std::string& kind = order.course().kind;
    const bool fromTheTree = kind == OrchardOrders::kPick || kind == OrchardOrders::kSteal;
    switch (order.state()) {
    case State::Sending: return;
    case State::Checking:
        // The tree takes a tap again, which is told that its pick or steal is being checked.
        if (fromTheTree) pickingButton_->setUserInteractionEnabled(true);
        UnsettledOrders::sayBeingChecked();
        return;
    case State::NotKnown:
        // A shake has its own alert and did not come from the tree, so it returns without touching
        // the button. Other kinds fall through and are treated as not found.
        if (kind == OrchardOrders::kShake) {
            Prompts::alert(OrchardOrders::kShakeNotKnown);
            return;
        }
        [[fallthrough]];
    case State::NotFound:
        // Said in the order's own words (UnsettledOrder): the tree takes a tap again.
        if (fromTheTree) pickingButton_->setUserInteractionEnabled(true);
        return;
    default: break;
    }
    // Reached only by states not listed above. The picking button is left as it is on this path,
    // so switching it on again is up to orderSettled.
    orderSettled(order);
}
