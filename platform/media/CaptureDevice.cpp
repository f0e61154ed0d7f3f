/*
 * Holds the process's installed camera and implements one that repeats a still picture. start()
 * adds a session and, if no timer chain is running, begins one; each tick() delivers the picture
 * and schedules the next tick. The chain ends by itself at the first tick that finds no live
 * session. The mutex guards the picture, the session list and ticking_, and is released before
 * sessions are called.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CaptureSession.h"

#include <algorithm>

namespace platform::media {

namespace {

ProcessInstance<CaptureDevice>& installedDevice() {
    // Starts out empty: the factory supplies no device, so one exists only after it is set.
    static ProcessInstance<CaptureDevice> device("media.captureDevice", [] { return nullptr; });
    return device;
}

}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() { return installedDevice().ifAny(); }

void CaptureDevice::setDefaultVideoDevice(std::shared_ptr<CaptureDevice> device) {
    installedDevice().set(std::move(device));
}

FrameCaptureDevice::FrameCaptureDevice(Bitmap frame, double intervalSeconds)
    : frame_(std::move(frame)), interval_(intervalSeconds > 0 ? intervalSeconds : kDefaultInterval) {}

Result<std::shared_ptr<FrameCaptureDevice>> FrameCaptureDevice::fromFile(const std::filesystem::path& path,
                                                                         double intervalSeconds) {
    auto bitmap = decodeImageFile(path);
    if (!bitmap) return bitmap.error();
    return std::make_shared<FrameCaptureDevice>(std::move(*bitmap), intervalSeconds);
}

FrameCaptureDevice::~FrameCaptureDevice() = default;

void FrameCaptureDevice::setFrame(Bitmap frame) {
    std::lock_guard l(m_);
    frame_ = std::move(frame);
}

std::size_t FrameCaptureDevice::runningSessionCount() const {
    std::lock_guard l(m_);
    return static_cast<std::size_t>(
        std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return !s.expired(); }));
}

void FrameCaptureDevice::deliver(const Bitmap& frame) {
    // Collects strong references under the lock and delivers after releasing it. A session runs
    // callbacks that may stop it, and stop() takes this same mutex.
    std::vector<std::shared_ptr<CaptureSession>> sessions;
    {
        std::lock_guard l(m_);
        for (const auto& weak : sessions_) {
            if (auto s = weak.lock()) sessions.push_back(std::move(s));
        }
    }
    for (const auto& session : sessions) session->deliver(frame);
}

void FrameCaptureDevice::start(const std::shared_ptr<CaptureSession>& session) {
    bool schedule = false;
    {
        std::lock_guard l(m_);
        // Removing the session before adding it keeps it listed once, so starting twice does not
        // double its frames.
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                       [&](const auto& s) { return s.expired() || s.lock() == session; }),
                        sessions_.end());
        sessions_.push_back(session);
        // Decided under the lock, so two concurrent starts cannot begin two chains. A session that
        // joins a running chain waits for its next tick.
        schedule = !ticking_;
        ticking_ = true;
    }
    if (schedule) scheduleTick(Duration::zero());
}

// Leaves ticking_ set, since a tick is still pending. If a session starts before that tick, the
// chain simply goes on. A session calling from its destructor has already expired, and the
// `!locked` test removes it.
void FrameCaptureDevice::stop(const CaptureSession* session) {
    std::lock_guard l(m_);
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [&](const auto& s) {
                                       auto locked = s.lock();
                                       return !locked || locked.get() == session;
                                   }),
                    sessions_.end());
}

void FrameCaptureDevice::scheduleTick(Duration delay) {
    auto* loop = RunLoop::mainIfAny();
    if (!loop) {
        std::lock_guard l(m_);
        // Without a main loop nothing will tick, so the flag is cleared and a later start() can
        // try again.
        ticking_ = false;
        return;
    }
    // A pending tick does not keep the device alive. The device has to be owned by a shared_ptr
    // for this to work.
    std::weak_ptr<CaptureDevice> weak = weak_from_this();
    auto fire = [weak] {
        if (auto self = std::static_pointer_cast<FrameCaptureDevice>(weak.lock())) self->tick();
    };
    // The first frame comes on the next turn, then one every interval.
    if (delay <= Duration::zero()) loop->post(fire);
    else loop->schedule(delay, fire);
}

void FrameCaptureDevice::tick() {
    Bitmap frame;
    {
        std::lock_guard l(m_);
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s.expired(); }),
                        sessions_.end());
        if (sessions_.empty()) {
            ticking_ = false;
            return;
        }
        frame = frame_;
    }
    // An empty picture skips delivery but not the next tick, so frames resume once setFrame()
    // supplies one.
    if (!frame.empty()) deliver(frame);
    scheduleTick(seconds(interval_));
}

}  // namespace platform::media
