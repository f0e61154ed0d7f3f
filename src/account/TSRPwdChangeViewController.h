#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/ViewController.h"

#include <memory>

// Changing the password from the settings: the old password, the new one twice ("editpwd" with
// the session's user id); on success the screen pops. The change goes out as an order
// (UnsettledOrder) that the server offers no way to check: while it is out a press sends nothing
// more, and when its answer is lost the person is told that it is not known whether the new
// password took, and that it may already be the one to log in with. What it came to is said here
// while the screen shows, else over whatever screen shows. Main thread.
class TSRPwdChangeViewController : public platform::ui::ViewController,
                                   public TSRMeHttpRequestDelegate,
                                   public UnsettledOrderWatcher {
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

    // The change, which outlives the screen: what it comes to is said here while it shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    std::shared_ptr<TSRUITextField> oldPwdFiled_;
    std::shared_ptr<TSRUITextField> PwdFiled_;
    std::shared_ptr<TSRUITextField> validatePwdFiled_;
    std::shared_ptr<TSRMeHttpRequest> httpManager_;
};
