/*
 * Sends the typed feedback and shows how it went. viewDidLoad builds the form and then the request
 * with this controller as its delegate, so submit needs a loaded view. The reply comes back
 * through one of the two appFeedBack methods, and a refused reply is passed on to the failure one.
 */
#include "app/placeholders/TSRAdviceViewController.h"

#include "core/ImageQv.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/Button.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

void TSRAdviceViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("意见反馈");
    view()->setBackgroundColor(platform::ui::Color::white());
    const double w = platform::ui::Screen::main().bounds().width();
    textView_ = std::make_shared<platform::ui::TextView>(Rect(15, 84, w - 30, 160));
    textView_->layer()->setBorderWidth(1);
    textView_->layer()->setBorderColor(platform::ui::Color::grey(0.85));
    textView_->setAccessibilityIdentifier("textView");
    view()->addSubview(textView_);
    auto button = std::make_shared<platform::ui::Button>(Rect(15, 264, w - 30, 40));
    button->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"));
    button->setBackgroundImage(ImageQv::resizedImageWithName("按钮选中选中"), platform::ui::ControlState::Highlighted);
    button->setTitle("提交");
    button->addTarget(this, &TSRAdviceViewController::submit, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    request_ = std::make_shared<TSRMeHttpRequest>();
    request_->setDelegate(this);
}

void TSRAdviceViewController::submit() {
    // The text is read at the moment of the tap, so a retry after a failure sends whatever the
    // field holds by then.
    request_->appFeedBackWithUserId(TSRSystemInfoTool::getUserId(), textView_->text());
}

void TSRAdviceViewController::appFeedBackWithResultBody(const nlohmann::json& body) {
    if (replySucceeded(body)) {
        platform::ui::MessageBarManager::shared().showMessage("提示", "意见提交成功", platform::ui::MessageBarStyle::Success);
        // The controller may be shown outside a navigation stack, in which case there is nothing
        // to pop and only the message appears.
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    // A reply that arrived without success gets the same message as a failed request, and the form
    // stays open with its text.
    appFeedBackFailed();
}

void TSRAdviceViewController::appFeedBackFailed() {
    platform::ui::MessageBarManager::shared().showMessage("提示", "意见提交失败", platform::ui::MessageBarStyle::Error);
}
