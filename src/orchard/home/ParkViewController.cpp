// The orchard tab screen: its life cycle, the main screen's layout, the first-start guide, the
// tab-bar toggle and how a loaded orchard is shown.

#include "orchard/home/ParkViewController.h"

#include "core/ReplyCode.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/UsableFruit.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// Builds the orchard's controls once in viewDidLoad and refills them on each appearance.
// viewWillAppear makes the screen the request's delegate and asks for the orchard;
// loadOrchardInfoWithResultBody then writes the fruit count, ripening, growth and tree into the
// controls. viewWillDisappear takes the delegate away again, so the two must stay paired. The
// observers and the reply handler use the controls without testing them, so createBaseUI has to
// run before any of them. The guide and the tab-bar toggle each keep a single counter as their
// state.
constexpr const char* kPageName = "ParkViewController";
// The pages are the pictures square_garden_guide1 to square_garden_guide4, so raising this number
// needs a picture with the next number.
constexpr int kGuidePages = 4;

}  // namespace

ParkViewController::ParkViewController() : OrchardSceneViewController("firstView", "deleteBtn") {}

ParkViewController::~ParkViewController() {
    // Invalidating keeps a pending timer from firing once the screen is gone. The pointer is null
    // until a timer has been made.
    if (messageRemainTimer_) messageRemainTimer_->invalidate();
}

// The cast is unchecked, which holds because the object it is called on is a ParkViewController.
// The result shares ownership with the base class's pointer.
std::shared_ptr<ParkViewController> ParkViewController::self() {
    return std::static_pointer_cast<ParkViewController>(sharedController());
}

void ParkViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    request_ = std::make_shared<TSRSquareHttpRequest>();
    request_->setDelegate(this);
    setTitle("萨罗园");

    backgroundButton_ = std::make_shared<platform::ui::Button>(platform::ui::Screen::main().bounds());
    backgroundButton_->setBackgroundColor(Color::clear());
    backgroundButton_->setAccessibilityIdentifier("tabBarToggle");
    backgroundButton_->addTarget(this, &ParkViewController::setTabBarHidden, platform::ui::ControlEvent::TouchUpInside);
    // Added before the other controls, so they lie above it and take their own touches; a tap that
    // hits none of them falls through to this full-screen button and toggles the tab bar.
    view()->addSubview(backgroundButton_);

    createBaseUI();
    // Shown for the first load only, which viewWillAppear starts; loadOrchardInfoWithResultBody
    // takes it away through removeHudAfterReply.
    showLoadingHUDInView(*view(), "加载中");

    // Observed once for the life of the screen, however often it appears.
    newSquareMessageObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        "newSquareMsgNotification", [this](const platform::Notification&) { newSquareMsgNotificationAction(); });
    // The callback uses the label unchecked, so it is registered after createBaseUI. It lets a new
    // count show without reloading the orchard.
    usableFruitObserver_ = UsableFruit::observe([this](const std::string& count) { fruitAvailableNumLabel_->setText(count); });

    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.boolean("firstStart")) {
        // Set before the guide is built, so a guide left halfway does not come back at the next
        // start.
        defaults.setBool("firstStart", true);
        loadNewGuide();
    }
}

void ParkViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // viewWillDisappear cleared the delegate, so it must be set again before loadData or the reply
    // would not reach this screen.
    request_->setDelegate(this);
    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.beginPage(kPageName);
    analytics.event("tsr_orchard_main");
    loadData();
    // Zero is even, which setTabBarHidden treats as hidden, so the counter agrees with the bar
    // hidden on the next line.
    i_ = 0;
    if (auto* tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    // A pick answered while another screen covered the orchard was not heard: the tree must
    // not stay locked.
    if (pickingButton_) pickingButton_->setUserInteractionEnabled(true);
}

void ParkViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    request_->setDelegate(nullptr);
    stopVoice();
    // Closes an open dialog by the same routine its close button uses, so that it is not still
    // there on return. The button is null while no dialog has been built.
    if (deleteBtn_) removeAction(*deleteBtn_);
}

// Everything is placed by fractions of the view's size at the time of the call, and the order of
// addSubview decides what lies on top.
void ParkViewController::createBaseUI() {
    const double W = this->W(), H = this->H();
    auto& root = *view();
    const Color orange = OrchardRules::orange();

    fruitAvailableNumLabel_ = buildSky(H / 8 + W / 24, "", Font::systemFont(12), "fruitAvailableNumLabel");
    root.addSubview(OrchardViews::image({W / 35, H / 8 + W / 72, W / 9.6, W / 12}, "square_garden_tessarobg"));
    treeLevelImageView_ = OrchardViews::image({13 * W / 36, H / 8 + W / 25, W / 14, W / 20}, "");
    treeLevelImageView_->setAccessibilityIdentifier("treeLevelImageView");
    root.addSubview(treeLevelImageView_);
    treeExperienceImageView_ =
        OrchardViews::image({3 * W / 7 + 5, H / 8 + W / 25 + W / 80, 7 * W / 24, W / 40}, "square_garden_levelexp");
    root.addSubview(treeExperienceImageView_);
    treeProgressView_ = std::make_shared<platform::ui::ProgressView>();
    treeProgressView_->setFrame({3 * W / 7 + 5, H / 8 + W / 25 + W / 45, 7 * W / 24, W / 45});
    treeProgressView_->setProgressTintColor(orange);
    // Track and background are clear so that the levelexp picture, added just before, shows
    // through the part not yet filled.
    treeProgressView_->setTrackTintColor(Color::clear());
    treeProgressView_->setBackgroundColor(Color::clear());
    // Stretches the bar to four times its height and leaves its width, which carries the progress,
    // as it is.
    treeProgressView_->setTransform(platform::ui::AffineTransform::scale(1, 4));
    treeProgressView_->setAccessibilityIdentifier("treeProgressView");
    root.addSubview(treeProgressView_);
    // Follows the bar: on a view 336 wide the bar runs from 149 to 247, and the label starts at
    // 144 + 98 + 10 = 252 and ends at 336.
    treeExperienceLabel_ = OrchardViews::label({3 * W / 7 + 7 * W / 24 + 10, H / 8 + W / 25 + W / 80, W / 4, W / 40}, "",
                                               Font::boldSystemFont(10), orange);
    treeExperienceLabel_->setAccessibilityIdentifier("treeExperienceLabel");
    root.addSubview(treeExperienceLabel_);

    buildRipeFruit();

    // Halfway between H / 8 and 9 * H / 28: with H 560 that is (70 + 180) / 2 = 125.
    const double bookY = (H / 8 + 9 * H / 28) / 2;
    bookPlayOutButton_ = makeBookButton(&ParkViewController::playOut, "bookPlayOutButton");
    const Rect folded = OrchardRules::drawerFoldedFrame(W, H);
    // The three buttons start hidden on the same folded frame, one on top of the other, until the
    // drawer is opened.
    auto drawerButton = [&](const char* image, const char* id, void (ParkViewController::*action)()) {
        auto b = OrchardViews::pictureButton(folded, image);
        b->setHidden(true);
        b->setAccessibilityIdentifier(id);
        b->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
        root.addSubview(b);
        return b;
    };
    baseketBtn_ = drawerButton("square_garden_basket", "baseketBtn", &ParkViewController::enterOurCropClick);
    workBtn_ = drawerButton("square_garden_work", "workBtn", &ParkViewController::workBtnClick);
    marketBtn_ = drawerButton("square_garden_market", "marketBtn", &ParkViewController::marketBtnClick);

    buildGround({"square_garden_pick.png", "square_garden_water.png", "square_garden_ferti.png"},
                {"pickItem", "waterItem", "fertiItem"}, "florbMenuRight", "florbMenu");
    // pickingButton_ is used unchecked, so the scene-building calls above have to come first.
    pickingButton_->addTarget(this, &ParkViewController::pickingInTree, platform::ui::ControlEvent::TouchUpInside);
    // These two lists and fertiNumArr_ are parallel: index 0 is the special fertiliser, whose
    // stock comes with the orchard reply, and index 1 the ordinary one.
    fertiArr_ = {"特殊化肥", "普通化肥"};
    fertiImageArr_ = {"square_garden_fertissmall", "square_garden_ferti1"};

    // Taking half the width off the middle centres the label: with W 360 it runs from 135 to 225.
    // abnormalLabel_ is centred the same way with 60 and 120.
    whiteWaterLabel_ =
        OrchardViews::label({W / 2 - 45, 110, 90, 20}, "", Font::systemFont(17), Color::orange(), TextAlignment::Center);
    whiteWaterLabel_->setHidden(true);
    whiteWaterLabel_->setAccessibilityIdentifier("whiteWaterLabel");
    root.addSubview(whiteWaterLabel_);
    abnormalLabel_ = OrchardViews::label({W / 2 - 60, 160, 120, 20}, "", Font::boldSystemFont(14), Color::white(),
                                         TextAlignment::Center);
    abnormalLabel_->setBackgroundColor(Color::lightGray());
    abnormalLabel_->layer()->setCornerRadius(5);
    abnormalLabel_->setClipsToBounds(true);
    abnormalLabel_->setHidden(true);
    abnormalLabel_->setAccessibilityIdentifier("abnormalLabel");
    root.addSubview(abnormalLabel_);

    // Built but placed nowhere: the block list, the orchard messages and their unread dot.
    blockedListButton_ = OrchardViews::pictureButton({0, 0, 20, 20}, "24_03.png");
    blockedListButton_->addTarget(this, &ParkViewController::blockedList, platform::ui::ControlEvent::TouchUpInside);
    messageRemainButton_ = OrchardViews::pictureButton({W / 35, bookY, 5 * W / 32, 47 * W / 320}, "square_garden_messageremain");
    messageRemainButton_->addTarget(this, &ParkViewController::messageShow, platform::ui::ControlEvent::TouchUpInside);
    redPointImageView_ = std::make_shared<platform::ui::ImageView>(Rect(3 * W / 35, bookY, 47 * W / 1500, 47 * W / 1500));
    redPointImageView_->setBackgroundColor(Color::red());
    // The radius is fixed while the side grows with W: at W 415 the side is about 13, and 6.5
    // makes it a circle.
    redPointImageView_->layer()->setCornerRadius(6.5);
    redPointImageView_->setClipsToBounds(true);
    redPointImageView_->setAlpha(0);
}

void ParkViewController::loadData() {
    const std::string own = TSRSystemInfoTool::getUserId();
    // The same id in both places asks for the user's own orchard; the answer comes back through
    // the delegate.
    request_->loadOrchardInfoWithUserId(own, own);
}

void ParkViewController::loadNewGuide() {
    tapCount_ = 1;
    GuideView_ = OrchardViews::image(view()->bounds(), "square_garden_guide1");
    GuideView_->setAccessibilityIdentifier("GuideView");
    nextBtn_ = std::make_shared<platform::ui::Button>(view()->bounds());
    nextBtn_->setBackgroundColor(Color::clear());
    nextBtn_->setAccessibilityIdentifier("nextBtn");
    nextBtn_->addTarget(this, &ParkViewController::tapOnce, platform::ui::ControlEvent::TouchUpInside);
    // The picture goes on top of the button, so tapping through the guide works only while the
    // picture takes no touches itself.
    view()->addSubview(nextBtn_);
    view()->addSubview(GuideView_);
}

// The count is the page on show and starts at 1. Three taps bring pages 2, 3 and 4; the fourth
// makes it 5, which is past kGuidePages, and removes both the picture and the button.
void ParkViewController::tapOnce() {
    ++tapCount_;
    if (tapCount_ > kGuidePages) {
        GuideView_->removeFromSuperview();
        nextBtn_->removeFromSuperview();
        return;
    }
    GuideView_->setImage(platform::ui::Image::named("square_garden_guide" + std::to_string(tapCount_)));
}

void ParkViewController::setTabBarHidden() {
    ++i_;
    // Odd shows the bar and even hides it: the first tap after an appearance makes i_ 1 and shows
    // it, the second makes it 2 and hides it. There may be no tab bar controller, hence the test.
    if (auto* tabs = tabBarController()) tabs->tabBar()->setHidden(i_ % 2 != 1);
}

void ParkViewController::fruitUpAndDown() { bounceRipeFruit(); }

void ParkViewController::promptLoadDataFaild() { showOperationResultHUDInView(*view(), "加载失败", false, 1.5); }

void ParkViewController::removeSecondViewAction(platform::ui::Button& sender) { removeAction(sender); }

// Reloads the whole orchard instead of adding to the growth here, so bar, text and tree all follow
// the server's figures.
void ParkViewController::wateringFinish() { loadData(); }

void ParkViewController::jumpToVipView() { TSRNavigation::pushScreen(*this, TSRNavigation::Screen::OpenMember); }

void ParkViewController::loadOrchardInfoWithResultBody(const nlohmann::json& body) {
    removeHudAfterReply();
    // The body is used only to judge success; the orchard itself is read from the shared data
    // manager. The pointer is replaced even when the reply reports failure and may then be null,
    // so other methods must test it before use.
    userOrcharInfo_ = TSRSquareDataManager::shareInstance()->myOrchardInfo();
    if (!replySucceeded(body) || !userOrcharInfo_) return;
    const auto& o = *userOrcharInfo_;
    fertiNumArr_ = {o.userSupperManureNumber.value_or(""), ""};
    fruitAvailableNumLabel_->setText(o.userUsableFruitNumber.value_or(""));
    // The own gardener: hidden when none is named, "0" or absent.
    gardenerImageView_->setHidden(!o.currentGardenerUserId || *o.currentGardenerUserId == "0");
    showRipening(o);
    treeExperienceLabel_->setText(OrchardRules::growthText(o.userTotalGrowthValue, o.nextLevel));
    // Takes the same two values as the text above, so the bar and the figures cannot disagree.
    treeProgressView_->setProgress(OrchardRules::growthProgress(o.userTotalGrowthValue, o.nextLevel));
    // When showTree has no pictures for the growth type, the badge keeps the one it had.
    if (auto images = showTree(o.treeGrowthType)) treeLevelImageView_->setImage(platform::ui::Image::named(images->badge));
}

void ParkViewController::loadOrchardInfoFailed() { sayLoadFailedLater(); }

void ParkViewController::stopVoice() {
    voice_.stop();
}
