#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Binding step 2: the new number, a code made on the phone and texted to it, and the request
// to bind it ("updatemobile"); on success the navigation returns to the me tab's root, and the
// screens that show the bound number show the new one. The binding goes out as an order
// (UnsettledOrder): while it is out, or its answer was lost and the member's profile is read
// for the number bound, a press sends nothing more and says so; a binding the server turns out
// to have made shows as an answered one does. Main thread.
class TSRValidateViewController : public platform::ui::ViewController,
                                  public TSRMeHttpRequestDelegate,
                                  public UnsettledOrderWatcher {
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

    // The binding, which outlives the screen: what it comes to is said here while it shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // The server bound the number: back to the me tab's root.
    void rebound();

    std::optional<std::string> phoneNumberForValidate_;
    std::string validateNumberStr_;
    std::shared_ptr<TSRUITextField> mobileNumTextField_;
    std::shared_ptr<TSRUITextField> validateNumTextField_;
    std::shared_ptr<platform::ui::Button> l_timeButton_;
    std::shared_ptr<TSRMeHttpRequest> httpRequest_;
};
