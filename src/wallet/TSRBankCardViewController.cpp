#include "wallet/TSRBankCardViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/MeReading.h"
#include "wallet/WalletRules.h"
#include "wallet/WalletViews.h"

#include "core/BarButtonItemQv.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

bool payoutAccountSaved(const UnsettledOrder& order) {
    return order.state() == UnsettledOrder::State::CarriedOut ||
           (order.state() == UnsettledOrder::State::Answered && replySucceeded(order.body()));
}

// A save the server took: only a masked form of the account is kept, which nothing reads back.
void keepSavedAccount(const std::string& account) {
    platform::UserDefaults::standard().setString(TSRBankCardViewController::accountKey(TSRSystemInfoTool::getUserId()),
                                                 WalletRules::maskedAccount(account));
    Prompts::bar("保存成功", platform::ui::MessageBarStyle::Success);
}

}  // namespace

RecordedOrder::Kind TSRBankCardViewController::saveKind() {
    RecordedOrder::Kind kind;
    kind.kind = "wallet.payoutAccount";
    kind.scope = kOrderScope;
    kind.name = "支付宝账户保存";
    kind.again = "保存";
    kind.whereToLook = "支付宝信息";
    kind.readsFirst = false;
    kind.read = [](const std::string& member, const nlohmann::json&, RecordedOrder::Done done) {
        MeReading::profile(member, member, [done = std::move(done)](std::optional<nlohmann::json> profile) {
            if (!profile) return done(std::nullopt);
            done(nlohmann::json{{"account", platform::json::text(*profile, "userAlipay").value_or("")},
                                {"name", platform::json::text(*profile, "alipayRealName").value_or("")}});
        });
    };
    kind.judge = [](const RecordedOrder::Reading&, const RecordedOrder::Reading& after, const nlohmann::json& details,
                    nlohmann::json&) {
        const bool held = platform::json::text(after, "account") == platform::json::text(details, "account") &&
                          platform::json::text(after, "name") == platform::json::text(details, "name");
        return held ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
    };
    kind.whole = [](const RecordedOrder::Reading&, const nlohmann::json& details) {
        return platform::json::text(details, "account").has_value() && platform::json::text(details, "name").has_value();
    };
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json& details) {
        if (payoutAccountSaved(order)) keepSavedAccount(platform::json::text(details, "account").value_or(""));
        else if (order.state() == UnsettledOrder::State::Answered || order.state() == UnsettledOrder::State::Failed)
            Prompts::bar("网络异常");
    };
    return kind;
}

void TSRBankCardViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("支付宝信息");
    view()->setBackgroundColor(Color::grey(239.0 / 255));
    navigationItem().setRightBarButtonItem(BarButtonItemQv::itemWithTitle("保存", [this] { saveBankCardMessage(); }));
    createFillInInterfaceBankcard();
}

void TSRBankCardViewController::createFillInInterfaceBankcard() {
    std::shared_ptr<TSRUserElement> cached;
    if (targerUserElement_) cached = TSRUserProfileDao::getUserBaseInfoWithUserId(targerUserElement_->userId);
    auto field = [&](std::optional<std::string> TSRUserElement::*member) {
        return cached ? ((*cached).*member).value_or("") : std::string();
    };
    alpayNumTextField_ = addBox(80, "alipayAccountBox", "支付账号", field(&TSRUserElement::userAlipay), "请输入支付宝账号");
    alpayNumTextField_->setAccessibilityIdentifier("alipayAccountField");
    userRealNameTextField_ =
        addBox(144, "alipayRealNameBox", "真实姓名", field(&TSRUserElement::alipayRealName), "请输入账户真实姓名");
    userRealNameTextField_->setAccessibilityIdentifier("alipayRealNameField");
    auto notice = WalletViews::label(*view(), Rect(10, 198, view()->bounds().width() - 20, 30),
                                     "*请仔细检查你的支付宝账号和真实姓名是否正确后再提交，否则出现意外情况本公司不负任何责任。",
                                     12, Color::grey(83.0 / 255));
    notice->setFont(platform::ui::Font::boldSystemFont(12));
    notice->setNumberOfLines(0);
    notice->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
}

std::shared_ptr<platform::ui::TextField> TSRBankCardViewController::addBox(double y, const std::string& boxId,
                                                                          const std::string& caption,
                                                                          const std::string& text,
                                                                          const std::string& placeholder) {
    const double w = view()->bounds().width();
    // Wider than the screen by a point each side, so only the top and bottom edges show.
    auto box = std::make_shared<platform::ui::View>(Rect(-1, y, w + 2, 44));
    box->setBackgroundColor(Color::white());
    box->layer()->setBorderWidth(1);
    box->layer()->setBorderColor(Color::grey(239.0 / 255));
    box->setAccessibilityIdentifier(boxId);
    view()->addSubview(box);
    WalletViews::label(*box, Rect(8, 5, 60, 34), caption, 15, Color::grey(83.0 / 255));
    auto field = std::make_shared<platform::ui::TextField>(Rect(75, 5, w - 85, 34));
    field->setFont(platform::ui::Font::systemFont(15));
    field->setTextColor(WalletViews::softGrey());
    field->setPlaceholder(placeholder);
    field->setText(text);
    field->setDelegate(this);
    box->addSubview(field);
    return field;
}

void TSRBankCardViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    alpayNumTextField_->resignFirstResponder();
    userRealNameTextField_->resignFirstResponder();
    ViewController::touchesBegan(touches, event);
}

void TSRBankCardViewController::saveBankCardMessage() {
    // A save whose outcome is not known yet: nothing more goes out until it is.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak] {
        if (auto self = std::static_pointer_cast<TSRBankCardViewController>(weak.lock())) self->saveBankCardMessage();
    };
    if (!RecordedOrder::mayGo(saveKind(), this, again)) return;
    if (alpayNumTextField_->text().empty() || userRealNameTextField_->text().empty()) {
        platform::ui::AlertView::create("支付账号或真实姓名不能为空", "", nullptr, std::string("确定"))->show();
        return;
    }
    // As typed: the server judges the account and the name.
    const std::string account = alpayNumTextField_->text(), name = userRealNameTextField_->text();
    auto send = [member = TSRSystemInfoTool::getUserId(), account, name](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the save is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRMeHttpRequest>();
        request->carry(order);
        request->applyAlipayWithUserId(member, account, name);
    };
    accountSent_ = account;
    RecordedOrder::place(saveKind(), {{"account", account}, {"name", name}}, this, std::move(send));
}

bool TSRBankCardViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRBankCardViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered: applyAlipayWithResultBody(order.body()); return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::CarriedOut: keepSavedAccount(accountSent_); return;
    case State::Failed: applyAlipayFailed(); return;
    // Said in the order's own words (UnsettledOrder).
    case State::NotFound:
    case State::NotKnown: return;
    }
}

bool TSRBankCardViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::ApplyAlipayWithResultBody || m == M::ApplyAlipayFailed;
}

void TSRBankCardViewController::applyAlipayWithResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) {
        applyAlipayFailed();
        return;
    }
    keepSavedAccount(accountSent_);
}

void TSRBankCardViewController::applyAlipayFailed() { Prompts::bar("网络异常"); }
