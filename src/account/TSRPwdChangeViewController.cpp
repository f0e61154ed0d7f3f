#include "account/TSRPwdChangeViewController.h"

#include "account/AccountUi.h"
#include "core/Prompts.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/NavigationController.h"

using AccountUi::editpwdMessage;
using AccountUi::passwordField;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Rect;

void TSRPwdChangeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("修改密码");
    view()->setBackgroundColor(platform::ui::Color::white());
    view()->setAccessibilityIdentifier("pwdChangeView");
    oldPwdFiled_ = passwordField(114, "请填写旧密码", "oldPwdFiled");
    view()->addSubview(oldPwdFiled_);
    PwdFiled_ = passwordField(164, "请填写新密码", "PwdFiled");
    view()->addSubview(PwdFiled_);
    validatePwdFiled_ = passwordField(214, "请确认新密码", "validatePwdFiled");
    view()->addSubview(validatePwdFiled_);
    auto submit = AccountUi::standardButton(Rect(15, 274, AccountUi::screenSize().width - 30, 40), "确定",
                                            Font("Helvetica-Bold", 18));
    submit->addTarget(this, &TSRPwdChangeViewController::submitBtnClick, ControlEvent::TouchUpInside);
    view()->addSubview(submit);
    httpManager_ = std::make_shared<TSRMeHttpRequest>();
}

void TSRPwdChangeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    httpManager_->setDelegate(this);
}

void TSRPwdChangeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    httpManager_->setDelegate({});
}

void TSRPwdChangeViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    view()->endEditing(true);
    ViewController::touchesBegan(touches, event);
}

void TSRPwdChangeViewController::submitBtnClick() {
    if (PwdFiled_->text() != validatePwdFiled_->text()) {
        Prompts::bar("两次密码输入不一致");
        return;
    }
    httpManager_->pwdChangeWithOldPwd(oldPwdFiled_->text(), PwdFiled_->text(), TSRSystemInfoTool::getUserId(), "", "");
}

void TSRPwdChangeViewController::pwdChangeWithResultBody(const nlohmann::json& body) {
    auto message = editpwdMessage(body);
    if (!message) return;
    Prompts::bar(message->first, message->second);
    if (message->second == platform::ui::MessageBarStyle::Success) {
        if (auto* nav = navigationController()) nav->popViewController(true);
    }
}

void TSRPwdChangeViewController::pwdChangeFailed() { Prompts::bar("服务器处理异常"); }
