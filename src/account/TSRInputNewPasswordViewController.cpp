/*
 * Takes a new password typed twice and sends it with the proof collected by the previous screen.
 * The account id, number and code must be set before submitting, as nothing here looks them up. A
 * successful answer unwinds the navigation stack to a login screen, while a failure is told in one
 * of two ways, depending on whether the outcome is known.
 */
#include "account/TSRInputNewPasswordViewController.h"

#include "account/AccountUi.h"
#include "account/LoginViewController.h"
#include "account/userLoginViewController.h"
#include "core/Prompts.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using AccountUi::passwordField;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Rect;

void TSRInputNewPasswordViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("输入新密码");
    view()->setBackgroundColor(platform::ui::Color::white());
    anewPassword_ = passwordField(114, "请输入新密码", "anewPassword");
    view()->addSubview(anewPassword_);
    confirmNewPassword_ = passwordField(164, "请确认新密码", "confirmNewPassword");
    view()->addSubview(confirmNewPassword_);
    auto submit = AccountUi::standardButton(Rect(15, 224, AccountUi::screenSize().width - 30, 40), "确定",
                                            Font("Helvetica-Bold", 18));
    submit->addTarget(this, &TSRInputNewPasswordViewController::submitBtnClick, ControlEvent::TouchUpInside);
    view()->addSubview(submit);
    navigationItem().setLeftBarButtonItem(AccountUi::backItem([this] { popToViewController(); }));
    httpManager_ = std::make_shared<TSRMeHttpRequest>();
    // The same object is kept for the life of the screen, because pwdChangeFailed asks it how the
    // last attempt ended.
    httpManager_->sendsOrders();
    httpManager_->setDelegate(this);
}

void TSRInputNewPasswordViewController::touchesBegan(const platform::ui::Touches& touches,
                                                     const platform::ui::Event& event) {
    view()->endEditing(true);
    ViewController::touchesBegan(touches, event);
}

void TSRInputNewPasswordViewController::popToViewController() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRInputNewPasswordViewController::submitBtnClick() {
    if (anewPassword_->text() != confirmNewPassword_->text()) {
        Prompts::bar("两次密码输入不一致");
        return;
    }
    // The empty first argument is the old password, which the person has forgotten; the id, number
    // and code take its place as proof.
    httpManager_->pwdChangeWithOldPwd("", anewPassword_->text(), targetUserId_, phoneNumberForValidate_, validateNum_);
}

void TSRInputNewPasswordViewController::pwdChangeWithResultBody(const nlohmann::json& body) {
    // showEditpwdMessage tells the person the result and also returns whether to go on. When it
    // returns false the screen stays, with both fields as typed.
    if (AccountUi::showEditpwdMessage(body)) returnToLogin();
}

void TSRInputNewPasswordViewController::returnToLogin() {
    auto* nav = navigationController();
    if (!nav) return;
    // Walks the stack from its start and stops at the first screen of either login type, dropping
    // whatever lies above it. If neither type is there, the stack stays unchanged.
    for (const auto& screen : nav->viewControllers()) {
        if (dynamic_cast<userLoginViewController*>(screen.get()) || dynamic_cast<LoginViewController*>(screen.get())) {
            nav->popToViewController(screen.get(), false);
            return;
        }
    }
}

void TSRInputNewPasswordViewController::pwdChangeFailed() {
    // An answer that never came whole may hide a change the server made: nobody is logged in to
    // ask, so the person hears that it is not known.
    if (httpManager_->lastFailureLeftOutcomeUnknown()) Prompts::alert(AccountUi::kPasswordNotKnownText);
    else Prompts::bar("网络异常，请检查网络状况");
}
