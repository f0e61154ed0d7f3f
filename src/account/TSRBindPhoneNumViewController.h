#pragma once

#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// The bound mobile number of the logged-in member, fetched with the own-profile request each
// time the screen opens, and the way to replace it (step 1 of the binding); a new number bound
// meanwhile shows at once. Replies reach it only while it is on screen. Main thread.
class TSRBindPhoneNumViewController : public platform::ui::ViewController, public TSRUserProfileHttpRequestDelegate {
public:
    const std::optional<std::string>& mobilePhone() const { return mobilePhone_; }
    const std::shared_ptr<platform::ui::Label>& bindNum() const { return bindNum_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void changeAction();
    void backAction();

    bool respondsTo(Method m) const override {
        return m == Method::LoadUserProfileWithResultBody || m == Method::LoadUserProfileFailed;
    }
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;
    void loadUserProfileFailed() override;

private:
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::optional<std::string> mobilePhone_;
    std::shared_ptr<platform::ui::Label> bindNum_;
    platform::ObserverToken boundObserver_;
};
