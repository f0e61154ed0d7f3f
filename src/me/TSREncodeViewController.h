#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// The QR card, titled "我的二维码": a short header with a user's avatar, nickname, VIP badge and
// signature (filled once, when the view loads), and below it a 168-point QR code of the
// logged-in user's invite address, which another person scans to reach the user's profile and
// the client's download. The code carries the session's user, whatever record the header
// shows. Read-only; a right swipe goes back. Main thread.
class TSREncodeViewController final : public TSRBaseViewController2 {
public:
    static constexpr double kCodeSide = 168;

    // The record the header shows; set before the view loads (none: an empty header).
    const std::shared_ptr<TSRUserElement>& userElement() const { return userElement_; }
    void setUserElement(std::shared_ptr<TSRUserElement> user) { userElement_ = std::move(user); }

    void viewDidLoad() override;
    void initHeaderView();
    void initEncodeView();
    void backAction();

    const std::shared_ptr<platform::ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& vipIcon() const { return vipIcon_; }
    const std::shared_ptr<platform::ui::Label>& signLabel() const { return signLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }

private:
    std::shared_ptr<TSRUserElement> userElement_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::ImageView> vipIcon_;
    std::shared_ptr<platform::ui::Label> signLabel_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
};
