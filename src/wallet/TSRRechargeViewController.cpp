/*
 * Offers two separate ways to recharge: buying fruit through the payment app and redeeming a card
 * number. The first goes from buyClicked through the quantity alert to loginAlipay, which checks
 * the figures and starts a payment that the server books. The second goes from rechargeClicked
 * into RecordedOrder, with cardKind supplying the rules for checking a card whose outcome is
 * unclear. The order's progress comes back through orderMovedOn, and tellCard finds the words for
 * it, on this screen or elsewhere.
 */
#include "wallet/TSRRechargeViewController.h"

#include "core/CountStep.h"
#include "core/MeReading.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "orchard/service/FruitOrder.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentOrder.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/WalletViews.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

void TSRRechargeViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("充值");
    meRechargeRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRechargeRequest_->setDelegate(this);
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->setDelegate(this);
    swipe->addTarget(this, &TSRRechargeViewController::backAction);
    view()->addGestureRecognizer(swipe);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Lets the touch through to the buttons and the text field, while the same tap closes the
    // keyboard.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, &TSRRechargeViewController::tapAction);
    view()->addGestureRecognizer(tap);
    initUI();
}

void TSRRechargeViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    meRechargeRequest_->setDelegate(this);
}

void TSRRechargeViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // A card on its way is not affected, as rechargeClicked sends it with a request of its own.
    meRechargeRequest_->setDelegate(nullptr);
}

void TSRRechargeViewController::initUI() {
    auto& v = *view();
    const double w = v.bounds().width();
    const Color line = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 20, 20));
    icon->setImage(platform::ui::Image::named("me_guolan"));
    v.addSubview(icon);
    WalletViews::label(v, Rect(icon->frame().maxX() + 5, 15, w / 3, 25), "购买特萨罗", 17);
    auto arrow = std::make_shared<platform::ui::ImageView>(Rect(w - 50, 20, 7, 12));
    arrow->setImage(platform::ui::Image::named("me_clicked"));
    v.addSubview(arrow);
    // A clear button over the whole row, added after the icon, label and arrow so that it lies
    // above them and takes taps anywhere in the 45 points.
    auto row = WalletViews::button(v, Rect(0, 0, w, 45), "", 17, Color::clear(), Color::clear());
    row->setAccessibilityIdentifier("buyRowButton");
    row->addTarget(this, &TSRRechargeViewController::buyClicked, ControlEvent::TouchUpInside);
    WalletViews::line(v, Rect(10, 44, w - 20, 1), line);
    WalletViews::label(v, Rect(20, 60, 100, 25), "充值卡充值:", 17);
    WalletViews::line(v, Rect(10, 89, w - 20, 1), line);
    rechargeNum_ = TSRUITextField::initWithFrame(Rect(10, 105, w - 20, 30), std::string(), std::string());
    rechargeNum_->setPlaceholder("请输入您的充值卡号");
    rechargeNum_->setAccessibilityIdentifier("rechargeNum");
    v.addSubview(rechargeNum_);
    // Placed from the field's bottom edge: 105 + 30 + 20 puts its top at 155.
    auto recharge = WalletViews::button(v, Rect(10, rechargeNum_->frame().maxY() + 20, w - 20, 40), "充值", 17,
                                        Color::white(), WalletViews::orange());
    recharge->layer()->setCornerRadius(3);
    recharge->setAccessibilityIdentifier("rechargeButton");
    recharge->addTarget(this, &TSRRechargeViewController::rechargeClicked, ControlEvent::TouchUpInside);
}

void TSRRechargeViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRRechargeViewController::tapAction() { view()->endEditing(true); }

// Buying fruit ------------------------------------------------------------------------------------

void TSRRechargeViewController::buyClicked() {
    alert_ = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    // The screen owns the alert and the alert owns these blocks, so a strong pointer in them would
    // keep both alive for good.
    std::weak_ptr<TSRRechargeViewController> weak =
        std::static_pointer_cast<TSRRechargeViewController>(shared_from_this());
    alert_->stepper()->setSubtractBlock([weak] {
        if (auto me = weak.lock()) me->stepQuantity(-1);
    });
    alert_->stepper()->setAddBlock([weak] {
        if (auto me = weak.lock()) me->stepQuantity(+1);
    });
    alert_->setRightBlock([weak] {
        auto me = weak.lock();
        // The alert is read through the member, so both the screen and its alert have to be there
        // still.
        if (!me || !me->alert_) return;
        // A quantity of 0 stops here with a hint, and no order is made.
        if (platform::text::intValue(me->alert_->qualityTF()->text()) < 1) {
            Prompts::bar("请填写购买数量");
            return;
        }
        // Hands over both texts as they stand in the alert. The quantity is an editable field, so
        // loginAlipay has the pair checked before it uses them.
        me->loginAlipay(me->alert_->moneyLabel()->text(), me->alert_->qualityTF()->text());
    });
    alert_->show();
}

void TSRRechargeViewController::stepQuantity(int by) {
    if (!alert_) return;
    // Without a result the step is not possible, and quantity and amount both stay as they were.
    const auto q = steppedCount(alert_->qualityTF()->text(), by, 0);
    if (!q) return;
    // Quantity and amount are written from the same number, so that after a step the two agree.
    alert_->qualityTF()->setText(std::to_string(*q));
    alert_->moneyLabel()->setText(wallet::fruitAmountText(*q));
}

void TSRRechargeViewController::loginAlipay(const std::string& amount, const std::string& tessaroNum) {
    // From here on only the checked quantity is used; the amount text serves the check alone and
    // does not go into the order.
    const auto quantity = wallet::checkedFruitQuantity(amount, tessaroNum);
    if (!quantity) {
        Prompts::bar("请填写正确的购买数量");
        return;
    }
    // The notification address names the order, so its trade number comes first.
    const std::string tradeNO = wallet::generateTradeNO();
    auto notify = wallet::rechargeNotifyUrl(TSRSystemInfoTool::getUserId(), *quantity, tradeNO);
    // The server books this purchase from the notification, so without an address a paid order
    // could not be booked. It stops before any payment starts.
    if (!notify) {
        Prompts::alert("订单信息有误，暂时无法支付");
        return;
    }
    wallet::startPurchaseInBackground(
        wallet::fruitOrder(*quantity, std::move(notify), tradeNO),
        [q = *quantity](const wallet::PaymentOrder& order) {
            // The quantity is captured by value, because the callback may run after this method
            // has returned.
            wallet::recordFruitPurchase(order, q, wallet::FruitBooking::ByServer);
        },
        // The server books this purchase when the payment service notifies it.
        nullptr);
}

// Recharge cards ----------------------------------------------------------------------------------

namespace {

// What a card came to, said over whatever screen shows once the screen has gone: its reply's words,
// or a failure's.
void tellCard(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // A card found to be redeemed by the later check is told like a successful reply, with a body
    // made up for it holding code 0.
    const bool carried = order.state() == State::CarriedOut;
    // A failure that brought a body is told in the body's own words; one without a body gets the
    // general failure text in the branch below. States not named here say nothing, so the caller
    // has to cover those that need words.
    if (order.state() == State::Answered || carried || (order.state() == State::Failed && !order.body().is_null())) {
        wallet::tellRechargeReply(carried ? nlohmann::json{{"resultCode", "0"}} : order.body());
    } else if (order.state() == State::Failed) {
        wallet::tellRechargeFailed();
    }
}

}  // namespace

// Sets the rules by which a recorded card order is checked when its reply did not settle it: read
// redeems the card again, judge turns the code it gets into a verdict, and whole tells whether the
// record holds enough to do so. rechargeClicked uses the same kind for asking and for placing.
RecordedOrder::Kind TSRRechargeViewController::cardKind() {
    auto kind = FruitOrder::kind("wallet.rechargeCard", "充值卡充值", "充值");
    // Nothing can be read of a card without redeeming it: the check redeems it again, which the
    // server does at most once.
    kind.readsFirst = false;
    kind.read = [](const std::string& member, const nlohmann::json& details, RecordedOrder::Done done) {
        MeReading::rechargeCard(member, platform::json::text(details, "card").value_or(""),
                                [done = std::move(done)](std::optional<nlohmann::json> body) {
                                    const auto code = body ? replyCode(*body) : std::nullopt;
                                    // No reply, or a reply without a code, is passed on as no
                                    // reading, so that judge does not take silence for a refusal.
                                    if (!code) return done(std::nullopt);
                                    done(nlohmann::json{{"code", *code}});
                                });
    };
    kind.judge = [](const RecordedOrder::Reading&, const RecordedOrder::Reading& after, const nlohmann::json&,
                    nlohmann::json& learnt) {
        const std::string code = platform::json::text(after, "code").value_or("");
        // Filled in for every verdict, under the same key that tellCard uses for its own body.
        learnt = {{"resultCode", code}};
        // Redeemed now: the first never was. Used: by the first, or before it (not known). Any other
        // answer is a refusal that the first met too.
        if (code == "0") return UnsettledOrder::Verdict::CarriedOut;
        // If the first attempt did redeem the card but its reply was lost, the second one gets
        // "2". So does a card used up long before, which is why this counts as neither success nor
        // refusal.
        if (code == "2") return UnsettledOrder::Verdict::NotKnown;
        return UnsettledOrder::Verdict::Refused;
    };
    kind.whole = [](const RecordedOrder::Reading&, const nlohmann::json& details) {
        // The number is all that read needs from the record, and without it the check has nothing
        // to redeem.
        return platform::json::text(details, "card").has_value();
    };
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellCard(order); };
    return kind;
}

void TSRRechargeViewController::rechargeClicked() {
    // weak_from_this gives the base type here, so the retry casts back to this class, and does
    // nothing once the screen has gone.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<TSRRechargeViewController>(weak.lock())) self->rechargeClicked();
    };
    // When the order may not go now, nothing is placed. The retry runs this method from the top,
    // so it reads the card field afresh and does not reuse the number from the first press.
    if (!RecordedOrder::mayGo(cardKind(), this, again)) return;
    // Sent as typed, with no validation before and no progress shown.
    const std::string card = rechargeNum_->text();
    // The number goes into the order's details under "card", the key that read and whole look for.
    // The member id is taken now, at the press, and the sending block captures no screen.
    RecordedOrder::place(cardKind(), {{"card", card}}, this,
                         [member = TSRSystemInfoTool::getUserId(), card](const std::shared_ptr<UnsettledOrder>& order) {
                             // A request of its own: the card is settled whether or not the screen is still there.
                             auto request = std::make_shared<TSRMeHttpRequest>();
                             // The order is attached before the request is sent, so that the reply
                             // finds the order it has to settle.
                             request->carry(order);
                             request->rechargeWithUserId(member, "1", card, "", "", "", "");
                         });
}

bool TSRRechargeViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::RechargeWithResultBody || m == M::RechargeFailed;
}

void TSRRechargeViewController::rechargeWithResultBody(const nlohmann::json& body) { wallet::tellRechargeReply(body); }

void TSRRechargeViewController::rechargeFailed() { wallet::tellRechargeFailed(); }

// The order itself does not matter, only whether the screen is visible; for a hidden screen,
// cardKind's tellElsewhere has the same words.
bool TSRRechargeViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRRechargeViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    // Said in its own words (UnsettledOrder).
    case State::NotFound:
    case State::NotKnown: return;
    // Answered, carried out and failed orders come here, the three states tellCard has words for.
    default: tellCard(order); return;
    }
}
