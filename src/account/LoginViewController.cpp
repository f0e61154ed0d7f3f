/*
 * Builds the login form in code and carries a login from the button to its answer. viewDidLoad
 * creates the two fields and the request object, so it must run before login or a touch is
 * handled. login checks the input and hands it to the request, which answers through
 * loginWithResultBody or loginFailed; both take down the progress display that login put up. The
 * remaining handlers move through the navigation stack or dismiss the keyboard.
 */
#include "account/LoginViewController.h"

#include "account/AccountUi.h"
#include "account/RegViewController.h"
#include "account/TSRForgetPassWordViewController.h"
#include "core/AppStrings.h"
#include "core/ImageQv.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/StringValid.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Rect;

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const auto screen = AccountUi::screenSize();
    const double W = screen.width, H = screen.height;

    auto loginButton = AccountUi::standardButton(Rect(15, H / 2 - 30, W - 30, 40), "登录", Font("Helvetica-Bold", 18));
    loginButton->addTarget(this, &LoginViewController::login, ControlEvent::TouchUpInside);
    view()->addSubview(loginButton);

    auto regButton = AccountUi::registerButton({W / 2 - 35, H - 144});
    regButton->addTarget(this, &LoginViewController::reg, ControlEvent::TouchUpInside);
    view()->addSubview(regButton);

    const auto lf = loginButton->frame();
    auto forget = AccountUi::forgetPasswordButton(lf, Font::boldSystemFont(13));
    forget->addTarget(this, &LoginViewController::forgetPassword, ControlEvent::TouchUpInside);
    view()->addSubview(forget);

    // The form is laid out upward from the login button: on a screen 568 high the button starts at
    // 254, the password field is given 204, and the user field goes 50 above wherever the password
    // field ends up.
    pwdField_ = AccountUi::passwordField(lf.y() - 50, "请填写密码", "pwdField");
    view()->addSubview(pwdField_);

    userField_ = TSRUITextField::initWithFrame(Rect(15, pwdField_->frame().y() - 50, W - 30, 30), "35-35_86", "35-35_52");
    userField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    userField_->setPlaceholder("请填写特萨罗号/手机号");
    userField_->setAccessibilityIdentifier("userField");
    view()->addSubview(userField_);

    navigationItem().setLeftBarButtonItem(AccountUi::backItem([this] { cancelBtn(); }));

    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(this);
}

void LoginViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    userField_->resignFirstResponder();
    pwdField_->resignFirstResponder();
    ViewController::touchesBegan(touches, event);
}

void LoginViewController::cancelBtn() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void LoginViewController::reg() {
    auto registration = std::make_shared<RegViewController>();
    // RegViewController sets no title of its own, so it gets one here before it is pushed.
    registration->setTitle("新用户注册");
    if (auto* nav = navigationController()) nav->pushViewController(registration, true);
}

void LoginViewController::forgetPassword() {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRForgetPassWordViewController>(), true);
}

// Both refusals return before the progress display goes up, so neither has to take it down.
// Emptiness is tested first, so the check for Chinese characters sees only a filled-in account.
void LoginViewController::login() {
    if (userField_->text().empty() || pwdField_->text().empty()) {
        Prompts::bar("账号密码不可为空");
        return;
    }
    if (StringValid::isChinese(userField_->text())) {
        platform::ui::AlertView::create(AppStrings::text("login.nameNotSupportZh"), "", nullptr, AppStrings::text("ok"))
            ->show();
        return;
    }
    Prompts::showWindowHud("登录中..");
    meRequest_->loginWithUserAccount(userField_->text(), pwdField_->text());
}

void LoginViewController::loginWithResultBody(const nlohmann::json& body) {
    Prompts::hideWindowHud(false);
    // Only the code "0" is a login (the session was stored for it): a reply without a code,
    // or with one that merely reads as 0, is no success.
    if (replySucceeded(body)) {
        AccountUi::loginToInstantMessaging();
        return;
    }
    // A reply with no readable code equals neither 1 nor 2 and ends in the last branch, with the
    // same text that loginFailed shows.
    const auto code = replyCodeNumber(body);
    if (code == 1) Prompts::bar("用户名或密码输入错误");
    else if (code == 2) Prompts::bar("您已被锁定，请联系管理员");
    else Prompts::bar("请在网络良好的环境下登录！");
}

void LoginViewController::loginFailed() {
    Prompts::hideWindowHud(false);
    Prompts::bar("请在网络良好的环境下登录！");
}
