#pragma once

#include "feed/interaction/TSRAppointStatusViewControllerDelegate.h"
#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// The status detail. Main thread.
class TSRAppointStatusViewController : public platform::ui::ViewController {
public:
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
        messageElement_ = std::move(element);
    }
    const std::optional<std::string>& messageMode() const { return messageMode_; }
    void setMessageMode(std::optional<std::string> mode) { messageMode_ = std::move(mode); }
    void setDelegate(platform::WeakRef<TSRAppointStatusViewControllerDelegate> d) { delegate_ = std::move(d); }
    const platform::WeakRef<TSRAppointStatusViewControllerDelegate>& delegate() const { return delegate_; }

    void viewDidLoad() override;

private:
    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    std::optional<std::string> messageMode_;
    platform::WeakRef<TSRAppointStatusViewControllerDelegate> delegate_;
};
