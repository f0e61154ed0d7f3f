#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Registration: nickname, mobile number, the code the server texts to it ("checkuid", then a
// 59-second countdown on the code button), the password twice and the inviter's user id. A
// successful registration stores the new member's session (without the instant-messaging
// login) and opens the welcome page. The nickname, mobile and inviter fields take at most 11
// characters typed; the view moves up while some fields are edited. Main thread.
class RegViewController : public platform::ui::ViewController,
                          public platform::ui::TextFieldDelegate,
                          public TSRMeHttpRequestDelegate {
public:
    // What the person calls a registration, and what one whose answer was lost says: whether the
    // member was made is not known, and how the person finds out.
    static constexpr const char* kRegistrationName = "注册";
    static constexpr const char* kRegistrationNotKnownText =
        "网络不给力，无法确认是否已经注册成功。请先用这个手机号和密码登录；登录不了再重新注册。";
    const std::shared_ptr<TSRUITextField>& userNickNameTextField() const { return userNickNameTextField_; }
    const std::shared_ptr<TSRUITextField>& phoneNumTextField() const { return phoneNumTextField_; }
    const std::shared_ptr<TSRUITextField>& validateNumberTextField() const { return validateNumberTextField_; }
    const std::shared_ptr<TSRUITextField>& pwdTextField() const { return pwdTextField_; }
    const std::shared_ptr<TSRUITextField>& confirmPwdTextField() const { return confirmPwdTextField_; }
    const std::shared_ptr<TSRUITextField>& inviterUserIdTextField() const { return inviterUserIdTextField_; }
    const std::optional<std::string>& phoneNumberForValidate() const { return phoneNumberForValidate_; }
    const std::shared_ptr<platform::ui::Button>& l_timeButton() const { return l_timeButton_; }
    const std::shared_ptr<platform::ui::Button>& regBtn() const { return regBtn_; }
    const std::shared_ptr<TSRMeHttpRequest>& meRequest() const { return meRequest_; }

    void viewDidLoad() override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void startTime();
    void reg();
    void cancelBtn();

    // Fields.
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;

    // Member API.
    bool respondsTo(Method m) const override;
    void sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& body) override;
    void sendValidateNumByTessaroServerFailed() override;
    void registWithResultBody(const nlohmann::json& body) override;
    void registFailed() override;

private:
    void shiftView(double step);
    void editingBegan();
    void editingEnded();
    double shiftStep() const;

    std::shared_ptr<TSRUITextField> userNickNameTextField_;
    std::shared_ptr<TSRUITextField> phoneNumTextField_;
    std::shared_ptr<TSRUITextField> validateNumberTextField_;
    std::shared_ptr<TSRUITextField> pwdTextField_;
    std::shared_ptr<TSRUITextField> confirmPwdTextField_;
    std::shared_ptr<TSRUITextField> inviterUserIdTextField_;
    std::optional<std::string> phoneNumberForValidate_;
    std::shared_ptr<platform::ui::Button> l_timeButton_;
    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<platform::ui::Button> regBtn_;
};
