#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/CaptureVideoPreviewLayer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <mutex>

// Owns a camera session on the default camera (platform::media::CaptureDevice): it shows the
// live picture in a view and hands every frame to a frame handler. The session is built and
// started on the helper's serial queue, where the frames arrive too: the handler runs there
// and must not touch views; late frames are dropped while the handler is busy. The preview is
// attached on the main queue once the session has started. The camera runs from the first
// showCaptureOnView() until stopCapture() or the helper's end. Without a camera (none
// installed) nothing is reported and the preview stays empty. Made on the main thread with
// std::make_shared.
class TSRCaptureHelper : public std::enable_shared_from_this<TSRCaptureHelper> {
public:
    using FrameHandler = std::function<void(const platform::media::SampleBuffer&)>;
    static constexpr const char* kQueueLabel = "com.tessaro.unreached.captureSessionQueue";

    TSRCaptureHelper();
    ~TSRCaptureHelper();
    TSRCaptureHelper(const TSRCaptureHelper&) = delete;
    TSRCaptureHelper& operator=(const TSRCaptureHelper&) = delete;

    void setDidOutputSampleBufferHandle(FrameHandler handler);
    const std::shared_ptr<platform::DispatchQueue>& captureSessionQueue() const { return captureSessionQueue_; }
    // Built on first access.
    std::shared_ptr<platform::media::CaptureSession> captureSession();
    // Main thread; made on first access.
    std::shared_ptr<platform::ui::CaptureVideoPreviewLayer> captureVideoPreviewLayer();

    // Starts the camera on the queue, then puts the preview into `view` (sized to its bounds).
    void showCaptureOnView(const std::shared_ptr<platform::ui::View>& view);
    // Stops the camera on the queue (the screen showing it has gone); showCaptureOnView() starts
    // it again.
    void stopCapture();

    // The output's side: one frame, on the queue.
    void captureOutputDidOutputSampleBuffer(const platform::media::SampleBuffer& sample);

private:
    std::mutex m_;
    FrameHandler didOutputSampleBuffer_;
    std::shared_ptr<platform::DispatchQueue> captureSessionQueue_;
    std::shared_ptr<platform::ui::CaptureVideoPreviewLayer> captureVideoPreviewLayer_;
    std::shared_ptr<platform::media::CaptureSession> captureSession_;
    std::shared_ptr<platform::media::CaptureDeviceInput> captureInput_;
    std::shared_ptr<platform::media::CaptureVideoDataOutput> captureOutput_;
    double screenScale_ = 1;
};
