/*
 * Draws and runs the popup that swaps fruit for mine tickets. show() hangs the view in a dim
 * backdrop on the key window, and from then on the text field is the one place the amount is kept:
 * typing and the two step buttons both end in updateView(). confirmAction() checks the field,
 * places a recorded order and switches the exchange button off; orderMovedOn() later turns the
 * order's state into a message and either gives the button back or closes the popup. The order can
 * outlast the view, so the same outcomes can also be told by a free function that needs no popup.
 */
#include "wallet/TSRWithdrawMineDepositView.h"

#include "core/CountStep.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/WalletRules.h"
#include "wallet/WalletViews.h"

#include "core/MeReading.h"
#include "core/TSRUIImageTools.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/UsableFruit.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

constexpr double kCardHeight = 222;

// What an exchange came to, said over whatever screen shows once the popup has gone (or after a
// restart); a success has the wallet, if it is still there, load again.
void tellMineExchangeElsewhere(const UnsettledOrder& order,
                               const platform::WeakRef<TSRWithdrawMineDepositDelegate>& wallet) {
    using State = UnsettledOrder::State;
    // The body is read only for an answered order. In the other states the code stays empty, and
    // an empty optional equals neither "0" nor "1".
    const auto code = order.state() == State::Answered ? replyCode(order.body()) : std::nullopt;
    if (order.state() == State::CarriedOut || code == "0") {
        Prompts::bar("兑换成功", platform::ui::MessageBarStyle::Success);
        // The reference is empty for a kind straight from exchangeKind(), so there only the bar
        // shows; confirmAction() supplies the real delegate.
        if (auto d = wallet.lock()) d->finishWithDrawMineDeposit();
    } else if (code == "1") {
        // From here on only an answer speaks. An order in a state such as Failed or NotFound
        // passes through without a message.
        Prompts::bar("特萨不足");
    } else if (order.state() == State::Answered) {
        Prompts::bar("兑换失败");
    }
}

// The parent view keeps the button, so a caller may drop the returned pointer, as build() does
// with minus and plus.
std::shared_ptr<platform::ui::Button> imageButton(platform::ui::View& parent, const Rect& frame, const char* normal,
                                                  const char* pressed) {
    auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setBackgroundImage(platform::ui::Image::named(normal), platform::ui::ControlState::Normal);
    b->setBackgroundImage(platform::ui::Image::named(pressed), platform::ui::ControlState::Highlighted);
    parent.addSubview(b);
    return b;
}

}  // namespace

// The frame passed in is ignored: the view covers the main screen so that a tap anywhere around
// the card lands on it. build() has to run before the observer is set, because the callback lays
// out a label and a button that are null until then.
TSRWithdrawMineDepositView::TSRWithdrawMineDepositView(const Rect&) : View(platform::ui::Screen::main().bounds()) {
    setBackgroundColor(Color::clear());
    build();
    // The usable fruit the server tells from now on (an exchange not found yet reads it again).
    usableFruitObserver_ = UsableFruit::observe([this](const std::string& count) {
        userUsableTessaroNumber_ = count;
        layoutUsable();
    });
}

// The detail name "amount" is shared with confirmAction(), which places the order under it; the
// reading and judging of the records use the same name, so they must change together.
RecordedOrder::Kind TSRWithdrawMineDepositView::exchangeKind() {
    auto kind = FruitOrder::kind("wallet.mineTickets", "矿券兑换", "兑换", "矿券兑换的兑换记录");
    kind.read = RecordedOrder::readRecords(MeReading::exchangeList, "exchangeList", {"amount", "dateline"});
    kind.judge = RecordedOrder::newRecordWith({{"amount", "amount"}});
    kind.whole = RecordedOrder::wholeRecordList({"amount"});
    // This teller knows no wallet. confirmAction() replaces it on its own copy of the kind with
    // one that holds the delegate.
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellMineExchangeElsewhere(order, {}); };
    return kind;
}

// Runs once, from the constructor. Positions inside the card hang on its width c: on a screen 375
// wide c is 325, so cancel spans 15 to 120 and exchange 205 to 310, each 15 from its edge.
void TSRWithdrawMineDepositView::build() {
    const Rect screen = platform::ui::Screen::main().bounds();
    auto outside = std::make_shared<platform::ui::TapGestureRecognizer>();
    outside->addTarget(this, &TSRWithdrawMineDepositView::removeSelf);
    // The recogniser sits on the whole view, card included, so gestureRecognizerShouldBegin() is
    // needed to keep a tap on the card from closing the popup.
    outside->setDelegate(this);
    addGestureRecognizer(outside);

    const double c = screen.width() - 50;
    // The card sits 32 above the middle. With a screen 667 high, (667 - 64) / 2 - 111 puts its top
    // at 190.5 and its bottom at 412.5.
    fieldBg_ = std::make_shared<platform::ui::View>(
        Rect(25, (screen.height() - 44 - 20) / 2 - kCardHeight / 2, c, kCardHeight));
    fieldBg_->setBackgroundColor(WalletViews::pageGrey());
    fieldBg_->layer()->setCornerRadius(4);
    fieldBg_->setClipsToBounds(true);
    fieldBg_->setAccessibilityIdentifier("exchangeCard");
    addSubview(fieldBg_);
    auto inside = std::make_shared<platform::ui::TapGestureRecognizer>();
    inside->addTarget(this, &TSRWithdrawMineDepositView::removeInputState);
    fieldBg_->addGestureRecognizer(inside);

    auto& card = *fieldBg_;
    WalletViews::label(card, Rect(0, 10, c, 20), "兑换矿券", 18, WalletViews::nearBlack(),
                       platform::ui::TextAlignment::Center);
    WalletViews::label(card, Rect(15, 49, c - 30, 14), "说明：特萨罗矿券比例为1:1单向兑换", 12, WalletViews::hintGrey());
    // The width of 0 is a placeholder; layoutUsable() measures the text and sets the real one.
    userUsableTessaroNumberLabel_ = WalletViews::label(card, Rect(15, 72, 0, 18), "", 14, WalletViews::nearBlack());
    rechargeBtn_ = WalletViews::button(card, Rect(15, 72, 45, 18), "去充值", 14, WalletViews::orange(), Color::clear());
    rechargeBtn_->addTarget(this, &TSRWithdrawMineDepositView::rechargeAction, ControlEvent::TouchUpInside);
    // Only possible now that both the label and the recharge button exist, since it moves the two
    // together.
    layoutUsable();

    auto minus = imageButton(card, Rect(15, 102, 29, 29), "wallet_btn_subtract_nor-", "wallet_btn_subtract_pre");
    minus->setAccessibilityIdentifier("minusButton");
    minus->addTarget(this, &TSRWithdrawMineDepositView::minusAction, ControlEvent::TouchUpInside);
    numTextField_ = std::make_shared<platform::ui::TextField>(Rect(48, 102, 92, 29));
    numTextField_->setBackgroundColor(Color::white());
    numTextField_->setFont(platform::ui::Font::systemFont(14));
    numTextField_->setTextColor(WalletViews::nearBlack());
    numTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    numTextField_->setPlaceholder("请输入数量");
    numTextField_->setPlaceholderColor(WalletViews::hintGrey());
    // The class overrides none of the text field delegate's methods, so what is typed is not
    // filtered here; checkExchange() judges it on confirmation.
    numTextField_->setDelegate(this);
    numTextField_->setAccessibilityIdentifier("numTextField");
    numTextField_->addTarget(this, &TSRWithdrawMineDepositView::textChangeAction, ControlEvent::EditingChanged);
    card.addSubview(numTextField_);
    auto plus = imageButton(card, Rect(144, 102, 29, 29), "wallet_btn_add_nor-", "wallet_btn_add_pre");
    plus->setAccessibilityIdentifier("plusButton");
    plus->addTarget(this, &TSRWithdrawMineDepositView::plusAction, ControlEvent::TouchUpInside);

    tessaroNumLabel_ = WalletViews::label(card, Rect(15, 142, c - 30, 20), "", 16);
    tessaroNumLabel_->setAccessibilityIdentifier("tessaroNumLabel");
    // The field is still empty, so this first call writes the payment line with a count of 0.
    updateView();

    auto outlined = [&](const Rect& frame, const char* title, const Color& titleColor, const Color& fill) {
        auto b = WalletViews::button(card, frame, title, 15, titleColor, fill);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(WalletViews::orange());
        b->layer()->setCornerRadius(4);
        return b;
    };
    outlined(Rect(15, 174, 105, 35), "取消", WalletViews::orange(), Color::clear())
        ->addTarget(this, &TSRWithdrawMineDepositView::removeSelf, ControlEvent::TouchUpInside);
    // Kept in a member, unlike cancel, because its touches are switched off and on as an order
    // moves.
    exchangeBtn_ = outlined(Rect(c - 120, 174, 105, 35), "兑换", Color::white(), WalletViews::orange());
    exchangeBtn_->addTarget(this, &TSRWithdrawMineDepositView::confirmAction, ControlEvent::TouchUpInside);
}

// Called again whenever the count may have changed. An absent count reads as "0" here, while an
// empty one is turned into "0" by show().
void TSRWithdrawMineDepositView::layoutUsable() {
    const std::string text = "可用特萨：" + userUsableTessaroNumber_.value_or("0") + "个";
    userUsableTessaroNumberLabel_->setText(text);
    // The recharge button follows the text directly: a measured width of 110 puts it at 15 + 110 =
    // 125.
    const double w =
        platform::ui::measureText(text, userUsableTessaroNumberLabel_->font(), platform::ui::Size{172, 18}).width;
    userUsableTessaroNumberLabel_->setFrame(Rect(15, 72, w, 18));
    rechargeBtn_->setFrame(Rect(15 + w, 72, 45, 18));
}

void TSRWithdrawMineDepositView::show() {
    auto* window = platform::ui::Application::shared().keyWindow();
    // Without a key window nothing is attached, and the popup lives only as long as its caller
    // holds it.
    if (!window) return;
    auto dim = std::make_shared<platform::ui::ImageView>(window->bounds());
    dim->setImage(TSRUIImageTools::backgroundAlphaChangeImageWithSize(window->bounds().size, 0.4));
    // The popup is a child of the backdrop, so the backdrop has to accept touches for the card's
    // controls to get them.
    dim->setUserInteractionEnabled(true);
    dim->setAccessibilityIdentifier("exchangeBackdrop");
    window->addSubview(dim);
    // shared_from_this() needs a shared_ptr that already owns the view, which is why attaching
    // happens here and not in the constructor.
    dim->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    dimView_ = dim;
    updateView();
    // The setter only stores the count, so the label made in build() is brought up to date here.
    if (userUsableTessaroNumber_.value_or("").empty()) userUsableTessaroNumber_ = "0";
    layoutUsable();
}

void TSRWithdrawMineDepositView::updateView() {
    // Runs on every key: the amount's length is the field's own, so a long amount costs its copy
    // and nothing more.
    std::string amount = numTextField_->text();
    std::size_t amountLength = numTextField_->textLength();
    // Text whose integer value is not above zero is shown as 0, and the length must then change
    // with it to 1. Other text is shown as typed: "007" stays "007" in this line, although 7 is
    // what gets sent.
    if (amount.empty() || platform::text::integerValue(amount) <= 0) {
        amount = "0";
        amountLength = 1;
    }
    platform::ui::TextAttributes plain;
    plain.foreground = WalletViews::nearBlack();
    plain.font = platform::ui::Font::systemFont(16);
    platform::ui::TextAttributes count = plain;
    count.foreground = WalletViews::orange();
    // "应付：" and "个特萨" in the plain colour, the count between them in orange.
    tessaroNumLabel_->setAttributedText(platform::ui::AttributedString::joining(
        {{"应付：", plain}, {amount, count, amountLength}, {"个特萨", plain}}));
}

void TSRWithdrawMineDepositView::textChangeAction() { updateView(); }

void TSRWithdrawMineDepositView::minusAction() {
    // No value back leaves the field's text as it was; the payment line is redrawn either way.
    if (const auto value = steppedCount(numTextField_->text(), -1, 0)) {
        numTextField_->setText(std::to_string(*value));
    }
    updateView();
}

void TSRWithdrawMineDepositView::plusAction() {
    if (const auto value = steppedCount(numTextField_->text(), +1, 0)) {
        numTextField_->setText(std::to_string(*value));
    }
    updateView();
}

void TSRWithdrawMineDepositView::removeInputState() { endEditing(true); }

// The delegate hears first and the popup closes after, also when there is no delegate. An order
// still out goes on and is told elsewhere.
void TSRWithdrawMineDepositView::rechargeAction() {
    if (auto d = delegate_.lock()) d->toRechareVC();
    removeSelf();
}

void TSRWithdrawMineDepositView::confirmAction() {
    // An exchange (or another fruit order) whose outcome is not known yet: nothing more goes out.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Holds the popup weakly, so a retry kept by someone else neither keeps a closed popup alive
    // nor touches a destroyed one.
    const auto again = [weak] {
        if (auto self = std::static_pointer_cast<TSRWithdrawMineDepositView>(weak.lock())) self->confirmAction();
    };
    if (!RecordedOrder::mayGo(exchangeKind(), this, again)) return;
    // Uses the newest count the observer stored. With 10 usable, a field of "12" is refused and no
    // order is placed.
    const auto check = WalletRules::checkExchange(numTextField_->text(), userUsableTessaroNumber_);
    if (!check.amount) {
        Prompts::bar(check.message);
        return;
    }
    auto kind = exchangeKind();
    // The delegate is captured by value because this may run after the popup, and its delegate_
    // member, are gone.
    kind.tellElsewhere = [wallet = delegate_](const UnsettledOrder& order, const nlohmann::json&) {
        tellMineExchangeElsewhere(order, wallet);
    };
    // The number checked is the number sent ("007" goes as "7").
    const std::string amount = std::to_string(*check.amount);
    auto send = [amount](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the exchange is settled whether or not the popup is still there.
        auto request = std::make_shared<TSRMeHttpRequest>();
        // The order is attached before the request goes out, so that the reply has an order to
        // report to.
        request->carry(order);
        request->exchangeMineTicketWithAmount(amount);
    };
    // The button is switched off only once an order is placed; after a refusal here orderMovedOn()
    // might never come to switch it on again.
    if (!RecordedOrder::place(kind, {{"amount", amount}}, this, std::move(send))) return;
    exchangeBtn_->setUserInteractionEnabled(false);
}

void TSRWithdrawMineDepositView::removeSelf() {
    endEditing(true);
    // Kept while it goes: dropping the backdrop may end this popup.
    auto keep = std::static_pointer_cast<View>(shared_from_this());
    if (auto dim = dimView_.lock()) dim->removeFromSuperview();
    // With the reference cleared, a second call finds no backdrop and only ends editing.
    dimView_.reset();
}

bool TSRWithdrawMineDepositView::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) {
    // The card is a direct child, so its frame and the tap share this view's coordinates. With the
    // card at 25 to 350 by 190.5 to 412.5, a tap at (100, 250) is refused.
    if (fieldBg_->frame().contains(recognizer.locationInView(this))) return false;
    endEditing(true);
    return true;
}

// Names the two reply methods this class overrides; keep the list in step with them.
bool TSRWithdrawMineDepositView::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::ExchangeMineTicketWithResultBody || m == M::ExchangeMineTicketFailed;
}

void TSRWithdrawMineDepositView::exchangeMineTicketWithResultBody(const nlohmann::json& body) {
    // Comes first so that each result that leaves the popup open also leaves the button usable. A
    // body without a code ends as a plain failure below.
    exchangeBtn_->setUserInteractionEnabled(true);
    const auto code = replyCode(body);
    if (code == "0") {
        exchanged();
    } else if (code == "1") {
        Prompts::bar("特萨不足");
    } else {
        Prompts::bar("兑换失败");
    }
}

// Shows no message itself; it only lets the user press again.
void TSRWithdrawMineDepositView::exchangeMineTicketFailed() { exchangeBtn_->setUserInteractionEnabled(true); }

void TSRWithdrawMineDepositView::exchanged() {
    Prompts::bar("兑换成功", platform::ui::MessageBarStyle::Success);
    // The wallet is told before the popup closes. removeSelf() may drop the last owner, so nothing
    // that uses members should follow it.
    if (auto d = delegate_.lock()) d->finishWithDrawMineDeposit();
    removeSelf();
}

bool TSRWithdrawMineDepositView::showsOrder(const UnsettledOrder&) const { return window() != nullptr; }

void TSRWithdrawMineDepositView::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    // Nothing is known yet, so the button stays off.
    case State::Sending: return;
    case State::Answered: exchangeMineTicketWithResultBody(order.body()); return;
    case State::Failed: exchangeMineTicketFailed(); return;
    case State::Checking:
        // Touches are let through although the outcome is open: a new press then stops at mayGo()
        // in confirmAction() instead of being ignored.
        exchangeBtn_->setUserInteractionEnabled(true);
        UnsettledOrders::sayBeingChecked();
        return;
    case State::CarriedOut: exchanged(); return;
    // Said in the order's own words (UnsettledOrder); the usable fruit is read again.
    case State::NotFound:
    case State::NotKnown: exchangeBtn_->setUserInteractionEnabled(true); return;
    }
}
