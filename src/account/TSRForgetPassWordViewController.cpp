/*
 * Runs a two-stage check of a mobile number. Asking for a code stores the number it was asked for,
 * and submitting goes ahead only while the field still holds that number. The answers arrive
 * through the request's delegate callbacks, which unlock the submit button and, when the code is
 * accepted and an account id came with it, push the screen for the new password.
 */
#include "account/TSRForgetPassWordViewController.h"

#include "account/AccountUi.h"
#include "account/TSRCodeCountdown.h"
#include "account/TSRInputNewPasswordViewController.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRStringTools.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <fmt/format.h>

using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Rect;

void TSRForgetPassWordViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("忘记密码");
    view()->setBackgroundColor(platform::ui::Color::white());
    const double W = AccountUi::screenSize().width;

    mobileNumField_ = TSRUITextField::initWithFrame(Rect(15, 110, W - 30, 30), "35-35_97", "35-35_63");
    mobileNumField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    mobileNumField_->setPlaceholder("请填写手机号");
    mobileNumField_->setDelegate(this);
    mobileNumField_->setAccessibilityIdentifier("mobileNumField");
    view()->addSubview(mobileNumField_);

    validateNumField_ = TSRUITextField::initWithFrame(Rect(15, 160, W - 30, 30), "35-35_104", "35-35_70");
    validateNumField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    validateNumField_->setPlaceholder("请输入验证码");
    validateNumField_->setDelegate(this);
    validateNumField_->setAccessibilityIdentifier("validateNumField");
    view()->addSubview(validateNumField_);

    // Lies over the right end of the number field, so it is added after that field. With a width
    // of 320 the field spans 15 to 305 and the button 240 to 295.
    getCodeButton_ = AccountUi::standardButton(Rect(0.75 * W, 105, 55, 30), "获取      验证码    ",
                                               Font("Helvetica-Bold", 12));
    // Zero sets no limit on the lines, which lets the title wrap inside a button only 55 wide.
    getCodeButton_->titleLabel()->setNumberOfLines(0);
    getCodeButton_->titleLabel()->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    getCodeButton_->titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    getCodeButton_->setAccessibilityIdentifier("getCodeButton");
    getCodeButton_->addTarget(this, &TSRForgetPassWordViewController::getCodeClickEvent, ControlEvent::TouchUpInside);
    view()->addSubview(getCodeButton_);

    confirmButton_ = AccountUi::standardButton(Rect(15, 230, W - 30, 40), "提交", Font("Helvetica-Bold", 18));
    confirmButton_->setAccessibilityIdentifier("confirmButton");
    confirmButton_->addTarget(this, &TSRForgetPassWordViewController::confirmClickEvent, ControlEvent::TouchUpInside);
    view()->addSubview(confirmButton_);

    navigationItem().setLeftBarButtonItem(AccountUi::backItem([this] { popToViewController(); }));

    meHttpRequest_ = std::make_shared<TSRMeHttpRequest>();
    meHttpRequest_->setDelegate(this);
}

// Answers true just for the callbacks overridden here. Another override needs its own case, or the
// default reports it as not handled.
bool TSRForgetPassWordViewController::respondsTo(Method m) const {
    switch (m) {
    case Method::SendValidateNumByTessaroServerWithResultBody:
    case Method::SendValidateNumByTessaroServerFailed:
    case Method::CheckMobileAndVerifyWithResultBody:
    case Method::CheckMobileAndVerifyFailed: return true;
    default: return false;
    }
}

void TSRForgetPassWordViewController::touchesBegan(const platform::ui::Touches& touches,
                                                   const platform::ui::Event& event) {
    view()->endEditing(true);
    ViewController::touchesBegan(touches, event);
}

void TSRForgetPassWordViewController::popToViewController() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

bool TSRForgetPassWordViewController::textFieldShouldChangeCharactersInRange(platform::ui::TextField&, platform::ui::Range,
                                                                             const std::string& replacement) {
    // Judges the inserted text alone, and refuses it whole: pasting "138 0" adds nothing because
    // of the space. A deletion comes with an empty replacement, skips the loop and is allowed.
    // Full-width digits are refused too, since their UTF-8 bytes lie outside '0' to '9'.
    for (char c : replacement) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void TSRForgetPassWordViewController::getCodeClickEvent() {
    const std::string mobile = mobileNumField_->text();
    if (mobile.empty()) {
        Prompts::alert("手机号不可为空");
        return;
    }
    if (!TSRStringTools::validateMobile(mobile)) {
        Prompts::alert("手机号不合法");
        return;
    }
    // Stored only after both checks, so it never holds an empty or malformed number.
    // confirmClickEvent compares the field with it, and step 2 receives it.
    phoneNumberForValidate_ = mobile;
    meHttpRequest_->sendValidateNumByTessaroServer(mobile);
    // Starts with the press and does not wait for the reply, so the wait before another request is
    // the same whether or not the text went out. The count is padded to two digits: 9 gives "09S".
    TSRCodeCountdown::start(sharedController(), getCodeButton_, [](int n) { return fmt::format("{:02d}S", n); },
                            "索取      验证码    ");
}

void TSRForgetPassWordViewController::sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& body) {
    confirmButton_->setUserInteractionEnabled(true);
    const auto code = replyCode(body);
    if (code == "0") Prompts::bar("发送验证码成功", platform::ui::MessageBarStyle::Success);
    else if (code == "1") Prompts::bar("注册的手机号为空或无效");
    else if (code == "2") Prompts::bar("短信验证码发送失败");
    else Prompts::bar("服务器处理异常");
}

void TSRForgetPassWordViewController::sendValidateNumByTessaroServerFailed() {
    confirmButton_->setUserInteractionEnabled(true);
    Prompts::bar("网络异常，请检查网络状况");
}

void TSRForgetPassWordViewController::confirmClickEvent() {
    // Locked before the checks, so every way out has to unlock it again: refuse does so for a
    // local refusal, the callbacks for an answer or a failure. An early return that bypassed
    // refuse would leave the button dead.
    confirmButton_->setUserInteractionEnabled(false);
    auto refuse = [this](const char* message) {
        Prompts::bar(message);
        confirmButton_->setUserInteractionEnabled(true);
    };
    const std::string mobile = mobileNumField_->text();
    // Until a code has been asked for, the stored optional is empty and compares unequal to any
    // string, even an empty field. A press without a code request therefore ends here. So does a
    // number edited afterwards, because the code belongs to the earlier one.
    if (mobile != phoneNumberForValidate_) return refuse("需重新获取验证码");
    if (mobile.empty()) return refuse("手机号不能为空");
    if (!TSRStringTools::validateMobile(mobile)) return refuse("手机号不合法");
    if (validateNumField_->text().empty()) return refuse("请输入验证码");
    meHttpRequest_->checkWithMobile(mobile, validateNumField_->text());
}

void TSRForgetPassWordViewController::checkMobileAndVerifyWithResultBody(const nlohmann::json& body) {
    confirmButton_->setUserInteractionEnabled(true);
    // Overwritten by each reply, a refused one included; without a "uid" it becomes empty, so no
    // id from an earlier attempt carries over.
    userId_ = platform::json::text(body, "uid");
    // Step 2 needs the account id: a "0" without one is no proof either.
    if (!replySucceeded(body) || !userId_ || userId_->empty()) {
        Prompts::bar("验证码输入不正确");
        return;
    }
    auto next = std::make_shared<TSRInputNewPasswordViewController>();
    // Handed over before the push, because step 2 has no other source for these values and sends
    // them along with the new password.
    next->setTargetUserId(*userId_);
    next->setPhoneNumberForValidate(phoneNumberForValidate_.value_or(""));
    next->setValidateNum(validateNumField_->text());
    if (auto* nav = navigationController()) nav->pushViewController(next, true);
}

// The fields and the stored number stay as they are, so the person can press submit again without
// asking for another code.
void TSRForgetPassWordViewController::checkMobileAndVerifyFailed() {
    confirmButton_->setUserInteractionEnabled(true);
    Prompts::bar("验证码校验失败，请检查网络");
}
