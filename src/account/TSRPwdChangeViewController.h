#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/ViewController.h"

#include <memory>

// Changing the password from the settings: the old password, the new one twice ("editpwd" with
// the session's user id); on success the screen pops. Replies reach it only while it is on
// screen. Main thread.
class TSRPwdChangeViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUITextField>& oldPwdFiled() const { return oldPwdFiled_; }
    const std::shared_ptr<TSRUITextField>& PwdFiled() const { return PwdFiled_; }
    const std::shared_ptr<TSRUITextField>& validatePwdFiled() const { return validatePwdFiled_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void submitBtnClick();

    bool respondsTo(Method m) const override { return m == Method::PwdChangeWithResultBody || m == Method::PwdChangeFailed; }
    void pwdChangeWithResultBody(const nlohmann::json& body) override;
    void pwdChangeFailed() override;

private:
    std::shared_ptr<TSRUITextField> oldPwdFiled_;
    std::shared_ptr<TSRUITextField> PwdFiled_;
    std::shared_ptr<TSRUITextField> validatePwdFiled_;
    std::shared_ptr<TSRMeHttpRequest> httpManager_;
};
