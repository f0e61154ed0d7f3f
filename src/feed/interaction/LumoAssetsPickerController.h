#pragma once

#include "feed/interaction/LumoAssetsPickerControllerDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ViewController.h"

// The multi-photo picker. Main thread.
class LumoAssetsPickerController : public platform::ui::ViewController {
public:
    static constexpr const char* kActionSheetNotification = "actionsheetNotify";

    void setDelegate(platform::WeakRef<LumoAssetsPickerControllerDelegate> d) { delegate_ = std::move(d); }
    void setMaximumNumberOfSelectionPhoto(int n) { maximumNumberOfSelectionPhoto_ = n; }
    int maximumNumberOfSelectionPhoto() const { return maximumNumberOfSelectionPhoto_; }

private:
    platform::WeakRef<LumoAssetsPickerControllerDelegate> delegate_;
    int maximumNumberOfSelectionPhoto_ = 0;
};
