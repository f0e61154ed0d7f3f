#pragma once

#include "app/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"
#include "core/TSRUserElement.h"

#include "platform/ui/ViewController.h"

#include <memory>

// The personal-information form, until the name-card feature builds it in full: the user id,
// the nickname and the mobile number (prefilled from the registration's "reg_userNickName_temp"
// and "reg_mobile_temp"), saved through the member API's profile update. After a save with
// "resultCode" 0, mode 0 (completing the profile after registration) posts "loginStateChange"
// with NO; mode 1 (editing) shows "更新成功". Main thread.
class TSRPersonInfoViewController : public platform::ui::ViewController, public TSRMeHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUserElement>& targetUserElement() const { return targetUserElement_; }
    void setTargetUserElement(std::shared_ptr<TSRUserElement> e) { targetUserElement_ = std::move(e); }
    int currentMode() const { return currentMode_; }
    void setCurrentMode(int mode) { currentMode_ = mode; }

    void viewDidLoad() override;
    void save();

    bool respondsTo(Method m) const override {
        return m == Method::UpdateUserProfileWithResultBody || m == Method::UpdateUserProfileFailed;
    }
    void updateUserProfileWithResultBody(const nlohmann::json& body) override;
    void updateUserProfileFailed() override;

private:
    std::shared_ptr<TSRUserElement> targetUserElement_;
    int currentMode_ = 0;
    std::shared_ptr<TSRMeHttpRequest> request_;
    std::shared_ptr<TSRUITextField> idField_;
    std::shared_ptr<TSRUITextField> nickNameField_;
    std::shared_ptr<TSRUITextField> mobileField_;
};
