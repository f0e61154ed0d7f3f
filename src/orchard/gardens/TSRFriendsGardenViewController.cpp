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

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// Opens and closes the page in analytics, so both calls must use the same name.
constexpr const char* kGardenPageName = "TSRFriendsGardenViewController";
constexpr double kGardenMessageSeconds = 3.0;

// The screens a garden's home button goes back to: where a chain of gardens began (the
// orchard, a chat, another user's name card or a user's timeline).
bool isWhereAChainBegan(const platform::ui::ViewController* vc) {
    // A garden matches none of these casts, so the gardens in a chain are passed over.
    return dynamic_cast<const ParkViewController*>(vc) || dynamic_cast<const ChatViewController*>(vc) ||
           dynamic_cast<const TSROthersUserNameCardViewController*>(vc) ||
           dynamic_cast<const appointTableViewController*>(vc);
}

}  // namespace

// The garden panel is the scene's dialog layer: its cover is "bgView", its close button
// "waterDeleteBtn".
TSRFriendsGardenViewController::TSRFriendsGardenViewController()
    : OrchardSceneViewController("bgView", "waterDeleteBtn") {}

TSRFriendsGardenViewController::~TSRFriendsGardenViewController() = default;

std::shared_ptr<TSRFriendsGardenViewController> TSRFriendsGardenViewController::self() {
    // The cast is unchecked: it relies on sharedController() handing back this very object.
    return std::static_pointer_cast<TSRFriendsGardenViewController>(sharedController());
}

std::string TSRFriendsGardenViewController::targetUserId() const {
    // Empty text stands both for no user set and for a user without an id; callers get no error
    // and pass the empty id on.
    return targetUserElement_ ? targetUserElement_->userId.value_or("") : std::string();
}

// Builds the views, the request and the hang panel once. viewWillAppear uses friendRequest_ and
// showMessage uses its label without a null check, so both rely on this having run first.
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
    // The id is looked up at each call instead of being copied, so the panel follows the user set
    // at that moment. The callbacks hold a bare this and go into a panel that the garden itself
    // owns.
    host.targetUserId = [this] { return targetUserId(); };
    host.showMessage = [this](const std::string& message) { showMessage(message); };
    // A voice sent takes the garden's own panel away too.
    host.voiceSent = [this] { closeDialogLayer(); };
    hangPanel_ = std::make_unique<WishHangPanel>(std::move(host));
    // The loading HUD goes up here, while the load itself goes out from viewWillAppear. Later
    // appearances reload without putting this HUD up again.
    showLoadingHUDInView(*view(), "加载中");
}

void TSRFriendsGardenViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // viewWillDisappear cleared the delegate, so it is set again before loadData; otherwise the
    // reply would have no listener.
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
    // From here on a load still under way is no longer heard by this screen. Nothing is lost by
    // that, as the next appearance loads again.
    friendRequest_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(kGardenPageName);
    if (deleteBtn_) removeAction(*deleteBtn_);
}

// Lays the screen out over the base scene. W and H are doubles, so the fractions don't truncate:
// with W 375 and H 800 the name is placed by H / 8 + W / 25 = 100 + 15 = 115. Later views are
// added over earlier ones.
void TSRFriendsGardenViewController::createBaseUI() {
    const double W = this->W(), H = this->H();
    auto& root = *view();
    const Color orange = OrchardRules::orange();

    friendsNickNameLabel_ = buildSky(H / 8 + W / 25, targetUserElement_ ? targetUserElement_->userNickName.value_or("") : "",
                                     Font::boldSystemFont(12), "friendsNickNameLabel");
    // The level, written on the tree's tag in the background.
    treeLevelLabel_ = OrchardViews::label({13 * W / 15 + 1, 5 * H / 13, 25, 25}, "", Font::boldSystemFont(14),
                                          Color::white(), TextAlignment::Center);
    treeLevelLabel_->setAccessibilityIdentifier("treeLevelLabel");
    // The tag is part of the background picture, so the level is a subview of gardenbg_ and its
    // frame counts in that view's coordinates.
    gardenbg_->addSubview(treeLevelLabel_);
    friendsHeadImageView_ = std::make_shared<platform::ui::ImageView>(Rect(W / 35, H / 8 + 5, W / 9, W / 9));
    friendsHeadImageView_->setAccessibilityIdentifier("friendsHeadImageView");
    // The radius is fixed while the side follows the width: at W 360 the side is 40, so 18 comes
    // just short of a full circle.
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

    buildRipeFruit();
    // The order of the items matters: sphereDidSelectedRight takes index 0 as stealing and index 1
    // as watering.
    buildGround({"square_garden_stolehand.png", "square_garden_water.png"}, {"stealItem", "waterItem"}, "sphereMenuRight",
                "sphereMenu");
    // pickingButton_ belongs to the base scene and is used unchecked, so it must exist by this
    // line.
    pickingButton_->addTarget(this, &TSRFriendsGardenViewController::pickingFriendsFruitInTree,
                              platform::ui::ControlEvent::TouchUpInside);

    // Centred: half the width of 240 is taken off W / 2, so at W 375 it runs from 67.5 to 307.5.
    // It is added after the other views here, so it lies over them, and it stays hidden until
    // showMessage fills it.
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
    // Sends the user's own id first and the visited user's second. The answer comes back through
    // loadOrchardInfoWithResultBody or loadOrchardInfoFailed.
    friendRequest_->loadOrchardInfoWithUserId(TSRSystemInfoTool::getUserId(), targetUserId());
}

void TSRFriendsGardenViewController::friendsFruitUpAndDown() { bounceRipeFruit(); }

void TSRFriendsGardenViewController::friendPromptLoadDataFaild() {
    showOperationResultHUDInView(*view(), "加载失败", false, 1.5);
}


// The first match in the stack's list wins: with orchard, garden, chat, garden, a press goes to
// the orchard and takes the chat away too. With no match nothing happens.
void TSRFriendsGardenViewController::goHomeClick() {
    auto* nav = navigationController();
    if (!nav) return;
    for (const auto& vc : nav->viewControllers()) {
        if (isWhereAChainBegan(vc.get())) {
            nav->popToViewController(vc.get(), false);
            // Leaves at once, because the pop changes the stack that this loop is walking through.
            return;
        }
    }
}

// Puts the text into the one shared label, so a new message replaces the one showing.
void TSRFriendsGardenViewController::showMessage(const std::string& message) {
    messageRemainLabel_->setText(message);
    messageRemainLabel_->setHidden(false);
    // Every message has its own timer, never cancelled: the first to fire hides the label.
    std::weak_ptr<TSRFriendsGardenViewController> weak = self();
    // The garden may be released within the 3 seconds, so the timer holds it weakly and does
    // nothing once it is gone. A message shown 2 seconds after another is hidden by the earlier
    // timer 1 second later.
    platform::performAfterDelay(kGardenMessageSeconds, [weak] {
        if (auto me = weak.lock()) me->dismissMessageRemainLabelEvent();
    });
}

void TSRFriendsGardenViewController::dismissMessageRemainLabelEvent() { messageRemainLabel_->setHidden(true); }

// A touch that reaches the garden itself ends text entry anywhere in its view, which puts the
// keyboard away.
void TSRFriendsGardenViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    view()->endEditing(true);
}


