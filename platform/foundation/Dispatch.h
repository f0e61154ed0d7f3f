#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Queues in the platform's manner.
// - mainQueue(): the main run loop.
// - DispatchQueue::global(): a small thread pool. Under a virtual clock (tests) its work runs on
//   the main loop on a later turn instead, so tests stay deterministic.
// - a serial queue: tasks one at a time in order; sync() runs the task on the caller's thread
//   while holding the queue, and re-entry from inside the queue is a fatal error.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    virtual ~DispatchQueue() = default;
    virtual void async(Task task) = 0;
    virtual void sync(const std::function<void()>& task) = 0;
    // Runs `task` on this queue after `delay` on the main loop's clock.
    virtual void after(Duration delay, Task task) = 0;
    virtual bool isCurrent() const = 0;
    const std::string& label() const { return label_; }

protected:
    explicit DispatchQueue(std::string label) : label_(std::move(label)) {}
    std::string label_;
};

// A dispatch timer source: ticks every `interval` (first tick after `start`), its handler
// running on `queue`; cancel() from anywhere, including inside the handler. The source keeps
// its handler (and what it captures) alive until cancelled. Timing comes from the main loop's
// clock, so a virtual clock drives it.
class DispatchTimerSource : public std::enable_shared_from_this<DispatchTimerSource> {
public:
    static std::shared_ptr<DispatchTimerSource> create(std::shared_ptr<DispatchQueue> queue,
                                                       Duration start, Duration interval,
                                                       std::function<void()> handler);
    virtual ~DispatchTimerSource() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

// Delayed perform on the main loop (performSelector:withObject:afterDelay:). The task keeps
// whatever it captures alive until it runs. The cancellable form returns a token; the
// platform's cancelPreviousPerformRequests is PerformToken::cancel().
struct PerformToken {
    TimerId id = 0;
    void cancel() const;
};
PerformToken performAfterDelay(double secondsDelay, Task task);

}  // namespace platform
