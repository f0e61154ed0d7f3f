/*
 * Sends a password change as an order that can outlive the screen. A press registers the order
 * with this screen as its watcher, and a request made for that one press carries it. When the
 * order moves on, the result is told by the screen if it is visible, otherwise by
 * sayPasswordChange, which needs no screen. Both routes use the same messages; only the screen's
 * own route also pops it.
 */
#include "account/TSRPwdChangeViewController.h"

#include "account/AccountUi.h"
#include "core/Prompts.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/NavigationController.h"

using AccountUi::passwordField;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kPasswordScope = "account.password";
constexpr const char* kPasswordFailedText = "服务器处理异常";

// Says what a password change came to, on its screen or over whatever screen shows once it has
// gone.
void sayPasswordChange(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // The return value of showEditpwdMessage is ignored here, as there is no screen to pop at this
    // point. An unknown outcome gets an alert and not the failure text, since the new password may
    // already be in force. With no default case, a compiler that checks enum switches can point
    // here when a state is added.
    switch (order.state()) {
    case State::Answered: AccountUi::showEditpwdMessage(order.body()); return;
    case State::Failed: Prompts::bar(kPasswordFailedText); return;
    case State::NotKnown: Prompts::alert(AccountUi::kPasswordNotKnownText); return;
    case State::Sending:
    case State::Checking:
    case State::CarriedOut:
    case State::NotFound:   // never: a password change cannot be checked
        return;
    }
}

}  // namespace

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
    // Read once per press, so the order and the request name the same member.
    const std::string member = TSRSystemInfoTool::getUserId();
    // One change out at a time: a press meanwhile sends nothing. No check: the server offers no way
    // to learn whether the password changed without a login.
    auto order = UnsettledOrders::press({.kind = "account.password",
                                         .scope = kPasswordScope,
                                         .memberId = member,
                                         .check = {},
                                         .tellElsewhere = sayPasswordChange,
                                         .settled = {}},
                                        this);
    if (!order) return;
    // A request of its own: the change is settled whether or not the screen is still there.
    auto request = std::make_shared<TSRMeHttpRequest>();
    // Tied to the order before sending, so that the outcome of this request is recorded on it.
    request->carry(order);
    // The last two arguments are the number and code used in password recovery; they stay empty
    // because here the old password is the proof.
    request->pwdChangeWithOldPwd(oldPwdFiled_->text(), PwdFiled_->text(), member, "", "");
}

// Decides who speaks: true sends the news to orderMovedOn, false leaves it to tellElsewhere. A
// screen that exists but is covered by another counts as not showing.
bool TSRPwdChangeViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRPwdChangeViewController::orderMovedOn(UnsettledOrder& order) {
    // An answer takes the path that can also pop the screen. Other states only need words, and the
    // person stays here with the fields as typed.
    if (order.state() == UnsettledOrder::State::Answered) pwdChangeWithResultBody(order.body());
    else sayPasswordChange(order);
}

void TSRPwdChangeViewController::pwdChangeWithResultBody(const nlohmann::json& body) {
    // A refused change, such as one the server answers with an error, keeps the screen open for
    // another try.
    if (!AccountUi::showEditpwdMessage(body)) return;
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRPwdChangeViewController::pwdChangeFailed() { Prompts::bar(kPasswordFailedText); }
