#pragma once

#include "app/TSRMeHttpRequest.h"

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The feedback form, until the me tab's feature builds it: a text view and a "提交" button that
// sends the text with the session's user id ("feedback"); "意见提交成功" and back on code 0,
// "意见提交失败" otherwise. Main thread.
class TSRAdviceViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    void viewDidLoad() override;
    void submit();

    bool respondsTo(Method m) const override {
        return m == Method::AppFeedBackWithResultBody || m == Method::AppFeedBackFailed;
    }
    void appFeedBackWithResultBody(const nlohmann::json& body) override;
    void appFeedBackFailed() override;

private:
    std::shared_ptr<TSRMeHttpRequest> request_;
    std::shared_ptr<platform::ui::TextView> textView_;
};
