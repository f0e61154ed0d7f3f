#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/ViewController.h"

#include <memory>

// The account login screen: a user id or mobile number and a password, then the same
// two-stage login as the quick screen; refusals show in the drop-down message bar. An account
// made only of Chinese characters is refused before anything is sent. Main thread.
class LoginViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUITextField>& pwdField() const { return pwdField_; }
    const std::shared_ptr<TSRUITextField>& userField() const { return userField_; }

    void viewDidLoad() override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void cancelBtn();
    void login();
    void reg();
    void forgetPassword();

    bool respondsTo(Method m) const override { return m == Method::LoginWithResultBody || m == Method::LoginFailed; }
    void loginWithResultBody(const nlohmann::json& body) override;
    void loginFailed() override;

private:
    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<TSRUITextField> pwdField_;
    std::shared_ptr<TSRUITextField> userField_;
};
