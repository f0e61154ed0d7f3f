#pragma once

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"

#include <memory>
#include <vector>

class LumoAssetsPickerController;

// The screen that opened the multi-photo picker, handed the pick. Main thread.
class LumoAssetsPickerControllerDelegate {
public:
    enum class Method { TessaroFinishPickingImage };
    virtual ~LumoAssetsPickerControllerDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual void LumoAssetsPickerControllerDidFinishPickingAssets(
        LumoAssetsPickerController& picker, const std::vector<platform::services::PhotoAsset>& assets) = 0;
    // The picked photos as images, in the order picked.
    virtual void tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) {}
};
