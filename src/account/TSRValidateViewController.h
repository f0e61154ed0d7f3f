#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Binding step 2: the new number, a code made on the phone and texted to it, and the request
// to bind it ("updatemobile"); on success the navigation returns to the me tab's root.
// Main thread.
class TSRValidateViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::optional<std::string>& phoneNumberForValidate() const { return phoneNumberForValidate_; }
    const std::string& validateNumberStr() const { return validateNumberStr_; }
    const std::shared_ptr<TSRUITextField>& mobileNumTextField() const { return mobileNumTextField_; }
    const std::shared_ptr<TSRUITextField>& validateNumTextField() const { return validateNumTextField_; }
    const std::shared_ptr<platform::ui::Button>& l_timeButton() const { return l_timeButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void sendSmsClick();
    void rebindBtnClick();

    bool respondsTo(Method m) const override {
        return m == Method::RebindMobileNumberWithResultBody || m == Method::RebindMobileNumberFailed;
    }
    void rebindMobileNumberWithResultBody(const nlohmann::json& body) override;
    void rebindMobileNumberFailed() override;

private:
    std::optional<std::string> phoneNumberForValidate_;
    std::string validateNumberStr_;
    std::shared_ptr<TSRUITextField> mobileNumTextField_;
    std::shared_ptr<TSRUITextField> validateNumTextField_;
    std::shared_ptr<platform::ui::Button> l_timeButton_;
    std::shared_ptr<TSRMeHttpRequest> httpRequest_;
};
