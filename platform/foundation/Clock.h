#pragma once

#include <chrono>
#include <mutex>

namespace platform {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;
using SystemTime = std::chrono::time_point<std::chrono::system_clock, Duration>;

// Seconds as the platform's APIs give them (fractional).
inline Duration seconds(double s) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}
inline double toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }
// Unix time in seconds of a wall-clock instant.
inline double unixSeconds(SystemTime t) { return toSeconds(t.time_since_epoch()); }
inline SystemTime fromUnixSeconds(double s) { return SystemTime(seconds(s)); }

// The one source of time. `now()` drives timers; `wallNow()` is the date shown to users.
// Any thread may read it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    virtual SystemTime wallNow() const = 0;
    virtual bool isVirtual() const { return false; }
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override {
        return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
    }
    SystemTime wallNow() const override {
        return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
    }
};

// A clock that moves only when told. The wall clock moves with it from a pinned start.
// RunLoop::advance() is how tests move it, so timers fire on the way.
class VirtualClock final : public Clock {
public:
    VirtualClock() : wallStart_(fromUnixSeconds(1'700'000'000)) {}

    TimePoint now() const override { std::lock_guard l(m_); return now_; }
    SystemTime wallNow() const override {
        std::lock_guard l(m_);
        return wallStart_ + (now_ - TimePoint{});
    }
    bool isVirtual() const override { return true; }

    void setNow(TimePoint t) { std::lock_guard l(m_); now_ = t; }
    // Pins the wall clock so that wallNow() == t at the current steady time.
    void setWallNow(SystemTime t) { std::lock_guard l(m_); wallStart_ = t - (now_ - TimePoint{}); }

private:
    mutable std::mutex m_;
    TimePoint now_{};
    SystemTime wallStart_;
};

}  // namespace platform
