#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

// A collection cell for one profile photo with a close button. It makes neither view: whoever
// uses it sets and places them. Main thread.
class CBProfilePhotoViewCell : public platform::ui::CollectionViewCell {
public:
    using platform::ui::CollectionViewCell::CollectionViewCell;

    const std::shared_ptr<platform::ui::ImageView>& profilePhoto() const { return profilePhoto_; }
    void setProfilePhoto(std::shared_ptr<platform::ui::ImageView> v) { profilePhoto_ = std::move(v); }
    const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
    void setCloseButton(std::shared_ptr<platform::ui::Button> b) { closeButton_ = std::move(b); }

private:
    std::shared_ptr<platform::ui::ImageView> profilePhoto_;
    std::shared_ptr<platform::ui::Button> closeButton_;
};
