/*
 * Takes one withdrawal from the typed amount to a settled outcome. A press on the button passes
 * through submitAction, which checks the amount and places a recorded order; the order's request
 * then runs apart from the form. While the form is visible, progress comes back through
 * orderMovedOn, which hands answers and failures to the request delegate methods and ends
 * successes in applied. Once it is gone, the order's tellElsewhere speaks instead. Both routes
 * read the same result codes, so a change to one belongs in the other too.
 */
#include "wallet/TSRWithdrawDepositeApplyViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/MeReading.h"
#include "wallet/WalletRules.h"
#include "wallet/WalletViews.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Json.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Whether the server took the application ("0").
bool withdrawalTaken(const UnsettledOrder& order) {
    // CarriedOut counts without reading a reply, since the records have already shown the
    // withdrawal. Answered only means that a reply came: one with code "2" still gives false.
    return order.state() == UnsettledOrder::State::CarriedOut ||
           (order.state() == UnsettledOrder::State::Answered && replyCode(order.body()) == "0");
}

// What an application came to, said over whatever screen shows once the form has gone; one the
// server took has the wallet, if it is still there, load again.
void tellWithdrawalElsewhere(const UnsettledOrder& order,
                             const platform::WeakRef<TSRWithdrawDepositeApplyViewControllerDelegate>& wallet) {
    if (withdrawalTaken(order)) {
        Prompts::bar("提交成功", platform::ui::MessageBarStyle::Success);
        // The wallet is held weakly, so a closed one is skipped and only the message remains.
        if (auto d = wallet.lock()) d->finishApplyWithDrawDeposit();
        return;
    }
    // A failure the server cannot have acted on says nothing, as on the form.
    if (order.state() != UnsettledOrder::State::Answered) return;
    // Codes other than "1" and "2" end in the general failure text; "0" was already handled above.
    const auto code = replyCode(order.body());
    if (code == "1") Prompts::bar("提现佣金应为600的整数倍");
    else if (code == "2") Prompts::bar("佣金不够");
    else Prompts::bar("提交失败");
}

}  // namespace

// Describes how a lost answer is settled: the member's withdrawal list is read, and a new record
// whose amount equals the order's amount counts as this application. An order for "1200" is
// therefore not matched by a new record of "600".
RecordedOrder::Kind TSRWithdrawDepositeApplyViewController::withdrawalKind() {
    RecordedOrder::Kind kind;
    kind.kind = "wallet.withdrawal";
    kind.scope = kOrderScope;
    kind.name = "佣金提现";
    kind.again = "提交";
    kind.whereToLook = "佣金提现记录";
    kind.read = RecordedOrder::readRecords(MeReading::depositList, "depositList", {"amount", "dateline"});
    kind.judge = RecordedOrder::newRecordWith({{"amount", "amount"}});
    kind.whole = RecordedOrder::wholeRecordList({"amount"});
    // This default has no wallet to reload, so it only shows the message. submitAction replaces it
    // with one that holds the delegate.
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellWithdrawalElsewhere(order, {}); };
    return kind;
}

void TSRWithdrawDepositeApplyViewController::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("提现");
    userElementOfMyself_ = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    // The three fields exist before the table asks for its rows.
    auto makeField = [this](std::optional<std::string> TSRUserElement::*member, const char* id) {
        auto field = std::make_shared<platform::ui::TextField>(Rect());
        field->setTextColor(Color::rgb(20.0 / 255, 0.082, 20.0 / 255));
        field->setDelegate(this);
        field->setAccessibilityIdentifier(id);
        // The amount field passes no member and starts empty. A missing profile, or a profile
        // without the value, also leaves the field blank.
        if (member && userElementOfMyself_) field->setText(((*userElementOfMyself_).*member).value_or(""));
        return field;
    };
    alipayAccountTextField_ = makeField(&TSRUserElement::userAlipay, "alipayAccountTextField");
    alipayUserNameTextField_ = makeField(&TSRUserElement::alipayRealName, "alipayUserNameTextField");
    withDrawDepositeTextField_ = makeField(nullptr, "withDrawDepositeTextField");
}

void TSRWithdrawDepositeApplyViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    auto& v = *view();
    v.setBackgroundColor(Color::rgb(240.0 / 255, 0.9447, 240.0 / 255));
    const double w = v.bounds().width();
    // Three rows of 44 make 132 points, so the table ends at 152, just above the notice at 163.
    // Another row would need both the notice and the button moved down.
    settingTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 20, w, 3 * kRowHeight));
    settingTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    settingTableView_->setScrollEnabled(false);
    settingTableView_->setSeparatorInset({});
    settingTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    settingTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    v.addSubview(settingTableView_);

    auto notice = WalletViews::label(v, Rect(8, 163, w - 16, 73), kNotice, 13, WalletViews::red());
    notice->setNumberOfLines(0);
    notice->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);

    submitBtn_ = WalletViews::button(v, Rect(15, 260, w - 30, 44), "提交", 20, Color::white(), WalletViews::orange());
    submitBtn_->layer()->setCornerRadius(3);
    submitBtn_->setClipsToBounds(true);
    submitBtn_->addTarget(this, &TSRWithdrawDepositeApplyViewController::submitAction,
                          platform::ui::ControlEvent::TouchUpInside);
}

std::shared_ptr<platform::ui::TableViewCell> TSRWithdrawDepositeApplyViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // Keeps the row within the three captions, so the array below is never read out of bounds.
    const int row = std::clamp(indexPath.row, 0, 2);
    // Each row has its own identifier because its cell holds one particular text field. With a
    // shared identifier, a reused cell could bring back another row's field.
    const std::string reuse = "optionCell" + std::to_string(row);
    auto cell = table.dequeueReusableCellWithIdentifier(reuse);
    // A reused cell already contains its caption and field, so nothing is filled in again.
    if (cell) return cell;
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, reuse);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    const double w = table.bounds().width();
    static const char* const kCaptions[] = {"支付宝账户:", "真 实 姓 名:", "提 现 金 额:"};
    auto& content = *cell->contentView();
    auto caption = WalletViews::label(content, Rect(10, 11, 82, 19), kCaptions[row], 15,
                                      Color::rgb(71.0 / 255, 0.282, 71.0 / 255));
    const auto& field = row == 0 ? alipayAccountTextField_ : row == 1 ? alipayUserNameTextField_ : withDrawDepositeTextField_;
    // The caption ends at 10 + 82 = 92, so the field starts at 99 and takes the rest of the width:
    // 221 points in a table 320 wide.
    const double x = caption->frame().maxX() + 7;
    field->setFrame(Rect(x, 10, w - x, 19));
    content.addSubview(field);
    if (row < 2) WalletViews::line(content, Rect(10, 43, w - 20, 0.5), Color::grey(0.8));
    return cell;
}

// The three fields share this delegate, so the field is told apart by its address.
bool TSRWithdrawDepositeApplyViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    return &field == withDrawDepositeTextField_.get();
}

void TSRWithdrawDepositeApplyViewController::touchesBegan(const platform::ui::Touches& touches,
                                                          const platform::ui::Event& event) {
    // A touch outside the field closes the keyboard, and the base class still receives the touch.
    withDrawDepositeTextField_->resignFirstResponder();
    TSRBaseViewController2::touchesBegan(touches, event);
}

void TSRWithdrawDepositeApplyViewController::submitAction() {
    // An application whose outcome is not known yet: nothing more goes out until it is.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Holds the screen weakly, so a waiting retry does not keep it alive. If it still exists, the
    // press starts over from the top and the amount is read and checked afresh.
    const auto again = [weak] {
        if (auto self = std::static_pointer_cast<TSRWithdrawDepositeApplyViewController>(weak.lock())) {
            self->submitAction();
        }
    };
    if (!RecordedOrder::mayGo(withdrawalKind(), this, again)) return;
    // Without an amount, the check supplies the message to show and nothing is sent. For example,
    // 1200 is acceptable, while 900 is not a multiple of 600.
    const auto check = WalletRules::checkWithdrawal(withDrawDepositeTextField_->text());
    if (!check.amount) {
        Prompts::bar(check.message);
        return;
    }
    // The number checked, in decimal: "1200元" sends "1200".
    const std::string amount = std::to_string(*check.amount);
    auto kind = withdrawalKind();
    // Captures the weak delegate rather than this screen, so the order can still report after the
    // form has been destroyed.
    kind.tellElsewhere = [wallet = delegate_](const UnsettledOrder& order, const nlohmann::json&) {
        tellWithdrawalElsewhere(order, wallet);
    };
    auto send = [amount](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the application is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRMeHttpRequest>();
        // The order is attached before the call goes out, so the reply can be credited to it.
        request->carry(order);
        request->withDrawDepositeWithAmount(amount);
    };
    // If the order is not placed, the button stays usable. Otherwise it is locked until
    // orderMovedOn reports a state other than Sending.
    if (!RecordedOrder::place(kind, {{"amount", amount}}, this, std::move(send))) return;
    submitBtn_->setUserInteractionEnabled(false);
}

bool TSRWithdrawDepositeApplyViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Every state except Sending unlocks the button; for Answered and Failed, the methods called here
// do it.
void TSRWithdrawDepositeApplyViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered: withDrawDepositeWithResultBody(order.body()); return;
    case State::Failed: withDrawDepositeFailed(); return;
    case State::Checking:
        // Unlocked although the outcome is open: mayGo at the top of submitAction holds back a
        // second application.
        submitBtn_->setUserInteractionEnabled(true);
        UnsettledOrders::sayBeingChecked();
        return;
    case State::CarriedOut:
        submitBtn_->setUserInteractionEnabled(true);
        applied();
        return;
    // Said in the order's own words (UnsettledOrder): the form stays.
    case State::NotFound:
    case State::NotKnown: submitBtn_->setUserInteractionEnabled(true); return;
    }
}

bool TSRWithdrawDepositeApplyViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::WithDrawDepositeWithResultBody || m == M::WithDrawDepositeFailed;
}

void TSRWithdrawDepositeApplyViewController::withDrawDepositeWithResultBody(const nlohmann::json& body) {
    // Unlocked before the code is read, because a refused application leaves the form open for
    // another amount.
    submitBtn_->setUserInteractionEnabled(true);
    const auto code = replyCode(body);
    if (code == "0") {
        applied();
    } else if (code == "1") {
        Prompts::bar("提现佣金应为600的整数倍");
    } else if (code == "2") {
        Prompts::bar("佣金不够");
    } else {
        Prompts::bar("提交失败");
    }
}

// Shared by a direct "0" answer and a withdrawal found later in the records. The pop comes last
// because it may release this screen.
void TSRWithdrawDepositeApplyViewController::applied() {
    Prompts::bar("提交成功", platform::ui::MessageBarStyle::Success);
    if (auto d = delegate_.lock()) d->finishApplyWithDrawDeposit();
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRWithdrawDepositeApplyViewController::withDrawDepositeFailed() { submitBtn_->setUserInteractionEnabled(true); }
