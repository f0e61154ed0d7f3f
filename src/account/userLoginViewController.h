#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The quick re-login screen, the root of the window while nobody is logged in: the avatar and
// user id of the most recent login and a password field. Its login runs in two stages, the
// member login and then the instant-messaging login (AccountUi); refusals show in alerts.
// "切换账号" leads to the account login screen; registration and password recovery open from
// here too. While the address book has not been uploaded it uploads it when it loads, but only
// for a user id that a login or registration stored. Main thread.
class userLoginViewController : public platform::ui::ViewController,
                                public TSRMeHttpRequestDelegate,
                                public TSRMeetHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUITextField>& pwdField() const { return pwdField_; }
    const std::shared_ptr<platform::ui::Label>& userName() const { return userName_; }
    const std::shared_ptr<TSRMeHttpRequest>& meRequest() const { return meRequest_; }
    const std::shared_ptr<TSRMeetHttpRequest>& meetHttpRequest() const { return meetHttpRequest_; }

    void viewDidLoad() override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void changeUser();
    void login();
    void reg();
    void forgetPassWordClickEvent();

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override {
        return m == TSRMeHttpRequestDelegate::Method::LoginWithResultBody ||
               m == TSRMeHttpRequestDelegate::Method::LoginFailed;
    }
    void loginWithResultBody(const nlohmann::json& body) override;
    void loginFailed() override;

private:
    void uploadAddressBookIfNeeded();

    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<TSRMeetHttpRequest> meetHttpRequest_;
    std::shared_ptr<TSRUITextField> pwdField_;
    std::shared_ptr<platform::ui::Label> userName_;
};
