// A friend's garden: its life cycle, the screen's layout, the garden panel, the hang panel's
// short message, the screen's one HUD and the way home.

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "orchard/gardens/GardenRules.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/home/ParkViewController.h"

#include "chat/ChatViewController.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"
#include "feed/interaction/appointTableViewController.h"
#include "namecard/TSROthersUserNameCardViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

constexpr const char* kGardenPageName = "TSRFriendsGardenViewController";
constexpr double kGardenBounceSeconds = 2.0;
constexpr double kGardenMessageSeconds = 3.0;

// The screens a garden's home button goes back to: where a chain of gardens began (the
// orchard, a chat, another user's name card or a user's timeline).
bool isWhereAChainBegan(const platform::ui::ViewController* vc) {
    return dynamic_cast<const ParkViewController*>(vc) || dynamic_cast<const ChatViewController*>(vc) ||
           dynamic_cast<const TSROthersUserNameCardViewController*>(vc) ||
           dynamic_cast<const appointTableViewController*>(vc);
}

}  // namespace

TSRFriendsGardenViewController::TSRFriendsGardenViewController() = default;

TSRFriendsGardenViewController::~TSRFriendsGardenViewController() {
    if (matureFruitTimer_) matureFruitTimer_->invalidate();
}

std::shared_ptr<TSRFriendsGardenViewController> TSRFriendsGardenViewController::self() {
    return std::static_pointer_cast<TSRFriendsGardenViewController>(sharedController());
}

double TSRFriendsGardenViewController::W() const { return platform::ui::Screen::main().bounds().width(); }
double TSRFriendsGardenViewController::H() const { return platform::ui::Screen::main().bounds().height(); }

std::string TSRFriendsGardenViewController::targetUserId() const {
    return targetUserElement_ ? targetUserElement_->userId.value_or("") : std::string();
}

void TSRFriendsGardenViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitle(GardenRules::gardenTitle(targetUserElement_ ? targetUserElement_->userNickName : std::nullopt));
    createBaseUI();
    friendRequest_ = std::make_shared<TSRSquareHttpRequest>();
    friendRequest_->setDelegate(this);
    wishBottleElement_ = std::make_shared<TSRWishBottleElement>();
    WishHangPanel::Host host;
    host.view = view().get();
    host.request = [this] { return friendRequest_; };
    host.targetUserId = [this] { return targetUserId(); };
    host.showMessage = [this](const std::string& message) { showMessage(message); };
    // A voice sent takes the garden's own panel away too.
    host.voiceSent = [this] {
        if (bgView_) bgView_->removeFromSuperview();
    };
    hangPanel_ = std::make_unique<WishHangPanel>(std::move(host));
    showLoadingHUDInView(*view(), "加载中");
}

void TSRFriendsGardenViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    friendRequest_->setDelegate(this);
    platform::services::AnalyticsClient::shared().beginPage(kGardenPageName);
    loadData();
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);
    // A steal from the tree answered while another screen covered the garden was not heard:
    // the tree must not stay locked.
    if (pickingButton_) pickingButton_->setUserInteractionEnabled(true);
}

void TSRFriendsGardenViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    friendRequest_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(kGardenPageName);
    voice_.stop();
    if (waterDeleteBtn_) removeAction(*waterDeleteBtn_);
}

void TSRFriendsGardenViewController::createBaseUI() {
    const double W = this->W(), H = this->H();
    auto& root = *view();
    const Color orange = OrchardRules::orange();

    gardenbg_ = OrchardViews::image(root.bounds(), "square_garden_whitetreebg");
    gardenbg_->setAccessibilityIdentifier("gardenbg");
    root.addSubview(gardenbg_);
    treeLevelLabel_ = OrchardViews::label({13 * W / 15 + 1, 5 * H / 13, 25, 25}, "", Font::boldSystemFont(14),
                                          Color::white(), TextAlignment::Center);
    treeLevelLabel_->setAccessibilityIdentifier("treeLevelLabel");
    gardenbg_->addSubview(treeLevelLabel_);
    root.addSubview(OrchardViews::image({W / 35 + W / 20, H / 8 + W / 25, W / 4, W / 10}, "square_garden_fruitshownumber"));
    friendsNickNameLabel_ = OrchardViews::label({W / 35 + W / 19 + 7, H / 8 + W / 25 - 2, W / 4, W / 20},
                                                targetUserElement_ ? targetUserElement_->userNickName.value_or("") : "",
                                                Font::boldSystemFont(12), orange, TextAlignment::Center);
    friendsNickNameLabel_->setAccessibilityIdentifier("friendsNickNameLabel");
    root.addSubview(friendsNickNameLabel_);
    matureTimeLabel_ = OrchardViews::label({W / 35 + W / 19 + 7, H / 8 + W / 25 + W / 20, W / 4, W / 20}, "",
                                           Font::systemFont(12), orange, TextAlignment::Center);
    matureTimeLabel_->setAccessibilityIdentifier("matureTimeLabel");
    root.addSubview(matureTimeLabel_);
    friendsHeadImageView_ = std::make_shared<platform::ui::ImageView>(Rect(W / 35, H / 8 + 5, W / 9, W / 9));
    friendsHeadImageView_->layer()->setCornerRadius(18);
    friendsHeadImageView_->setClipsToBounds(true);
    friendsHeadImageView_->layer()->setBorderWidth(2);
    friendsHeadImageView_->layer()->setBorderColor(orange);
    RemoteImageShowing::showInImageView(*friendsHeadImageView_,
                                        targetUserElement_ ? targetUserElement_->userAvatar : std::nullopt,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    root.addSubview(friendsHeadImageView_);
    auto home = std::make_shared<platform::ui::Button>(Rect(W - 70, H / 8 + 5, 50, 50));
    home->setImage(platform::ui::Image::named("square_garden_goHome"));
    home->setAccessibilityIdentifier("goHomeButton");
    home->addTarget(this, &TSRFriendsGardenViewController::goHomeClick, platform::ui::ControlEvent::TouchUpInside);
    root.addSubview(home);

    fruitMatureImageView_ = OrchardViews::image({2 * W / 3, H / 4, W / 5, 3 * H / 56}, "square_garden_fruitmature");
    fruitMatureImageView_->setAccessibilityIdentifier("fruitMatureImageView");
    root.addSubview(fruitMatureImageView_);
    // The bounce runs while the screen lives; it must not keep the screen alive once it has
    // left the navigation stack, and it stops with it.
    std::weak_ptr<TSRFriendsGardenViewController> weak = self();
    matureFruitTimer_ = platform::Timer::scheduled(kGardenBounceSeconds, true, [weak](platform::Timer&) {
        if (auto me = weak.lock()) me->friendsFruitUpAndDown();
    });

    root.addSubview(OrchardViews::image({W - 127, H - 155, 117, 131}, "square_garden_treebg.png"));
    gardenerImageView_ = OrchardViews::image({W / 7, 7 * H / 12, 50, 90}, "square_garden_gardener");
    gardenerImageView_->setAccessibilityIdentifier("gardenerImageView");
    root.addSubview(gardenerImageView_);
    pickingButton_ = std::make_shared<platform::ui::Button>(Rect(W / 3 - 10, H / 4 - 10, W / 2, H / 3));
    pickingButton_->setBackgroundColor(Color::clear());
    pickingButton_->setAccessibilityIdentifier("pickingButton");
    pickingButton_->addTarget(this, &TSRFriendsGardenViewController::pickingFriendsFruitInTree,
                              platform::ui::ControlEvent::TouchUpInside);
    root.addSubview(pickingButton_);

    auto named = [](const char* name) -> std::shared_ptr<const platform::ui::Image> {
        return platform::ui::Image::named(name);
    };
    sphereMenuRight_ = std::make_shared<SphereMenuRight>(
        platform::ui::Point{W - 95, H - 145}, named("square_garden_breed.png"),
        std::vector<std::shared_ptr<const platform::ui::Image>>{named("square_garden_stolehand.png"),
                                                                named("square_garden_water.png")});
    sphereMenuRight_->setDelegate(this);
    sphereMenuRight_->setAccessibilityIdentifier("sphereMenuRight");
    root.addSubview(sphereMenuRight_);
    OrchardViews::nameMenu(*sphereMenuRight_, "breedButton", {"stealItem", "waterItem"});
    sphereMenu_ = std::make_shared<SphereMenu>(
        platform::ui::Point{W - 95, H - 105}, named("square_garden_interaction.png"),
        std::vector<std::shared_ptr<const platform::ui::Image>>{named("square_garden_wave"), named("square_garden_wishbottle"),
                                                                named("square_garden_walkawalk"),
                                                                named("square_garden_superwalkawalk")});
    sphereMenu_->setDelegate(this);
    sphereMenu_->setAccessibilityIdentifier("sphereMenu");
    root.addSubview(sphereMenu_);
    OrchardViews::nameMenu(*sphereMenu_, "interactionButton", {"waveItem", "wishBottleItem", "walkItem", "superWalkItem"});

    messageRemainLabel_ = OrchardViews::label({W / 2 - 120, root.bounds().height() - 140, 240, 26}, "",
                                              Font::boldSystemFont(15), Color::white(), TextAlignment::Center);
    messageRemainLabel_->setBackgroundColor(OrchardRules::darkVeil());
    messageRemainLabel_->layer()->setCornerRadius(5);
    messageRemainLabel_->setClipsToBounds(true);
    messageRemainLabel_->setHidden(true);
    messageRemainLabel_->setAccessibilityIdentifier("messageRemainLabel");
    root.addSubview(messageRemainLabel_);
}

void TSRFriendsGardenViewController::loadData() {
    friendRequest_->loadOrchardInfoWithUserId(TSRSystemInfoTool::getUserId(), targetUserId());
}

void TSRFriendsGardenViewController::friendsFruitUpAndDown() { OrchardViews::bounceFruit(fruitMatureImageView_); }

void TSRFriendsGardenViewController::friendPromptLoadDataFaild() {
    showOperationResultHUDInView(*view(), "加载失败", false, 1.5);
}

void TSRFriendsGardenViewController::createAlertbg(const std::string& imageName) {
    const Rect d((W() - 290) / 2, H() / 3, 290, 199);
    bgView_ = std::make_shared<platform::ui::View>(view()->bounds());
    bgView_->setBackgroundColor(Color::clear());
    bgView_->setAccessibilityIdentifier("bgView");
    firstClearView_ = std::make_shared<platform::ui::View>(d);
    firstClearView_->setBackgroundColor(Color::clear());
    breedBg_ = OrchardViews::image(d, imageName);
    breedBg_->setAccessibilityIdentifier(imageName);
    waterDeleteBtn_ = OrchardViews::closeButton({d.maxX() - 29, d.y() + 21, 25, 25}, "waterDeleteBtn");
    waterDeleteBtn_->addTarget(this, &TSRFriendsGardenViewController::removeAction,
                               platform::ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(breedBg_);
    bgView_->addSubview(firstClearView_);
    bgView_->addSubview(waterDeleteBtn_);
}

void TSRFriendsGardenViewController::removeAction(platform::ui::Button& sender) {
    if (auto* parent = sender.superview()) parent->removeFromSuperview();
}


void TSRFriendsGardenViewController::goHomeClick() {
    auto* nav = navigationController();
    if (!nav) return;
    for (const auto& vc : nav->viewControllers()) {
        if (isWhereAChainBegan(vc.get())) {
            nav->popToViewController(vc.get(), false);
            return;
        }
    }
}

void TSRFriendsGardenViewController::showMessage(const std::string& message) {
    messageRemainLabel_->setText(message);
    messageRemainLabel_->setHidden(false);
    // Every message has its own timer, never cancelled: the first to fire hides the label.
    std::weak_ptr<TSRFriendsGardenViewController> weak = self();
    platform::performAfterDelay(kGardenMessageSeconds, [weak] {
        if (auto me = weak.lock()) me->dismissMessageRemainLabelEvent();
    });
}

void TSRFriendsGardenViewController::dismissMessageRemainLabelEvent() { messageRemainLabel_->setHidden(true); }

void TSRFriendsGardenViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    view()->endEditing(true);
}

void TSRFriendsGardenViewController::removeHUD() { hud_.removeHUD(); }

void TSRFriendsGardenViewController::showOperationResultHUDInView(platform::ui::View& view, const std::string& message,
                                                                  bool succeedFlag, double duration) {
    hud_.showOperationResultHUDInView(view, message, succeedFlag, duration, sharedController());
}

void TSRFriendsGardenViewController::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    hud_.showLoadingHUDInView(view, message);
}
