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

void TSRAdviceViewController::submitAction() {
    request_->appFeedBackWithUserId(TSRSystemInfoTool::getUserId(), adviceTV_->text());
}

bool TSRAdviceViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::AppFeedBackWithResultBody || m == M::AppFeedBackFailed;
}

void TSRAdviceViewController::appFeedBackWithResultBody(const nlohmann::json& body) {
    const auto code = replyCode(body);
    // A reply without a code has not said the feedback arrived.
    if (!code) {
        appFeedBackFailed();
        return;
    }
    if (*code != "0") return;
    Prompts::bar("恭喜", "意见提交成功", platform::ui::MessageBarStyle::Success);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRAdviceViewController::appFeedBackFailed() {
    Prompts::bar("意见提交失败", platform::ui::MessageBarStyle::Error);
}
