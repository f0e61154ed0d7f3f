#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class CaptureSession;

// A camera. There is no camera driver here: the machine's "default video device" is whatever
// the host or a test installs (FrameCaptureDevice below), and none at all until then, which
// the client treats as a phone without a camera or without access to it. A device feeds the
// sessions it was started for. Main thread for installing; a device's methods are safe from
// any thread.
class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
public:
    virtual ~CaptureDevice() = default;

    // The installed default video device; nullptr when none.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    // Installs it (nullptr removes it); ProcessState::resetAll() removes it too.
    static void setDefaultVideoDevice(std::shared_ptr<CaptureDevice> device);

    virtual bool supportsIFrame960x540() const { return true; }

    // The session's side: frames go to `session` from now until stop() for it.
    virtual void start(const std::shared_ptr<CaptureSession>& session) = 0;
    virtual void stop(const CaptureSession* session) = 0;
};

// A camera that films one picture: the frame it is given (a test source) or read from an
// image file. While a session runs on it, it hands that frame to the session every `interval`
// on the main loop's clock (so a virtual clock drives it), starting on the next turn after the
// session starts; deliver() hands a frame at once, from any thread. Sessions are held weakly.
class FrameCaptureDevice : public CaptureDevice {
public:
    static constexpr double kDefaultInterval = 0.1;

    explicit FrameCaptureDevice(Bitmap frame = {}, double intervalSeconds = kDefaultInterval);
    // The picture of a PNG or JPEG file.
    [[nodiscard]] static Result<std::shared_ptr<FrameCaptureDevice>> fromFile(
        const std::filesystem::path& path, double intervalSeconds = kDefaultInterval);
    ~FrameCaptureDevice() override;

    // The picture filmed from now on (an empty one pauses the regular frames).
    void setFrame(Bitmap frame);
    // One frame to every running session now.
    void deliver(const Bitmap& frame);
    std::size_t runningSessionCount() const;

    void start(const std::shared_ptr<CaptureSession>& session) override;
    void stop(const CaptureSession* session) override;

private:
    void scheduleTick(Duration delay);
    void tick();

    mutable std::mutex m_;
    Bitmap frame_;
    double interval_;
    std::vector<std::weak_ptr<CaptureSession>> sessions_;
    bool ticking_ = false;
};

}  // namespace platform::media
