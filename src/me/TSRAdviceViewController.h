#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include <memory>

// The feedback form, titled "提交": a text view and a "提交" button that sends the text as it
// stands, empty or not, with the session's user id ("feedback"), at every touch. A reply with
// "resultCode" "0" thanks the member ("意见提交成功") and goes back; another code leaves the form
// as it is; a failed request, or a reply that gives no code, says "意见提交失败". Replies reach
// it only while it is on screen; a tap outside the text view hides the keyboard. The about
// page opens it. Main thread.
class TSRAdviceViewController final : public TSRBaseViewController2,
                                      public TSRMeHttpRequestDelegate,
                                      public platform::ui::TextViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initView();
    void tapAction();
    void submitAction();

    bool textViewShouldEndEditing(platform::ui::TextView&) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void appFeedBackWithResultBody(const nlohmann::json& body) override;
    void appFeedBackFailed() override;

    const std::shared_ptr<platform::ui::TextView>& adviceTV() const { return adviceTV_; }
    const std::shared_ptr<platform::ui::Button>& submitButton() const { return submitButton_; }

private:
    std::shared_ptr<TSRMeHttpRequest> request_;
    std::shared_ptr<platform::ui::TextView> adviceTV_;
    std::shared_ptr<platform::ui::Button> submitButton_;
};
