#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// Password recovery, step 2: the new password twice, sent with the account id, number and code
// that step 1 proved ("editpwd" with an empty old password); on success the navigation goes
// back to the login screen. Main thread.
class TSRInputNewPasswordViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::string& targetUserId() const { return targetUserId_; }
    void setTargetUserId(std::string v) { targetUserId_ = std::move(v); }
    const std::string& phoneNumberForValidate() const { return phoneNumberForValidate_; }
    void setPhoneNumberForValidate(std::string v) { phoneNumberForValidate_ = std::move(v); }
    const std::string& validateNum() const { return validateNum_; }
    void setValidateNum(std::string v) { validateNum_ = std::move(v); }
    const std::shared_ptr<TSRUITextField>& anewPassword() const { return anewPassword_; }
    const std::shared_ptr<TSRUITextField>& confirmNewPassword() const { return confirmNewPassword_; }

    void viewDidLoad() override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void submitBtnClick();
    void popToViewController();

    bool respondsTo(Method m) const override { return m == Method::PwdChangeWithResultBody || m == Method::PwdChangeFailed; }
    void pwdChangeWithResultBody(const nlohmann::json& body) override;
    void pwdChangeFailed() override;

private:
    void returnToLogin();

    std::string targetUserId_;
    std::string phoneNumberForValidate_;
    std::string validateNum_;
    std::shared_ptr<TSRUITextField> anewPassword_;
    std::shared_ptr<TSRUITextField> confirmNewPassword_;
    std::shared_ptr<TSRMeHttpRequest> httpManager_;
};
