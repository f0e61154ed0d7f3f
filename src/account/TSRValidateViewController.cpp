#include "account/TSRValidateViewController.h"

#include "account/AccountUi.h"
#include "account/TSRCodeCountdown.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"
#include "me/TSRMeViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Rect;

void TSRValidateViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const double W = AccountUi::screenSize().width;

    mobileNumTextField_ = TSRUITextField::initWithFrame(Rect(15, 114, W - 30, 30), "35-35_86", "35-35_52");
    mobileNumTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    mobileNumTextField_->setPlaceholder("请填写要更换的手机号码");
    mobileNumTextField_->setAccessibilityIdentifier("mobileNumTextField");
    view()->addSubview(mobileNumTextField_);

    validateNumTextField_ = TSRUITextField::initWithFrame(Rect(15, 164, W - 30, 30), "35-35_104", "35-35_70");
    validateNumTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    validateNumTextField_->setPlaceholder("请填写收到的验证码");
    validateNumTextField_->setAccessibilityIdentifier("validateNumTextField");
    view()->addSubview(validateNumTextField_);

    l_timeButton_ = std::make_shared<platform::ui::Button>(Rect(15, 214, W - 30, 40));
    l_timeButton_->setBackgroundColor(AccountUi::bindingOrange());
    l_timeButton_->setTitle("发送验证码");
    l_timeButton_->setAccessibilityIdentifier("l_timeButton");
    l_timeButton_->addTarget(this, &TSRValidateViewController::sendSmsClick, platform::ui::ControlEvent::TouchDown);
    view()->addSubview(l_timeButton_);

    navigationItem().setRightBarButtonItem(AccountUi::confirmItem([this] { rebindBtnClick(); }));

    httpRequest_ = std::make_shared<TSRMeHttpRequest>();
    httpRequest_->setDelegate(this);
}

void TSRValidateViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    httpRequest_->setDelegate(this);
}

void TSRValidateViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    httpRequest_->setDelegate({});
}

void TSRValidateViewController::sendSmsClick() {
    const std::string number = mobileNumTextField_->text();
    if (!TSRStringTools::validateMobile(number)) {
        Prompts::bar("手机号码不合法");
        return;
    }
    phoneNumberForValidate_ = number;
    validateNumberStr_ = httpRequest_->sendSmsAuthCodeToMobileNumber(number);
    TSRCodeCountdown::start(sharedController(), l_timeButton_,
                            [](int n) { return fmt::format("重发验证码（{:02d}）", n); }, "发送验证码");
}

void TSRValidateViewController::rebindBtnClick() {
    const std::string number = mobileNumTextField_->text();
    if (number != phoneNumberForValidate_) {
        Prompts::bar("需重新获取验证码");
        return;
    }
    if (validateNumTextField_->text() != validateNumberStr_) {
        Prompts::bar("验证码输入错误");
        return;
    }
    httpRequest_->rebindMobileNumberWithUserId(TSRSystemInfoTool::getUserId(), number);
}

void TSRValidateViewController::rebindMobileNumberWithResultBody(const nlohmann::json& body) {
    if (replySucceeded(body)) {
        Prompts::bar("更换成功", platform::ui::MessageBarStyle::Success);
        auto* nav = navigationController();
        if (!nav) return;
        for (const auto& screen : nav->viewControllers()) {
            if (dynamic_cast<TSRMeViewController*>(screen.get())) {
                nav->popToViewController(screen.get(), true);
                return;
            }
        }
        return;
    }
    const auto code = replyCodeNumber(body);
    if (code == 1) Prompts::bar("手机号码格式不正确");
    else if (code == 2) Prompts::bar("手机号码已存在");
    else Prompts::bar("服务器处理异常");
}

void TSRValidateViewController::rebindMobileNumberFailed() { Prompts::bar("网络异常！"); }
