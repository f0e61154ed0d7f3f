// What a friend's garden does with its replies: the orchard shown, the steal outcomes, the
// watering messages and the shaken wish bottle's card with its voice, answer and throw-away.

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "core/ReplyCode.h"
#include "orchard/gardens/GardenRules.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/TSRSquareDataManager.h"



#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Image.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::TextAlignment;

namespace {

using State = UnsettledOrder::State;

// A steal's outcome, said over whatever shows once the garden is covered or gone.
void tellStealElsewhere(const UnsettledOrder& order) {
    // A steal found to have been carried out is read like an answered one, because its body holds
    // the count the message needs. States other than these and Failed say nothing here.
    if (order.state() == State::Answered || order.state() == State::CarriedOut) {
        OrchardOrders::tellElsewhere(GardenRules::stealOutcome(order.body()).message);
        return;
    }
    if (order.state() == State::Failed) OrchardOrders::tellElsewhere(GardenRules::stealFailure().message);
}

}  // namespace

// Static, so that the same words serve the garden's short message and the fallback used without a
// garden.
std::string TSRFriendsGardenViewController::helpWaterWords(const UnsettledOrder& order) {
    switch (order.state()) {
    // A reply without a code becomes empty text and so ends in the server-error message.
    case State::Answered: return GardenRules::helpToWaterMessage(replyCode(order.body()).value_or(""));
    // Being carried out is enough to know the watering worked, so the success code "0" is used and
    // the body isn't read.
    case State::CarriedOut: return GardenRules::helpToWaterMessage("0");
    // Not found yet: said by the order itself, in words that name it.
    case State::NotFound: return "";
    default: return GardenRules::kNetworkFailure;
    }
}

// Used by both the menu and the tree. Returns true only if an order went out, which is what lets
// the tree's button be locked without risk of waiting for nothing.
bool TSRFriendsGardenViewController::placeSteal() {
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Held weakly, as the repeat may be called when the garden no longer exists; the cast leads
    // back from the responder to the garden.
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<TSRFriendsGardenViewController>(weak.lock())) self->placeSteal();
    };
    if (!mayPlace(OrchardOrders::stealKind(), again)) return false;
    return bool(OrchardOrders::steal(targetUserId(), {this, tellStealElsewhere}));
}

// Sends each settled order to the handler for its kind, so that an outcome found out later appears
// just as a direct reply would. A kind not named here is ignored.
void TSRFriendsGardenViewController::orderSettled(UnsettledOrder& order) {
    const std::string& kind = order.course().kind;
    const State state = order.state();
    if (kind == OrchardOrders::kHelpWater) {
        // Empty words mean there is nothing to add; showing them would leave an empty dark label
        // up for three seconds.
        if (const auto words = helpWaterWords(order); !words.empty()) showMessage(words);
        return;
    }
    if (kind == OrchardOrders::kSteal) {
        // CarriedOut counts as an answer here, since the body gives the fruit number. The other
        // branch shows the network text, and both end by unlocking the tree.
        if (state == State::Answered || state == State::CarriedOut) stoleFruitWithResultBody(order.body());
        else stoleFruitFailed();
    } else if (kind == OrchardOrders::kShake) {
        // Only an answered shake can bring up the card, which needs the bottle from
        // shakenBottle(); CarriedOut takes the failure branch here.
        if (state == State::Answered) shakeWishBottleWithResultBodyWithWishBottleElement(order.body(), shakenBottle());
        else shakeWishBottleFailed();
    }
}

bool TSRFriendsGardenViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    // A reply handler added to this class must be listed here too, or the garden answers that it
    // doesn't handle it.
    switch (method) {
    case Method::LoadOrchardInfoWithResultBody:
    case Method::LoadOrchardInfoFailed:
    case Method::StoleFruitWithResultBody:
    case Method::StoleFruitFailed:
    case Method::ShakeWishBottleWithResultBodyWithWishBottleElement:
    case Method::ShakeWishBottleFailed:
    case Method::HangWishBottleWithResultBody:
    case Method::HangWishBottleFailed: return true;
    default: return false;
    }
}

void TSRFriendsGardenViewController::loadOrchardInfoWithResultBody(const nlohmann::json& body) {
    // Comes before the early return, so that a refused load doesn't leave the loading HUD
    // standing.
    removeHudAfterReply();
    // The body serves only for the success check. What is shown comes from the shared data
    // manager, which must already hold the visited orchard when this is called.
    const auto& info = TSRSquareDataManager::shareInstance()->othersOrchardInfo();
    if (!replySucceeded(body) || !info) return;
    const auto& o = *info;
    // The visited gardener: hidden only when the reply says "0".
    gardenerImageView_->setHidden(o.currentGardenerUserId == std::optional<std::string>("0"));
    showRipening(o);
    // The tag takes realGrowthType, the picture below takes treeGrowthType. A missing level is
    // written as "0", while "7" is read as 7 and written back as "7".
    treeLevelLabel_->setText(std::to_string(o.realGrowthType ? platform::text::intValue(*o.realGrowthType) : 0));
    showTree(o.treeGrowthType);
}

void TSRFriendsGardenViewController::loadOrchardInfoFailed() { sayLoadFailedLater(); }

// The raw count is passed along beside the outcome, because the outcome holds it only inside its
// message and sharing needs it alone.
void TSRFriendsGardenViewController::stoleFruitWithResultBody(const nlohmann::json& body) {
    const auto outcome = GardenRules::stealOutcome(body);
    showStealOutcome(outcome.message, outcome.share, outcome.fruitTaken,
                     platform::json::text(body, "stoleFruitNumber").value_or(""));
}

void TSRFriendsGardenViewController::stoleFruitFailed() {
    const auto outcome = GardenRules::stealFailure();
    // No share button and no fruit taken: the ripe fruit stays visible and the count of an earlier
    // steal is kept.
    showStealOutcome(outcome.message, false, false, "");
}

void TSRFriendsGardenViewController::shakeWishBottleWithResultBodyWithWishBottleElement(
    const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) {
    const std::string code = replyCode(body).value_or("");
    // Success needs both the code and a bottle. Code "1" says that no bottle fell; code "0"
    // without a bottle falls through to the server-error text, as shakeMessage knows only "1".
    if (code != "0" || !element) {
        showMessage(GardenRules::shakeMessage(code));
        return;
    }
    createAlertbg("square_garden_wavebottlebg");
    view()->addSubview(firstView_);
    // Makes new labels and a new voice button, so it must come before the name and text are filled
    // in.
    createBottleWaveView();
    shakeUserNickNameLabel_->setText(element->userNickName.value_or(""));
    // Kept for the card's buttons: playing, answering and throwing away all work on this element
    // until another bottle is shown.
    wishBottleElement_ = element;
    // Type "1" is a written wish; any other type, or none, gets the voice bubble instead.
    if (element->contentType == std::optional<std::string>("1")) {
        shakeMessageLabel_->setText(element->wishContent.value_or(""));
        bottleWaveView_->addSubview(shakeMessageLabel_);
    } else {
        bottleWaveView_->addSubview(receiveingRecordButton_);
    }
}

void TSRFriendsGardenViewController::shakeWishBottleFailed() { showMessage(GardenRules::kNetworkFailure); }

void TSRFriendsGardenViewController::hangWishBottleWithResultBody(const nlohmann::json& body) {
    // The hang panel shows its own results; the garden only passes the reply on. The panel exists
    // from viewDidLoad.
    hangPanel_->hangWishBottleWithResultBody(body);
}

void TSRFriendsGardenViewController::hangWishBottleFailed() { hangPanel_->hangWishBottleFailed(); }

// Builds the whole card, but leaves the wish text and the voice button off it. They share one
// spot, y 32 to 92 and 50 to 90, so the caller adds just the one that fits the bottle.
void TSRFriendsGardenViewController::createBottleWaveView() {
    const Color orange = OrchardRules::orange();
    bottleWaveView_ = addContentPanel();
    bottleWaveView_->addSubview(OrchardViews::image({10, 6, 90, 120}, "squre_garden_wavebottlebg"));
    shakeUserNickNameLabel_ = OrchardViews::label({110, 6, 140, 20}, "", Font::boldSystemFont(17), orange);
    shakeUserNickNameLabel_->setAccessibilityIdentifier("shakeUserNickNameLabel");
    bottleWaveView_->addSubview(shakeUserNickNameLabel_);
    shakeMessageLabel_ =
        OrchardViews::label({110, 32, 140, 60}, "", Font::boldSystemFont(15), orange, TextAlignment::Left, 0);
    shakeMessageLabel_->setAccessibilityIdentifier("shakeMessageLabel");
    receiveingRecordButton_ = OrchardViews::pictureButton({110, 50, 100, 40}, "sarolet_chat_receivebubble");
    receiveingRecordButton_->setAccessibilityIdentifier("receiveingRecordButton");
    receiveingRecordButton_->addTarget(this, &TSRFriendsGardenViewController::friendsPlayRecorderClick,
                                       platform::ui::ControlEvent::TouchUpInside);
    auto answer = OrchardViews::titledButton({110, 102, 55, 20}, "回复", orange, 15, 5);
    answer->addTarget(this, &TSRFriendsGardenViewController::callWishBackBottle, platform::ui::ControlEvent::TouchUpInside);
    bottleWaveView_->addSubview(answer);
    // Ends at 195 + 55 = 250, level with the right edge of the name label at 110 + 140.
    auto throwAway = OrchardViews::titledButton({195, 102, 55, 20}, "扔掉", orange, 15, 5);
    throwAway->addTarget(this, &TSRFriendsGardenViewController::hangBackBottle, platform::ui::ControlEvent::TouchUpInside);
    bottleWaveView_->addSubview(throwAway);
}

// Chooses playback before the speaker route and activation. The results of the category and
// activation calls are dropped, so a refusal doesn't stop the voice from being tried.
void TSRFriendsGardenViewController::initPlayer() {
    auto& session = platform::media::AudioSession::shared();
    (void)session.setCategory(platform::media::AudioCategory::Playback);
    session.setRoute(platform::media::AudioRoute::Speaker);
    (void)session.setActive(true);
}

void TSRFriendsGardenViewController::friendsPlayRecorderClick() {
    // The session is prepared before each play, so the voice starts with the speaker route already
    // requested.
    initPlayer();
    // Without a bottle or a file name, the player is given an empty name.
    voice_.play(wishBottleElement_ ? wishBottleElement_->wishContentFileName.value_or("") : std::string());
}

// Answers the bottle kept when the card was shown, rather than asking shakenBottle() again;
// hangBackBottle does the same for throwing it away.
void TSRFriendsGardenViewController::callWishBackBottle() { answerBottleOwner(wishBottleElement_); }

void TSRFriendsGardenViewController::hangBackBottle() { throwBottleAway(wishBottleElement_); }
