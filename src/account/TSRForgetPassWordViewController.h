#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Password recovery, step 1: the member proves to hold the account's mobile number with the
// code the server texts to it ("checkuid", then "checkuidandverify"); a matching code opens
// step 2 with the number, the code and the account id from the reply. Both fields take digits
// only. Main thread.
class TSRForgetPassWordViewController : public platform::ui::ViewController,
                                        public platform::ui::TextFieldDelegate,
                                        public TSRMeHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUITextField>& mobileNumField() const { return mobileNumField_; }
    const std::shared_ptr<TSRUITextField>& validateNumField() const { return validateNumField_; }
    const std::shared_ptr<platform::ui::Button>& getCodeButton() const { return getCodeButton_; }
    const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }
    const std::optional<std::string>& phoneNumberForValidate() const { return phoneNumberForValidate_; }
    const std::optional<std::string>& userId() const { return userId_; }

    void viewDidLoad() override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void getCodeClickEvent();
    void confirmClickEvent();
    void popToViewController();

    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;

    bool respondsTo(Method m) const override;
    void sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& body) override;
    void sendValidateNumByTessaroServerFailed() override;
    void checkMobileAndVerifyWithResultBody(const nlohmann::json& body) override;
    void checkMobileAndVerifyFailed() override;

private:
    std::shared_ptr<TSRMeHttpRequest> meHttpRequest_;
    std::optional<std::string> phoneNumberForValidate_;
    std::optional<std::string> userId_;
    std::shared_ptr<TSRUITextField> mobileNumField_;
    std::shared_ptr<TSRUITextField> validateNumField_;
    std::shared_ptr<platform::ui::Button> getCodeButton_;
    std::shared_ptr<platform::ui::Button> confirmButton_;
};
