#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Binding step 1: proves the member still holds the bound number with a code made on the
// phone and texted to it (a first one when the screen opens, another with each resend); the
// matching code opens step 2. A new number bound meanwhile becomes the one shown and texted.
// Main thread.
class TSRChangeBindNumViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::optional<std::string>& mobilePhone() const { return mobilePhone_; }
    void setMobilePhone(std::optional<std::string> m) { mobilePhone_ = std::move(m); }
    const std::string& validateNumberStr() const { return validateNumberStr_; }
    const std::shared_ptr<TSRUITextField>& validateNumTextField() const { return validateNumTextField_; }
    const std::shared_ptr<platform::ui::Button>& l_timeButton() const { return l_timeButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void startTime();
    void subBtnClick();

private:
    void sendCode();

    std::optional<std::string> mobilePhone_;
    std::string validateNumberStr_;
    std::shared_ptr<TSRUITextField> validateNumTextField_;
    std::shared_ptr<platform::ui::Button> l_timeButton_;
    std::shared_ptr<TSRMeHttpRequest> httpManager_;
    std::shared_ptr<platform::ui::Label> numberLabel_;
    platform::ObserverToken boundObserver_;
};
