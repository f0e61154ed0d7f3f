/*
 * Carries camera frames from a device to the code that processes or previews them. A running
 * session takes a frame in deliver(), stores it as the latest, calls the preview observer and
 * passes it to each output. An output copies the frame into a pooled buffer and runs its handler
 * on the handler's queue. Input and outputs can be added before or after startRunning(). Callbacks
 * and device calls in the running path are made on copies, after the lock is released.
 */
#include "platform/media/CaptureSession.h"

#include "platform/media/CaptureDevice.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

// Pixel buffers ---------------------------------------------------------------------------------

PixelBuffer::PixelBuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytesPerRow_(std::size_t(width_) * 4),
      pixels_(bytesPerRow_ * std::size_t(height_)) {}

void PixelBuffer::fillFrom(const Bitmap& rgba) {
    const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
    // A frame of another size, or with too few bytes, leaves both the pixels and the generation
    // count as they were.
    if (rgba.width != width_ || rgba.height != height_ || rgba.rgba.size() < pixels * 4) return;
    const std::uint8_t* in = rgba.rgba.data();
    std::uint8_t* out = pixels_.data();
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        // Swaps red and blue and makes the pixel opaque: 10, 20, 30 with any alpha becomes 30, 20,
        // 10, 255.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0xff;
    }
    // The count tells apart two fills of the same reused buffer.
    ++generation_;
}

// Video data output --------------------------------------------------------------------------------

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create() {
    return std::shared_ptr<CaptureVideoDataOutput>(new CaptureVideoDataOutput());
}

// Affects frames delivered from now on; those already queued keep the handler they were queued
// with.
void CaptureVideoDataOutput::setSampleBufferHandler(Handler handler, std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard l(m_);
    handler_ = std::move(handler);
    queue_ = std::move(queue);
}

// Reuses a returned buffer only if its size matches exactly. The buffer leaves the pool while in
// use, so two frames in flight never share one.
std::shared_ptr<PixelBuffer> CaptureVideoDataOutput::takeBuffer(int width, int height) {
    std::lock_guard l(m_);
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if ((*it)->width() == width && (*it)->height() == height) {
            auto buffer = std::move(*it);
            pool_.erase(it);
            return buffer;
        }
    }
    return std::make_shared<PixelBuffer>(width, height);
}

void CaptureVideoDataOutput::giveBack(std::shared_ptr<PixelBuffer> buffer) {
    std::lock_guard l(m_);
    pool_.push_back(std::move(buffer));
}

void CaptureVideoDataOutput::deliver(const Bitmap& frame) {
    if (frame.empty()) return;
    Handler handler;
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard l(m_);
        handler = handler_;
        queue = queue_;
    }
    // Without both a handler and a queue the frame is ignored and not counted as dropped.
    if (!handler || !queue) return;
    // busy_ counts frames queued or being handled. When late frames are discarded, only a step
    // from 0 to 1 lets a frame in, so one that arrives while the handler works is dropped.
    // Otherwise frames pile up: three waiting frames mean busy_ is 3 and three buffers are out.
    if (discardLate_) {
        int idle = 0;
        if (!busy_.compare_exchange_strong(idle, 1)) {
            ++dropped_;
            return;
        }
    } else {
        ++busy_;
    }
    auto buffer = takeBuffer(frame.width, frame.height);
    // Copied on the delivering thread, so the caller's frame need not live until the handler runs.
    buffer->fillFrom(frame);
    // The captured `self` keeps the output alive until the handler has finished.
    queue->async([self = shared_from_this(), handler = std::move(handler), buffer = std::move(buffer)]() mutable {
        ++self->delivered_;
        // The handler gets a bare pointer, valid only during the call.
        handler(SampleBuffer{buffer.get()});
        // The frame's memory goes back to the pool: the next frame overwrites it.
        self->giveBack(std::move(buffer));
        // Lowered after the buffer is back: a frame admitted by this change then finds it in the
        // pool instead of allocating another.
        --self->busy_;
    });
}

// Session ---------------------------------------------------------------------------------------------

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device) {
    // No input is made for a null device, and canAddInput() turns the resulting null input away.
    if (!device) return nullptr;
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

std::shared_ptr<CaptureSession> CaptureSession::create() {
    return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::~CaptureSession() {
    // Passes a raw pointer because shared_from_this() no longer works during destruction.
    if (input_ && running_) input_->device()->stop(this);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    std::lock_guard l(m_);
    // A session takes a single input; a second one is refused.
    return input && !input_;
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    if (!canAddInput(input)) return;
    bool startDevice = false;
    {
        std::lock_guard l(m_);
        input_ = std::move(input);
        // An input added to a session that is already running has to start its device here, as
        // startRunning() will not do so again.
        startDevice = running_;
    }
    if (startDevice) input_->device()->start(shared_from_this());
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const {
    std::lock_guard l(m_);
    return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(std::shared_ptr<CaptureVideoDataOutput> output) {
    if (!canAddOutput(output)) return;
    std::lock_guard l(m_);
    outputs_.push_back(std::move(output));
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) {
    std::lock_guard l(m_);
    // A delivery already under way works on its own copy of the list and may still reach this
    // output once.
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

CaptureSessionPreset CaptureSession::sessionPreset() const {
    std::lock_guard l(m_);
    return preset_;
}

bool CaptureSession::canSetSessionPreset(CaptureSessionPreset preset) const {
    // Medium needs no support from the device; the other presets are accepted until an input's
    // device says no.
    if (preset == CaptureSessionPreset::Medium) return true;
    std::lock_guard l(m_);
    return !input_ || input_->device()->supportsIFrame960x540();
}

void CaptureSession::setSessionPreset(CaptureSessionPreset preset) {
    // An unsupported preset is ignored and the old one stays, so callers that need to know should
    // ask first.
    if (!canSetSessionPreset(preset)) return;
    std::lock_guard l(m_);
    preset_ = preset;
}

void CaptureSession::startRunning() {
    std::shared_ptr<CaptureDevice> device;
    {
        std::lock_guard l(m_);
        // Counts calls, not actual starts: calling twice in a row gives 2 but starts the device
        // once.
        ++starts_;
        if (running_) return;
        running_ = true;
        if (input_) device = input_->device();
    }
    // Called without the lock, because a device may deliver a frame from within start(), and
    // deliver() takes the lock.
    if (device) device->start(shared_from_this());
}

void CaptureSession::stopRunning() {
    std::shared_ptr<CaptureDevice> device;
    {
        std::lock_guard l(m_);
        if (!running_) return;
        // Cleared before the device is told, so a frame still on its way is refused by deliver().
        running_ = false;
        if (input_) device = input_->device();
    }
    if (device) device->stop(this);
}

bool CaptureSession::isRunning() const {
    std::lock_guard l(m_);
    return running_;
}

int CaptureSession::startCount() const {
    std::lock_guard l(m_);
    return starts_;
}

Bitmap CaptureSession::latestFrame() const {
    // The last frame stays available after the session stops.
    std::lock_guard l(m_);
    return latest_;
}

void CaptureSession::setPreviewObserver(std::function<void()> observer) {
    std::lock_guard l(m_);
    previewObserver_ = std::move(observer);
}

void CaptureSession::deliver(const Bitmap& frame) {
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs;
    std::function<void()> observer;
    {
        std::lock_guard l(m_);
        if (!running_) return;
        // Stored before the observer runs, so an observer that calls latestFrame() gets this
        // frame.
        latest_ = frame;
        outputs = outputs_;
        observer = previewObserver_;
    }
    // Runs on the delivering thread and outside the lock, which latestFrame() needs to take.
    if (observer) observer();
    for (const auto& output : outputs) output->deliver(frame);
}

}  // namespace platform::media
