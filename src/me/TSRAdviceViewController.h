#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include <memory>

// The feedback form, titled "提交": a text view and a "提交" button that sends the text as it
// stands, empty or not, with the session's user id ("feedback"), at every touch. A reply with
// "resultCode" "0" thanks the member ("意见提交成功") and goes back; another code leaves the form
// as it is; a request that cannot have reached the server, or a reply that gives no code, says
// "意见提交失败". The feedback goes out as an order (UnsettledOrder) that the server offers no way
// to check: while it is out a press sends nothing more, and when its answer is lost the form
// says that it is not known whether the feedback arrived and that it may be sent again. What it
// came to is said here while the form shows, else over whatever screen shows. A tap outside the
// text view hides the keyboard. The about page opens it. Main thread.
class TSRAdviceViewController final : public TSRBaseViewController2,
                                      public TSRMeHttpRequestDelegate,
                                      public platform::ui::TextViewDelegate,
                                      public UnsettledOrderWatcher {
public:
    // What the form says of a feedback whose answer was lost.
    static constexpr const char* kNotKnownText = "网络不给力，无法确认意见是否已经提交，它可能已经送达；如有需要，可以再提交一次";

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

    // The feedback, which outlives the screen: what it comes to is said here while it shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    const std::shared_ptr<platform::ui::TextView>& adviceTV() const { return adviceTV_; }
    const std::shared_ptr<platform::ui::Button>& submitButton() const { return submitButton_; }

private:
    std::shared_ptr<TSRMeHttpRequest> request_;
    std::shared_ptr<platform::ui::TextView> adviceTV_;
    std::shared_ptr<platform::ui::Button> submitButton_;
};
