// What the orchard tab does with the replies to its actions: pick, fertilise, shake a wish
// bottle off the own tree and book a bought super fertiliser; the short result message; the
// shaken bottle's reply and throw-away buttons.

#include "orchard/home/ParkViewController.h"

#include "core/ReplyCode.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/TSRSquareDataManager.h"


#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"

namespace {

constexpr double kMessageSeconds = 2.5;
constexpr const char* kDialogPicture = "square_garden_wavebottlebg";

using State = UnsettledOrder::State;

// An answer a carried-out order would have had, as its check learnt it ("0" when it learnt no
// figures).
nlohmann::json learntAnswer(const UnsettledOrder& order) {
    return order.body().is_null() ? nlohmann::json{{"resultCode", "0"}} : order.body();
}

// What the orchard's orders came to, said over whatever shows once the orchard is covered or
// gone: the words the orchard would have shown.
void tellPickElsewhere(const UnsettledOrder& order) {
    if (order.state() == State::Answered || order.state() == State::CarriedOut) {
        OrchardOrders::tellElsewhere(OrchardRules::pickOutcome(learntAnswer(order)).message);
        return;
    }
    if (order.state() == State::Failed) OrchardOrders::tellElsewhere(OrchardRules::kPickNetworkFailure);
}

void tellFertilisingElsewhere(const UnsettledOrder& order) {
    if (order.state() == State::Answered) {
        const std::string code = replyCode(order.body()).value_or("");
        OrchardOrders::tellElsewhere(OrchardRules::fertiliseMessage(code));
    } else if (order.state() == State::CarriedOut) {
        OrchardOrders::tellElsewhere(OrchardRules::fertiliseMessage("0"));
    } else if (order.state() == State::Failed) {
        OrchardOrders::tellElsewhere(OrchardRules::kNetworkFailure);
    }
}

}  // namespace

bool ParkViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    switch (method) {
    case Method::LoadOrchardInfoWithResultBody:
    case Method::LoadOrchardInfoFailed:
    case Method::PickingFruitWithResultBody:
    case Method::PickingFruitFailed:
    case Method::SpreadManureWithResultBody:
    case Method::SpreadManureFailed:
    case Method::ShakeWishBottleWithResultBodyWithWishBottleElement:
    case Method::ShakeWishBottleFailed:
    case Method::BuySupperManureWithResultBody:
    case Method::BuySupperManureFailed: return true;
    default: return false;
    }
}

void ParkViewController::showShortMessage(const std::string& message) {
    abnormalLabel_->setHidden(false);
    abnormalLabel_->setText(message);
    timerDismissControl();
}

void ParkViewController::timerDismissControl() {
    // Every message has its own timer, never cancelled: the first to fire hides both labels.
    std::weak_ptr<ParkViewController> weak = self();
    platform::performAfterDelay(kMessageSeconds, [weak] {
        if (auto me = weak.lock()) me->dismiss();
    });
}

void ParkViewController::dismiss() {
    abnormalLabel_->setHidden(true);
    whiteWaterLabel_->setHidden(true);
}

void ParkViewController::showPickDialog(const std::string& message, bool harvested) {
    createAlertbg(kDialogPicture);
    pickFruit();
    placeResultButtons(pickPanel_, harvested);
    pickPanel_.message->setText(message);
    pickingButton_->setUserInteractionEnabled(true);
}

void ParkViewController::pickingFruitWithResultBody(const nlohmann::json& body) {
    const auto outcome = OrchardRules::pickOutcome(body);
    showPickDialog(outcome.message, outcome.harvested);
    if (!outcome.harvested) return;
    pickNumStr_ = platform::json::text(body, "gainFruitNumber").value_or("0");
    if (const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo()) {
        fruitAvailableNumLabel_->setText(own->userUsableFruitNumber.value_or(""));
    }
    fruitMatureImageView_->setHidden(true);
    // The pick's reply does not carry the usable fruit: the orchard is loaded again for it.
    loadData();
}

void ParkViewController::pickingFruitFailed() { showPickDialog(OrchardRules::kPickNetworkFailure, false); }

void ParkViewController::spreadManureWithResultBody(const nlohmann::json& body, const std::string& manureType,
                                                    const std::string& manureNumber) {
    const std::string code = replyCode(body).value_or("");
    showShortMessage(OrchardRules::fertiliseMessage(code));
    if (code != "0") return;
    const auto& own = userOrcharInfo_ ? userOrcharInfo_ : TSRSquareDataManager::shareInstance()->myOrchardInfo();
    whiteWaterLabel_->setHidden(false);
    // The packs that were applied, as sent: the field may show another count by now.
    whiteWaterLabel_->setText(OrchardRules::fertiliseGrowthText(manureType, manureNumber,
                                                                own ? own->spreadManureGrowth : std::nullopt,
                                                                own ? own->commonManureGrowth : std::nullopt));
    if (fertisNumberLabel_) fertisNumberLabel_->setText("x" + (own ? own->userSupperManureNumber.value_or("") : ""));
    // The choice still open beside shows the packs held too.
    if (superCountLabel_) superCountLabel_->setText("x" + (own ? own->userSupperManureNumber.value_or("") : ""));
    loadData();
}

void ParkViewController::spreadManureFailed() { showShortMessage(OrchardRules::kNetworkFailure); }

// The orders --------------------------------------------------------------------------------------

bool ParkViewController::placePick() {
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<ParkViewController>(weak.lock())) self->placePick();
    };
    if (!mayPlace(OrchardOrders::pickKind(), again)) return false;
    return bool(OrchardOrders::pick({this, tellPickElsewhere}));
}

bool ParkViewController::placeFertilise(const std::string& manureType, const std::string& manureNumber) {
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak, manureType, manureNumber] {
        if (auto self = std::dynamic_pointer_cast<ParkViewController>(weak.lock())) {
            self->placeFertilise(manureType, manureNumber);
        }
    };
    if (!mayPlace(OrchardOrders::fertiliseKind(), again)) return false;
    fertiliseType_ = manureType;
    fertiliseNumber_ = manureNumber;
    return bool(OrchardOrders::fertilise(manureType, manureNumber, {this, tellFertilisingElsewhere}));
}

void ParkViewController::orderSettled(UnsettledOrder& order) {
    const std::string& kind = order.course().kind;
    const State state = order.state();
    if (kind == OrchardOrders::kPick) {
        if (state == State::Answered || state == State::CarriedOut) pickingFruitWithResultBody(learntAnswer(order));
        else pickingFruitFailed();
    } else if (kind == OrchardOrders::kFertilise) {
        if (state == State::Answered || state == State::CarriedOut) {
            spreadManureWithResultBody(learntAnswer(order), fertiliseType_, fertiliseNumber_);
        } else {
            spreadManureFailed();
        }
    } else if (kind == OrchardOrders::kShake) {
        if (state == State::Answered) shakeWishBottleWithResultBodyWithWishBottleElement(order.body(), shakenBottle());
        else shakeWishBottleFailed();
    }
}

void ParkViewController::shakeWishBottleWithResultBodyWithWishBottleElement(
    const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) {
    const std::string code = replyCode(body).value_or("");
    if (code != "0" || !element) {
        showShortMessage(OrchardRules::shakeFailureMessage(code));
        return;
    }
    createAlertbg(kDialogPicture);
    bottleWave();
    addToPanel({waveBottleImageView_, userNickNameLabel_, callBackButton_, throwOutButton_});
    userNickNameLabel_->setText(element->userNickName.value_or(""));
    wishBottleElement_ = element;
    if (element->contentType == std::optional<std::string>("1")) {
        messageLabel_->setText(element->wishContent.value_or(""));
        addToPanel({messageLabel_});
    } else {
        addToPanel({receiveingRecordButton_});
    }
}

void ParkViewController::shakeWishBottleFailed() { showShortMessage(OrchardRules::kNetworkFailure); }

void ParkViewController::callBackEvent() { answerBottleOwner(wishBottleElement_); }

void ParkViewController::throwOutEvent() { throwBottleAway(wishBottleElement_); }

void ParkViewController::buySupperManureWithResultBody(const nlohmann::json& body) {
    const std::string code = replyCode(body).value_or("");
    showShortMessage(OrchardRules::bookingMessage(code));
    if (code == "0") loadData();
}

void ParkViewController::buySupperManureFailed() { showShortMessage(OrchardRules::kNetworkFailure); }
