#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// "说明": the rules of the reimbursement scheme as one picture ("applynotice"), with "我已阅读"
// just below the visible area, reached by scrolling the rules up. Pushed by the pay tab with
// agreeState 10, agreeing pushes a new, empty application form; presented from the form (any
// other state), agreeing closes it and the form is as it was. Made with std::make_shared; main
// thread.
class TSRNoticeViewController final : public platform::ui::ViewController {
public:
    static constexpr int kFromPayTab = 10;
    static constexpr int kFromForm = 11;

    int agreeState() const { return agreeState_; }
    void setAgreeState(int state) { agreeState_ = state; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void agreeBtnClick();

    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ui::Button>& agreeButton() const { return agreeButton_; }

private:
    int agreeState_ = 0;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::Button> agreeButton_;
};
