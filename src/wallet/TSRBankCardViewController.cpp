#include "wallet/TSRBankCardViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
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

using platform::ui::Color;
using platform::ui::Rect;

void TSRBankCardViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("支付宝信息");
    view()->setBackgroundColor(Color::grey(239.0 / 255));
    meHttpRequest_ = std::make_shared<TSRMeHttpRequest>();
    meHttpRequest_->setDelegate(this);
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
    if (alpayNumTextField_->text().empty() || userRealNameTextField_->text().empty()) {
        platform::ui::AlertView::create("支付账号或真实姓名不能为空", "", nullptr, std::string("确定"))->show();
        return;
    }
    // As typed: the server judges the account and the name.
    meHttpRequest_->applyAlipayWithUserId(TSRSystemInfoTool::getUserId(), alpayNumTextField_->text(),
                                         userRealNameTextField_->text());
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
    // Nothing reads it back; the account itself is not kept in the defaults, only a masked form.
    platform::UserDefaults::standard().setString(accountKey(TSRSystemInfoTool::getUserId()),
                                                 WalletRules::maskedAccount(alpayNumTextField_->text()));
    Prompts::bar("保存成功", platform::ui::MessageBarStyle::Success);
}

void TSRBankCardViewController::applyAlipayFailed() {
    Prompts::bar("网络异常");
}
