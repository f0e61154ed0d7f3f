#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Queues in the platform's manner.
// - main(): the main run loop. sync() from the main loop's own turn is a fatal error (it could
//   never run); from another thread it waits until the loop has run the task.
// - global(): a small thread pool. Under a virtual clock (tests) its work runs on the main loop
//   on a later turn instead, so tests stay deterministic.
// - serial(label): tasks one at a time in submission order, on the pool (or, under a virtual
//   clock, on the main loop). sync() first runs what was queued before it, then the task, all
//   on the caller's thread while holding the queue; calling sync() from inside the queue's own
//   work is a fatal error, as it would deadlock. With SerialTarget::MainLoop its tasks always
//   run on the main loop, each on a later turn: the order of a serial queue for work that
//   touches main-thread-only objects.
// A pending task keeps its queue alive. Every method is safe from any thread.
enum class SerialTarget { Workers, MainLoop };

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> serial(std::string label, SerialTarget target = SerialTarget::Workers);

    virtual ~DispatchQueue() = default;
    virtual void async(Task task) = 0;
    virtual void sync(const std::function<void()>& task) = 0;
    // Runs `task` on this queue after `delay` on the main loop's clock.
    virtual void after(Duration delay, Task task) = 0;
    // True while the calling thread runs this queue's work (main: the main loop's thread).
    virtual bool isCurrent() const = 0;
    const std::string& label() const { return label_; }

protected:
    explicit DispatchQueue(std::string label) : label_(std::move(label)) {}
    std::string label_;
};

// A dispatch timer source: its first tick comes `start` after creation (zero: on the next
// turn), then one every `interval` counted from the due times, with no leeway; a zero or
// negative interval ticks once. Each tick runs the handler on `queue`. cancel() works from any
// thread, including from inside the handler; no tick starts after it. The source keeps itself
// and its handler (and what it captures) alive until cancelled, then lets go of both. Timing
// comes from the main loop's clock, so a virtual clock drives it.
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
    std::uint64_t loop = 0;   // identity() of the loop it was scheduled on
    // Does nothing once the task ran, or when the main loop it was scheduled on has gone.
    void cancel() const;
};
PerformToken performAfterDelay(double secondsDelay, Task task);

}  // namespace platform
