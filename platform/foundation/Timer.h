#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

// A run-loop timer, one-shot or repeating. While scheduled, the loop keeps it (and so what
// its body captures) alive, as the platform's run loop retains its timers: a repeating timer
// runs until invalidate(), a one-shot one until it fired. Main thread only.
// A repeating timer reschedules from its due time so it does not drift.
class Timer final : public std::enable_shared_from_this<Timer> {
public:
    using Body = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats, Body body,
                                            RunLoop& loop = RunLoop::main());
    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Body body,
                                            RunLoop& loop = RunLoop::main()) {
        return scheduled(seconds(intervalSeconds), repeats, std::move(body), loop);
    }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Runs the body now; a one-shot timer is then invalidated, a repeating one keeps its schedule.
    void fire();
    // Stops the timer; safe from inside its own body and more than once.
    void invalidate();
    bool isValid() const { return valid_; }
    Duration interval() const { return interval_; }

    // Opaque user data, as the platform's userInfo.
    std::shared_ptr<void> userInfo;

private:
    Timer(RunLoop& loop, Duration interval, bool repeats, Body body);
    void arm(TimePoint due);
    void tick();

    RunLoop& loop_;
    Duration interval_;
    bool repeats_;
    Body body_;
    bool valid_ = true;
    TimerId pending_ = 0;
    TimePoint due_{};
    std::shared_ptr<Timer> self_;  // the loop's hold while scheduled
};

}  // namespace platform
