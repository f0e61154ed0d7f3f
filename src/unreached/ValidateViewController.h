#pragma once

#include "core/TSRTextField.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

// An earlier page of the registration road asking for the SMS code: a code field, a send
// button that only runs a 59-second resend countdown on itself (nothing is sent anywhere), a
// note on account safety and "确定", which opens the registration screen without reading the
// field. The countdown ticks on a global queue and changes the button on the main queue; it
// keeps the page until it ends, even after the page has left. Main thread.
class ValidateViewController : public platform::ui::ViewController {
public:
    static constexpr int kCountdownSeconds = 59;

    const std::shared_ptr<TSRTextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::ui::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<platform::ui::Button>& subButton() const { return subButton_; }
    const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }

    void viewDidLoad() override;
    void createBtn();
    void cancelBtn();
    void subBtnClick();
    void startTime();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    std::shared_ptr<TSRTextField> textField_;
    std::shared_ptr<platform::ui::Button> sendButton_;
    std::shared_ptr<platform::ui::Button> subButton_;
    std::shared_ptr<platform::ui::Label> infoLabel_;
};
