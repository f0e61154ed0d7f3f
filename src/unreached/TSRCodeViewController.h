#pragma once

#include "core/TSRBaseViewController.h"
#include "unreached/TSRCaptureHelper.h"
#include "unreached/TSRScanningView.h"

#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Button.h"

#include <memory>

// A camera scanner page: the live camera fills the page under the scan overlay, a bar at the
// bottom switches between four modes (QR code, cover, street view, word), and "相册" opens the
// photo library. It reads nothing from the camera: frames are dropped, a chosen photo is not
// used, and a mode only changes the overlay. The camera runs while the page is on screen and
// stops when it disappears (and with the page). Main thread.
class TSRCodeViewController : public TSRBaseViewController, public platform::services::PhotoLibraryPickerDelegate {
public:
    static constexpr const char* kStringTable = "TSRScanner";

    ~TSRCodeViewController() override;

    platform::ui::View& preview();
    TSRScanningView& scanningView();
    platform::ui::View& buttonContainerView();
    platform::ui::Button& scanQRCodeButton();
    platform::ui::Button& scanBookButton();
    platform::ui::Button& scanStreetButton();
    platform::ui::Button& scanWordButton();
    TSRCaptureHelper& captureHelper();
    const std::shared_ptr<platform::services::PhotoLibraryPicker>& photoPicker() const { return picker_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<platform::ui::Button> createButton();
    void scanButtonClicked(platform::ui::Button& sender);
    void showPhotoLibray();
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                  const platform::services::PickedMedia&) override;

private:
    std::shared_ptr<platform::ui::Button> makeModeButton(int tag, const char* image, const char* title,
                                                         const platform::ui::Button* before);

    std::shared_ptr<platform::ui::View> preview_;
    std::shared_ptr<TSRScanningView> scanningView_;
    std::shared_ptr<platform::ui::View> buttonContainerView_;
    std::shared_ptr<platform::ui::Button> scanQRCodeButton_;
    std::shared_ptr<platform::ui::Button> scanBookButton_;
    std::shared_ptr<platform::ui::Button> scanStreetButton_;
    std::shared_ptr<platform::ui::Button> scanWordButton_;
    std::shared_ptr<TSRCaptureHelper> captureHelper_;
    std::shared_ptr<platform::services::PhotoLibraryPicker> picker_;
};
