#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"

#include <memory>

// The screen whose photo grid ends with the add-photo tile. Main thread.
class ResuableViewDelegate {
public:
    virtual ~ResuableViewDelegate() = default;
    virtual void clickAddPhotoBtnAction() = 0;
};

// The compose grid's footer: one add-photo button, 12 points clear of the footer's top and
// bottom, that asks the delegate to open the photo picker. Main thread.
class ResuableView : public platform::ui::CollectionReusableView {
public:
    explicit ResuableView(const platform::ui::Rect& frame = {});

    void setDelegate(platform::WeakRef<ResuableViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ui::Button>& addPhotoBtn() const { return addPhotoBtn_; }
    void buttonAction(platform::ui::Button& sender);

    void layoutSubviews() override;

private:
    platform::WeakRef<ResuableViewDelegate> delegate_;
    std::shared_ptr<platform::ui::Button> addPhotoBtn_;
};
