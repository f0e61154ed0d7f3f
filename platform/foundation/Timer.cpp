#include "platform/foundation/Timer.h"

namespace platform {

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, Body body, RunLoop& loop) {
    // A zero interval on a repeating timer would spin; the platform treats it as 0.1 ms.
    if (repeats && interval <= Duration::zero()) interval = std::chrono::microseconds(100);
    std::shared_ptr<Timer> t(new Timer(loop, interval, repeats, std::move(body)));
    t->self_ = t;
    t->arm(loop.now() + interval);
    return t;
}

Timer::Timer(RunLoop& loop, Duration interval, bool repeats, Body body)
    : loop_(loop), interval_(interval), repeats_(repeats), body_(std::move(body)) {}

Timer::~Timer() {
    if (pending_) loop_.cancel(pending_);
}

void Timer::arm(TimePoint due) {
    due_ = due;
    std::weak_ptr<Timer> weak = weak_from_this();
    pending_ = loop_.scheduleAt(due, [weak] {
        if (auto t = weak.lock()) t->tick();
    });
}

void Timer::tick() {
    pending_ = 0;
    if (!valid_) return;
    auto keep = shared_from_this();
    if (repeats_) {
        // Catch up once when behind rather than firing a burst.
        TimePoint next = due_ + interval_;
        if (next <= loop_.now()) next = loop_.now() + interval_;
        arm(next);
    }
    if (body_) body_(*this);
    if (!repeats_) invalidate();
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = shared_from_this();
    if (body_) body_(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (pending_) {
        loop_.cancel(pending_);
        pending_ = 0;
    }
    body_ = nullptr;
    // Dropping the loop's hold last: the caller may be the body itself.
    auto hold = std::move(self_);
    if (hold) loop_.post([hold] {});
}

}  // namespace platform
