/*
 * Sends a VIP gift as a recorded order and turns its outcome into words for the giver. initUI
 * draws the receiver once, from values set before the view loads. exchangeClicked asks whether an
 * order may go, copies what the request needs into a closure and places it under the rules of
 * giftKind. The outcome comes back through orderMovedOn, which passes an answer or a failure to
 * the two buyVIPService handlers, or is told by tellGiftElsewhere. Both routes share refusalText
 * but each holds its own success words, so a change to those belongs in both.
 */
#include "wallet/TSRExchangeConfirmViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/PaymentOrder.h"
#include "wallet/VipLevels.h"
#include "wallet/WalletViews.h"

#include "core/MeReading.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/UsableFruit.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

constexpr const char* kConfirmPageName = "TSREcchangeConfirmViewController";

// What a gift came to, said over whatever screen shows once the confirmation has gone.
void tellGiftElsewhere(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    const bool answered = order.state() == State::Answered;
    // The body is read for an answered order alone; -1 merely fills the code for the other states,
    // which are told apart by state below. States such as Checking or NotFound match no branch and
    // show nothing here.
    const int code = answered ? replyCodeValue(order.body()) : -1;
    if (order.state() == State::CarriedOut || (answered && code == 0)) {
        Prompts::bar("恭喜", "为此用户开通会员成功", platform::ui::MessageBarStyle::Success);
    } else if (answered) {
        Prompts::alert(TSRExchangeConfirmViewController::refusalText(code));
    } else if (order.state() == State::Failed) {
        Prompts::bar("兑换失败");
    }
    // Counted once there is an answer, whether a success or a refusal, as
    // buyVIPServiceWithResultBody does on the screen.
    if (answered) platform::services::AnalyticsClient::shared().event("tsr_me_exchangeVIPSercice");
}

// The VIP term a profile gives: its level and its end, each whole; nullopt when it gives neither
// whole (no reading).
std::optional<nlohmann::json> vipTermIn(const nlohmann::json& profile) {
    const auto level = UsableFruit::countIn(profile, "userVIPState");
    const auto until = UsableFruit::countIn(profile, "userVIPExpireDate");
    if (!level || !until) return std::nullopt;
    return nlohmann::json{{"level", *level}, {"until", *until}};
}

// The judge reads both numbers with get<long long>, so a term that lacks one, or holds it as text
// or as a fraction, must be turned away first.
bool wholeTerm(const nlohmann::json& term) {
    const auto number = [&](const char* key) {
        const auto* v = platform::json::find(term, key);
        return v && v->is_number_integer();
    };
    return number("level") && number("until");
}

}  // namespace

// Starts from the common fruit order and fills in how a gift is checked: read fetches the
// receiver's term, judge compares the term before with the term after, and whole tells whether a
// record holds enough for that.
RecordedOrder::Kind TSRExchangeConfirmViewController::giftKind() {
    auto kind = FruitOrder::kind("wallet.vipGift", "VIP赠送", "兑换", "对方名片上的VIP标识");
    kind.read = [](const std::string& member, const nlohmann::json& details, RecordedOrder::Done done) {
        MeReading::profile(member, platform::json::text(details, "target").value_or(""),
                           [done = std::move(done)](std::optional<nlohmann::json> profile) {
                               done(profile ? vipTermIn(*profile) : std::nullopt);
                           });
    };
    // A gift carried out moves the receiver's term on (a later end, or a higher level).
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after, const nlohmann::json&,
                    nlohmann::json&) {
        // One rise is enough. Level 1 until 1000 becoming level 1 until 2000 counts as carried
        // out, and so does level 2 until 1000; the same two numbers again mean not carried out.
        const bool moved = after["until"].get<long long>() > before["until"].get<long long>() ||
                           after["level"].get<long long>() > before["level"].get<long long>();
        return moved ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
    };
    // Without the target there would be no profile to read, and without the term before there
    // would be nothing to compare with.
    kind.whole = [](const RecordedOrder::Reading& before, const nlohmann::json& details) {
        return wholeTerm(before) && platform::json::text(details, "target").has_value();
    };
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellGiftElsewhere(order); };
    return kind;
}

// Code 0 is success and has no case here: both callers test for it first, as it would otherwise
// fall to the default and read as a failure.
std::string TSRExchangeConfirmViewController::refusalText(int resultCode) {
    switch (resultCode) {
    case 1: return "特萨数不足,请充值";
    case 2: return "包年会员不能开通低级别的会员";
    case 3: return "半年会员不能开通低级别的会员";
    case 4: return "季度会员不能开通低级别的会员";
    case 5: return "特萨不能给自己兑换会员";
    case 6: return "支付宝支付返回状态不正常,兑换失败";
    case 7: return "金币余额不足,兑换失败";
    case 10: return "您不是代理商，不能给用户赠送十年VIP";
    default: return "兑换失败";
    }
}

std::string TSRExchangeConfirmViewController::amountFor(const std::string& currentPayType,
                                                        const std::string& tessaroNum) {
    // Pay type "1" with a price of "300" sends "300" untouched; pay type "3" sends the result of
    // VipLevels::goldCoins for "300", written as text.
    if (currentPayType == "3") return std::to_string(VipLevels::goldCoins(tessaroNum));
    return tessaroNum;
}

void TSRExchangeConfirmViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("核对信息");
    // The view is filled from userElement_ this once. A user set after the view has loaded would
    // be the target of the gift without being the one drawn.
    initUI();
}

void TSRExchangeConfirmViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // The begin and end calls must carry the same page name to pair up, hence the shared constant.
    platform::services::AnalyticsClient::shared().beginPage(kConfirmPageName);
}

void TSRExchangeConfirmViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kConfirmPageName);
}

void TSRExchangeConfirmViewController::initUI() {
    auto& v = *view();
    const double w = v.bounds().width();
    // Without a user an empty element stands in, so the value_or calls below give blank labels.
    // The conditional yields a temporary, which the const reference keeps alive until initUI ends.
    const auto& user = userElement_ ? *userElement_ : TSRUserElement();
    const Color separator = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);

    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 70, 70));
    headImage_->layer()->setCornerRadius(4);
    headImage_->setClipsToBounds(true);
    RemoteImageShowing::showInImageView(*headImage_, user.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    v.addSubview(headImage_);
    const std::string nick = user.userNickName.value_or("");
    // The nickname is measured within two thirds of the width, so that a long one leaves room for
    // the id, which starts where this label ends.
    const double nickWidth =
        platform::ui::measureText(nick, platform::ui::Font::systemFont(17), platform::ui::Size{w * 2 / 3, 25}).width;
    titleLabel_ = WalletViews::label(v, Rect(95, 20, nickWidth + 5, 25), nick, 17);
    titleLabel_->setNumberOfLines(1);
    WalletViews::label(v, Rect(titleLabel_->frame().maxX(), 20, 100, 25), "(" + user.userId.value_or("") + ")", 17,
                       WalletViews::orange());
    auto signCaption = WalletViews::label(v, Rect(95, 55, 70, 20), "个性签名:", 13, WalletViews::softGrey());
    signLabel_ = WalletViews::label(v, Rect(signCaption->frame().maxX(), 55, 150, 20), user.userSignature.value_or(""),
                                    13, WalletViews::softGrey());
    WalletViews::line(v, Rect(0, 99, w, 1), separator);
    // Two marked lines: the real name and the contact number.
    const std::pair<const char*, std::string> lines[] = {{"真实姓名:", user.userRealName.value_or("")},
                                                         {"联系方式:", user.mobileNumber.value_or("")}};
    // The lines start at 110 and 160. The buttons below sit at a fixed 230, so a third line,
    // starting at 210, would run into them.
    double y = 110;
    for (const auto& [caption, value] : lines) {
        WalletViews::line(v, Rect(20, y, 2, 30), WalletViews::orange());
        auto label = WalletViews::label(v, Rect(30, y + 5, 80, 25), caption, 17);
        WalletViews::label(v, Rect(label->frame().maxX(), y + 5, w / 2, 25), value, 17);
        WalletViews::line(v, Rect(0, y + 39, w, 1), separator);
        y += 50;
    }
    // Leaves 20 at each edge and 20 between: at a width of 320 each button is 130 wide, at 20 to
    // 150 and 170 to 300.
    const double buttonWidth = (w - 60) / 2;
    auto again = WalletViews::button(v, Rect(20, 230, buttonWidth, 40), "重新输入", 17, Color::black(),
                                     Color::grey(0.85));
    auto confirm = WalletViews::button(v, Rect(w / 2 + 10, 230, buttonWidth, 40), "确认兑换", 17, Color::white(),
                                       WalletViews::orange());
    for (const auto& b : {again, confirm}) b->layer()->setCornerRadius(3);
    again->addTarget(this, &TSRExchangeConfirmViewController::cancelClicked, ControlEvent::TouchUpInside);
    confirm->addTarget(this, &TSRExchangeConfirmViewController::exchangeClicked, ControlEvent::TouchUpInside);
}

void TSRExchangeConfirmViewController::cancelClicked() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRExchangeConfirmViewController::exchangeClicked() {
    // A gift (or another fruit order) whose outcome is not known yet: nothing more goes out.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Holds the screen weakly, so a retry neither keeps a closed screen alive nor calls into one.
    // It enters exchangeClicked from the top, so mayGo is asked again.
    const auto again = [weak] {
        if (auto self = std::static_pointer_cast<TSRExchangeConfirmViewController>(weak.lock())) self->exchangeClicked();
    };
    if (!RecordedOrder::mayGo(giftKind(), this, again)) return;
    // The fruit price stays as it was given, so every confirmation sends the same amount.
    const std::string amount = amountFor(currentPayType_, tessaroNum_);
    const std::string target = userElement_ ? userElement_->userId.value_or("") : std::string();
    // The captures are copies made at this press, so sending needs nothing from the screen. The
    // trade number is also made here, once per closure: a further press that gets this far makes a
    // new one.
    auto send = [userId = TSRSystemInfoTool::getUserId(), target, level = vipState_, payType = currentPayType_,
                 buyer = wallet::generateTradeNO(), amount](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the gift is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRMeHttpRequest>();
        // The order is attached before the request goes out. The screen is not made the delegate
        // of this request; it learns the outcome through orderMovedOn.
        request->carry(order);
        request->buyVIPServiceWithUserId(userId, target, level, payType, buyer, amount, "");
    };
    // The loading sign goes up only for an order that was placed; after a refusal there would be
    // no outcome to take it down.
    if (!RecordedOrder::place(giftKind(), {{"target", target}}, this, std::move(send))) return;
    showLoadingHUDInView(*view(), "正在兑换会员");
}

bool TSRExchangeConfirmViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Maps each state of the order to what the screen shows. Sending changes nothing, so the loading
// sign stays up while the request is out.
void TSRExchangeConfirmViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered: buyVIPServiceWithResultBody(order.body()); return;
    case State::Failed: buyVIPServiceFailed(); return;
    case State::Checking:
        // The answer is not coming by the usual way, so the loading sign gives way to the notice
        // instead of waiting for the check.
        removeHUD();
        UnsettledOrders::sayBeingChecked();
        return;
    case State::CarriedOut: gifted(); return;
    // Said in the order's own words (UnsettledOrder): the screen stays, to confirm again.
    case State::NotFound:
    case State::NotKnown: removeHUD(); return;
    }
}

bool TSRExchangeConfirmViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed;
}

void TSRExchangeConfirmViewController::buyVIPServiceWithResultBody(const nlohmann::json& body) {
    // The loading sign stays for 0.8 seconds more, so a quick answer does not make it flash. It is
    // scheduled ahead of the branches and so covers success and refusal alike.
    WalletViews::afterDelay<TSRExchangeConfirmViewController>(*this, 0.8, [](auto& me) { me.removeHUD(); });
    const int code = replyCodeValue(body);
    if (code == 0) {
        gifted();
    } else {
        Prompts::alert(refusalText(code));
    }
    platform::services::AnalyticsClient::shared().event("tsr_me_exchangeVIPSercice");
}

// Reached from an answer with code 0 and from a check that found the gift carried out, so both end
// with the same words and the same step back.
void TSRExchangeConfirmViewController::gifted() {
    Prompts::bar("恭喜", "为此用户开通会员成功", platform::ui::MessageBarStyle::Success);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRExchangeConfirmViewController::buyVIPServiceFailed() {
    // The failure is shown 3 seconds after it is reported, through loadDataFaild; the screen is
    // not popped, so the giver can press again.
    WalletViews::afterDelay<TSRExchangeConfirmViewController>(*this, 3.0, [](auto& me) { me.loadDataFaild(); });
}

void TSRExchangeConfirmViewController::loadDataFaild() { showOperationResultHUDInView(*view(), "兑换失败", false, 1.5); }
