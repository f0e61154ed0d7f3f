#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/media/ImageCodec.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class CaptureDevice;
class CaptureSession;

// One camera frame's pixels, 32-bit BGRA rows (blue, green, red, an unused byte). The memory
// belongs to the output's pool of frames: it is handed to the frame handler and taken back,
// to be filled with a later frame, as soon as the handler returns, as a camera reuses its
// buffers. The pixels may be read only between lockBaseAddress() and unlockBaseAddress()
// (baseAddress() is null otherwise); whoever keeps them past the handler copies them while the
// buffer is locked. Lock and unlock on the thread that runs the handler.
class PixelBuffer {
public:
    PixelBuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    std::size_t dataSize() const { return pixels_.size(); }
    void lockBaseAddress() { ++locks_; }
    void unlockBaseAddress() {
        if (locks_ > 0) --locks_;
    }
    const std::uint8_t* baseAddress() const { return locks_ > 0 ? pixels_.data() : nullptr; }

    // The device's side: fills the buffer from an RGBA picture of the same size.
    void fillFrom(const Bitmap& rgba);
    // Every fill so far (tests see a buffer being reused).
    std::uint64_t generation() const { return generation_; }

private:
    int width_;
    int height_;
    std::size_t bytesPerRow_;
    std::vector<std::uint8_t> pixels_;
    int locks_ = 0;
    std::uint64_t generation_ = 0;
};

// What the output hands its handler: the frame's pixel buffer, valid for the call.
struct SampleBuffer {
    PixelBuffer* imageBuffer = nullptr;
};

// The camera's session presets the client asks for.
enum class CaptureSessionPreset { Medium, IFrame960x540 };

// Turns the frames of a running session into calls of a handler on a queue of the owner's
// choosing: 32-bit BGRA pixels, each frame in a buffer of the output's pool. While
// alwaysDiscardsLateVideoFrames is on (the default) a frame that arrives while the handler is
// still busy with an earlier one is dropped, so frames never queue up. Configure it before it
// runs; frames arrive from the device's thread.
class CaptureVideoDataOutput : public std::enable_shared_from_this<CaptureVideoDataOutput> {
public:
    using Handler = std::function<void(const SampleBuffer&)>;

    static std::shared_ptr<CaptureVideoDataOutput> create();

    // Each frame runs `handler` on `queue`; an empty handler drops frames.
    void setSampleBufferHandler(Handler handler, std::shared_ptr<DispatchQueue> queue);
    bool alwaysDiscardsLateVideoFrames() const { return discardLate_; }
    void setAlwaysDiscardsLateVideoFrames(bool discard) { discardLate_ = discard; }

    // Frames handed to the handler and frames dropped as late (tests).
    std::uint64_t deliveredCount() const { return delivered_; }
    std::uint64_t droppedCount() const { return dropped_; }

    // The session's side: one new frame.
    void deliver(const Bitmap& frame);

private:
    CaptureVideoDataOutput() = default;
    std::shared_ptr<PixelBuffer> takeBuffer(int width, int height);
    void giveBack(std::shared_ptr<PixelBuffer> buffer);

    std::mutex m_;
    Handler handler_;
    std::shared_ptr<DispatchQueue> queue_;
    std::vector<std::shared_ptr<PixelBuffer>> pool_;
    bool discardLate_ = true;
    std::atomic<int> busy_{0};
    std::atomic<std::uint64_t> delivered_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

// The camera as a session input.
class CaptureDeviceInput {
public:
    // nullptr for a null device (no camera, or no access to it).
    static std::shared_ptr<CaptureDeviceInput> create(std::shared_ptr<CaptureDevice> device);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
    std::shared_ptr<CaptureDevice> device_;
};

// A camera session: one device input feeding video data outputs and a preview. Starting it
// starts the device; frames then reach every output and are kept as the latest frame for the
// preview layer. Stopping it stops the device; a stopped session hands on nothing. Every
// method is safe from any thread (the client starts sessions on a serial queue of its own).
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();

    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);
    // An output can be added once; false while it is part of the session.
    bool canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const;
    void addOutput(std::shared_ptr<CaptureVideoDataOutput> output);
    void removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);

    CaptureSessionPreset sessionPreset() const;
    void setSessionPreset(CaptureSessionPreset preset);
    bool canSetSessionPreset(CaptureSessionPreset preset) const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // The last frame the device gave while running (RGBA, empty before the first); the
    // preview draws it.
    Bitmap latestFrame() const;
    // Times the session was started (tests see a restart).
    int startCount() const;
    // Told, on the delivering thread, after each new latest frame (the preview redraws).
    void setPreviewObserver(std::function<void()> observer);

    // The device's side: a frame, from any thread.
    void deliver(const Bitmap& frame);

private:
    CaptureSession() = default;
    mutable std::mutex m_;
    std::shared_ptr<CaptureDeviceInput> input_;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs_;
    CaptureSessionPreset preset_ = CaptureSessionPreset::Medium;
    bool running_ = false;
    int starts_ = 0;
    Bitmap latest_;
    std::function<void()> previewObserver_;
};

}  // namespace platform::media
