/*
 * Rebinds a member's mobile number in two presses. The first texts a code and remembers both the
 * number and the code; the second compares the two fields with what was remembered and sends the
 * binding. The screen's own request serves only the texting, while each binding leaves on a
 * separate request tied to an order. The order's progress comes back through orderMovedOn while
 * the screen is visible, and callbacks that hold no pointer to the screen cover the time after it
 * has gone.
 */
#include "account/TSRValidateViewController.h"

#include "account/AccountUi.h"
#include "account/TSRCodeCountdown.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRStringTools.h"
#include "core/MeReading.h"
#include "core/RecordedOrder.h"
#include "core/TSRSystemInfoTool.h"
#include "me/TSRMeViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <fmt/format.h>

#include <utility>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kMobileScope = "profile.mobile";
constexpr const char* kRebindingFailedText = "网络异常！";
constexpr const char* kRebindingDoneText = "更换成功";

// Says the answer to a binding: true when the number was bound.
bool sayRebindingAnswer(const nlohmann::json& body) {
    // Success is tested first, so the code below only picks the wording of a refusal: 1 and 2 have
    // their own texts, everything else gets the general one.
    if (replySucceeded(body)) {
        Prompts::bar(kRebindingDoneText, platform::ui::MessageBarStyle::Success);
        return true;
    }
    const auto code = replyCodeNumber(body);
    if (code == 1) Prompts::bar("手机号码格式不正确");
    else if (code == 2) Prompts::bar("手机号码已存在");
    else Prompts::bar("服务器处理异常");
    return false;
}

// Answered alone is not enough, since a refusal is an answer too, so its body must report success.
// CarriedOut counts without a body being read.
bool rebindingTook(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

// Says what a binding came to, on its screen or over whatever screen shows once it has gone.
void sayRebinding(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // Every state is listed without a default; those still under way say nothing here, because
    // there is no outcome to tell yet.
    switch (order.state()) {
    case State::Answered: sayRebindingAnswer(order.body()); return;
    case State::CarriedOut: Prompts::bar(kRebindingDoneText, platform::ui::MessageBarStyle::Success); return;
    case State::Failed: Prompts::bar(kRebindingFailedText); return;
    case State::Sending:
    case State::Checking:
    case State::NotFound:   // said in its own words
    case State::NotKnown: return;
    }
}

}  // namespace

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

    // Must exist before the first appearance: viewWillAppear uses it without a null check.
    httpRequest_ = std::make_shared<TSRMeHttpRequest>();
    httpRequest_->setDelegate(this);
}

void TSRValidateViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Takes back the delegate role that viewWillDisappear gives up, for a return to this screen.
    httpRequest_->setDelegate(this);
}

void TSRValidateViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Detaches the texting request only. A binding already sent runs on its own request and is not
    // affected by leaving.
    httpRequest_->setDelegate({});
}

void TSRValidateViewController::sendSmsClick() {
    const std::string number = mobileNumTextField_->text();
    // A refused number returns before anything is stored, so an earlier number and its code stay
    // usable.
    if (!TSRStringTools::validateMobile(number)) {
        Prompts::bar("手机号码不合法");
        return;
    }
    // Number and code are replaced together, so rebindBtnClick accepts only the latest pair; a
    // code texted earlier stops matching after another send.
    phoneNumberForValidate_ = number;
    validateNumberStr_ = httpRequest_->sendSmsAuthCodeToMobileNumber(number);
    // The format pads to two digits, so 9 seconds shows as 09. The last argument is the same title
    // that viewDidLoad gives the button.
    TSRCodeCountdown::start(sharedController(), l_timeButton_,
                            [](int n) { return fmt::format("重发验证码（{:02d}）", n); }, "发送验证码");
}

void TSRValidateViewController::rebindBtnClick() {
    const std::string number = mobileNumTextField_->text();
    // Catches a number edited after its code was sent. Before a first send the remembered value is
    // an empty optional, which equals no string, not even that of a blank field.
    if (number != phoneNumberForValidate_) {
        Prompts::bar("需重新获取验证码");
        return;
    }
    if (validateNumTextField_->text() != validateNumberStr_) {
        Prompts::bar("验证码输入错误");
        return;
    }
    // Read once and captured, so the order, its check and the request all name the same member
    // even if the login changes meanwhile.
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = "account.mobile";
    course.scope = kMobileScope;
    course.memberId = member;
    // The member's profile names the number bound.
    course.check = RecordedOrder::checkBy(
        [member](auto done) { MeReading::profile(member, member, std::move(done)); },
        [number](const nlohmann::json& profile) {
            // Compares with the number captured at the press, not the field's present text, which
            // may have been edited while the order was out.
            return RecordedOrder::byMark(platform::json::text(profile, "mobileNumber") == number, true);
        });
    course.name = "手机号更换";
    course.again = "更换";
    course.tellElsewhere = sayRebinding;
    // Captures only the number and never the screen, so it can run after the screen is destroyed.
    // A refused or failed binding posts nothing.
    course.settled = [number](const UnsettledOrder& order) {
        if (rebindingTook(order)) {
            platform::NotificationCenter::defaultCenter().postValue(AccountUi::kBoundMobileChangedNotification, number);
        }
    };
    // One binding out at a time: a press meanwhile sends nothing.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Holds the screen weakly: once it is gone, a repeat does nothing. A repeat goes through
    // rebindBtnClick, so both field comparisons are made again.
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<TSRValidateViewController>(weak.lock())) self->rebindBtnClick();
    };
    auto order = UnsettledOrders::press(std::move(course), this, again);
    if (!order) return;
    // A request of its own: the binding is settled whether or not the screen is still there.
    auto request = std::make_shared<TSRMeHttpRequest>();
    // The order is attached before the call that sends, so the reply has an order to settle. No
    // delegate is set on this request; the screen hears of the result through orderMovedOn.
    request->carry(order);
    request->rebindMobileNumberWithUserId(member, number);
}

bool TSRValidateViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRValidateViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending:
    case State::NotKnown:   // the number bound can always be asked
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    // Takes the same path as the delegate callback: the body decides between a refusal text and
    // the return to the me screen.
    case State::Answered: rebindMobileNumberWithResultBody(order.body()); return;
    // There is no body to judge in this case, so success is said and the return made directly.
    case State::CarriedOut:
        sayRebinding(order);
        rebound();
        return;
    case State::Failed: rebindMobileNumberFailed(); return;
    // Said in its own words (UnsettledOrder).
    case State::NotFound: return;
    }
}

void TSRValidateViewController::rebindMobileNumberWithResultBody(const nlohmann::json& body) {
    if (sayRebindingAnswer(body)) rebound();
}

// Without a navigation controller, or with no me screen in its stack, the person stays on this
// page.
void TSRValidateViewController::rebound() {
    auto* nav = navigationController();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        if (dynamic_cast<TSRMeViewController*>(screen.get())) {
            nav->popToViewController(screen.get(), true);
            // Stops at the first match, as the pop changes the stack being walked.
            return;
        }
    }
}

void TSRValidateViewController::rebindMobileNumberFailed() { Prompts::bar(kRebindingFailedText); }
