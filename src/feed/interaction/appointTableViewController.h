#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// One user's timeline. Main thread.
class appointTableViewController : public platform::ui::ViewController {
public:
    const std::string& targetUserId() const { return targetUserId_; }
    void setTargetUserId(std::string id) { targetUserId_ = std::move(id); }
    const std::optional<std::string>& userNickName() const { return userNickName_; }
    void setUserNickName(std::optional<std::string> name) { userNickName_ = std::move(name); }
    const std::shared_ptr<const platform::ui::Image>& iconImg() const { return iconImg_; }
    void setIconImg(std::shared_ptr<const platform::ui::Image> image) { iconImg_ = std::move(image); }

    void viewDidLoad() override;

private:
    std::string targetUserId_;
    std::optional<std::string> userNickName_;
    std::shared_ptr<const platform::ui::Image> iconImg_;
};
