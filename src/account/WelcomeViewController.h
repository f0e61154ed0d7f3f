#pragma once

#include "core/TSRUserProfileHttpRequest.h"

#include "platform/ui/ViewController.h"

#include <memory>

// The page a new member sees after registering: a greeting, and the start button that opens
// the personal-information form in its completion mode. It loads the member's own profile
// once, for what that reply stores (session, avatar, local stores). Main thread.
class WelcomeViewController : public platform::ui::ViewController {
public:
    const std::shared_ptr<TSRUserProfileHttpRequest>& userProfileHttpRequest() const { return userProfileHttpRequest_; }

    void viewDidLoad() override;
    void subBtnClick();

private:
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
};
