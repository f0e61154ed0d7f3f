#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ViewController.h"

#include <memory>

// Another user's name card, until the profile feature builds it: titled with the user's name.
// Main thread.
class TSROthersUserNameCardViewController : public platform::ui::ViewController {
public:
    explicit TSROthersUserNameCardViewController(std::shared_ptr<TSRUserElement> target)
        : target_(std::move(target)) {}

    const std::shared_ptr<TSRUserElement>& target() const { return target_; }
    void viewDidLoad() override;

private:
    std::shared_ptr<TSRUserElement> target_;
};
