#pragma once

#include "unreached/TSRCaptureHelper.h"
#include "unreached/ZBarImageScanner.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <memory>

class ZBarReaderViewController;

// The key of the decoded symbols in the reader's result, as the reader names it.
inline constexpr const char* ZBarReaderControllerResults = "ZBarReaderControllerResults";

// What a reader hands over when it has decoded a code: the symbols found in one frame (under
// ZBarReaderControllerResults) and that frame as a picture.
struct ZBarReaderInfo {
    ZBarSymbolSet results;
    std::shared_ptr<platform::ui::Image> image;
};

// Hears a reader's result.
class ZBarReaderViewDelegate {
public:
    virtual ~ZBarReaderViewDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ZBarReaderViewController&, const ZBarReaderInfo&) {}
};

// A camera reader of bar codes and QR codes: presented full screen, it films with the default
// camera while it is on screen (the camera stops whenever it is not shown) and decodes each
// frame on its capture queue with its scanner; the first frame that holds a code is handed to
// the reader delegate on the main queue, once, and the reader reads no more. Owners lay their
// own overlay over its view. Made with std::make_shared; main thread.
class ZBarReaderViewController : public platform::ui::ViewController {
public:
    ZBarReaderViewController();
    ~ZBarReaderViewController() override;

    void setReaderDelegate(platform::WeakRef<ZBarReaderViewDelegate> d) { readerDelegate_ = std::move(d); }
    ZBarReaderViewDelegate* readerDelegate() const { return readerDelegate_.get(); }
    unsigned supportedOrientationsMask() const { return orientations_; }
    void setSupportedOrientationsMask(unsigned mask) { orientations_ = mask; }
    unsigned supportedInterfaceOrientations() const override { return orientations_; }
    // Configure before the reader is shown.
    ZBarImageScanner& scanner() { return *scanner_; }
    const std::shared_ptr<TSRCaptureHelper>& captureHelper() const { return helper_; }
    bool hasResult() const { return delivered_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void deliver(ZBarReaderInfo info);

    platform::WeakRef<ZBarReaderViewDelegate> readerDelegate_;
    unsigned orientations_ = platform::ui::InterfaceOrientationMask::Portrait;
    std::shared_ptr<ZBarImageScanner> scanner_ = std::make_shared<ZBarImageScanner>();
    std::shared_ptr<TSRCaptureHelper> helper_;
    std::shared_ptr<platform::ui::View> preview_;
    // Frames are read on the capture queue; one result is enough.
    std::shared_ptr<std::atomic<bool>> found_ = std::make_shared<std::atomic<bool>>(false);
    bool delivered_ = false;
};
