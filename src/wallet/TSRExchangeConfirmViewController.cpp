#include "wallet/TSRExchangeConfirmViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/PaymentOrder.h"
#include "wallet/VipLevels.h"
#include "wallet/WalletViews.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

constexpr const char* kConfirmPageName = "TSREcchangeConfirmViewController";

}  // namespace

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
    if (currentPayType == "3") return std::to_string(VipLevels::goldCoins(tessaroNum));
    return tessaroNum;
}

void TSRExchangeConfirmViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("核对信息");
    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(this);
    initUI();
}

void TSRExchangeConfirmViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    meRequest_->setDelegate(this);
    platform::services::AnalyticsClient::shared().beginPage(kConfirmPageName);
}

void TSRExchangeConfirmViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kConfirmPageName);
    meRequest_->setDelegate(nullptr);
}

void TSRExchangeConfirmViewController::initUI() {
    auto& v = *view();
    const double w = v.bounds().width();
    const auto& user = userElement_ ? *userElement_ : TSRUserElement();
    const Color separator = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);

    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 70, 70));
    headImage_->layer()->setCornerRadius(4);
    headImage_->setClipsToBounds(true);
    RemoteImageShowing::showInImageView(*headImage_, user.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    v.addSubview(headImage_);
    const std::string nick = user.userNickName.value_or("");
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
    double y = 110;
    for (const auto& [caption, value] : lines) {
        WalletViews::line(v, Rect(20, y, 2, 30), WalletViews::orange());
        auto label = WalletViews::label(v, Rect(30, y + 5, 80, 25), caption, 17);
        WalletViews::label(v, Rect(label->frame().maxX(), y + 5, w / 2, 25), value, 17);
        WalletViews::line(v, Rect(0, y + 39, w, 1), separator);
        y += 50;
    }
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
    // The fruit price stays as it was given, so every confirmation sends the same amount.
    meRequest_->buyVIPServiceWithUserId(TSRSystemInfoTool::getUserId(), userElement_ ? userElement_->userId.value_or("") : "",
                                        vipState_, currentPayType_, wallet::generateTradeNO(),
                                        amountFor(currentPayType_, tessaroNum_), "");
    showLoadingHUDInView(*view(), "正在兑换会员");
}

bool TSRExchangeConfirmViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed;
}

void TSRExchangeConfirmViewController::buyVIPServiceWithResultBody(const nlohmann::json& body) {
    WalletViews::afterDelay<TSRExchangeConfirmViewController>(*this, 0.8, [](auto& me) { me.removeHUD(); });
    const int code = replyCodeValue(body);
    if (code == 0) {
        Prompts::bar("恭喜", "为此用户开通会员成功", platform::ui::MessageBarStyle::Success);
        if (auto* nav = navigationController()) nav->popViewController(true);
    } else {
        Prompts::alert(refusalText(code));
    }
    platform::services::AnalyticsClient::shared().event("tsr_me_exchangeVIPSercice");
}

void TSRExchangeConfirmViewController::buyVIPServiceFailed() {
    WalletViews::afterDelay<TSRExchangeConfirmViewController>(*this, 3.0, [](auto& me) { me.loadDataFaild(); });
}

void TSRExchangeConfirmViewController::loadDataFaild() { showOperationResultHUDInView(*view(), "兑换失败", false, 1.5); }
