#include "me/TSRAdviceViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

void TSRAdviceViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("提交");
    view()->setAccessibilityIdentifier("adviceView");
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer&) { tapAction(); });
    view()->addGestureRecognizer(tap);
    view()->setAccessibilityIdentifier("adviceView");
    request_ = std::make_shared<TSRMeHttpRequest>();
    request_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
    initView();
}

void TSRAdviceViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    request_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
}

void TSRAdviceViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    request_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(nullptr));
}

void TSRAdviceViewController::initView() {
    const double w = platform::ui::Screen::main().bounds().width();
    adviceTV_ = std::make_shared<platform::ui::TextView>(Rect(15, 30, w - 30, 150));
    adviceTV_->setBackgroundColor(Color::rgb255(235, 235, 235));
    adviceTV_->setFont(platform::ui::Font::systemFont(17));
    adviceTV_->setDelegate(static_cast<platform::ui::TextViewDelegate*>(this));
    adviceTV_->setAccessibilityIdentifier("adviceTV");
    view()->addSubview(adviceTV_);

    submitButton_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    submitButton_->setFrame(Rect(15, 200, w - 30, 40));
    submitButton_->setTitle("提交");
    submitButton_->setTitleColor(Color::white());
    submitButton_->setBackgroundColor(Color::rgb(1.0, 102.9 / 255, 0));
    submitButton_->layer()->setCornerRadius(1);
    submitButton_->setAccessibilityIdentifier("submitButton");
    submitButton_->addTarget(this, &TSRAdviceViewController::submitAction, platform::ui::ControlEvent::TouchDown);
    view()->addSubview(submitButton_);
}

void TSRAdviceViewController::tapAction() { view()->endEditing(true); }

bool TSRAdviceViewController::textViewShouldEndEditing(platform::ui::TextView&) {
    view()->endEditing(true);
    return true;
}

namespace {

constexpr const char* kFeedbackScope = "me.feedback";
constexpr const char* kFeedbackFailedText = "意见提交失败";

// Says what an answer to a feedback came to: true when the feedback arrived. A code other than
// "0" says nothing.
bool sayFeedbackAnswer(const nlohmann::json& body) {
    const auto code = replyCode(body);
    // A reply without a code has not said the feedback arrived.
    if (!code) {
        Prompts::bar(kFeedbackFailedText, platform::ui::MessageBarStyle::Error);
        return false;
    }
    if (*code != "0") return false;
    Prompts::bar("恭喜", "意见提交成功", platform::ui::MessageBarStyle::Success);
    return true;
}

// Says what a feedback came to, on the form or over whatever screen shows once it has gone.
void sayFeedback(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Answered: sayFeedbackAnswer(order.body()); return;
    case State::Failed: Prompts::bar(kFeedbackFailedText, platform::ui::MessageBarStyle::Error); return;
    case State::NotKnown: Prompts::bar(TSRAdviceViewController::kNotKnownText); return;
    case State::Sending:
    case State::Checking:
    case State::CarriedOut:
    case State::NotFound:   // never: a feedback cannot be checked
        return;
    }
}

}  // namespace

void TSRAdviceViewController::submitAction() {
    const std::string member = TSRSystemInfoTool::getUserId();
    // One feedback out at a time: a press meanwhile sends nothing. No check: the server offers no
    // way to learn whether a feedback arrived.
    auto order = UnsettledOrders::press(
        {.kind = "me.feedback", .scope = kFeedbackScope, .memberId = member, .check = {}, .tellElsewhere = sayFeedback,
         .settled = {}},
        this);
    if (!order) return;
    // A request of its own: the feedback is settled whether or not the form is still there.
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->carry(order);
    request->appFeedBackWithUserId(member, adviceTV_->text());
}

bool TSRAdviceViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRAdviceViewController::orderMovedOn(UnsettledOrder& order) {
    if (order.state() == UnsettledOrder::State::Answered) appFeedBackWithResultBody(order.body());
    else sayFeedback(order);
}

bool TSRAdviceViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::AppFeedBackWithResultBody || m == M::AppFeedBackFailed;
}

void TSRAdviceViewController::appFeedBackWithResultBody(const nlohmann::json& body) {
    if (!sayFeedbackAnswer(body)) return;
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRAdviceViewController::appFeedBackFailed() {
    Prompts::bar(kFeedbackFailedText, platform::ui::MessageBarStyle::Error);
}
