#pragma once

#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace platform {

using Task = std::function<void()>;
using TimerId = std::uint64_t;

// The main run loop: posted tasks in FIFO order and one-shot timers on one clock.
// Every UI change, reply handler and service callback runs on the thread that runs it.
// `post` and `schedule` are safe from any thread; everything else belongs to the loop's thread.
//
// With a VirtualClock nothing becomes due by itself: tests call advance(), which fires what
// falls due in due order (ties in scheduling order), moving the clock to each due time first.
class RunLoop {
public:
    explicit RunLoop(Clock& clock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

    // The process's main loop. Programs and test fixtures install one (MainLoopScope).
    static RunLoop& main();
    static RunLoop* mainIfAny();
    static void setMain(RunLoop*);
    // Posts `task` to the main loop from any thread, and never to one that has gone: while a
    // post is under way the main loop is not taken away (setMain, a loop's end). False, the
    // task dropped on the calling thread, when there is no main loop: work of another thread
    // that comes back after the program has ended its loop.
    static bool postToMain(Task task);

    Clock& clock() const { return clock_; }
    // Unique for the process's lifetime (loops are not told apart by address: a new loop may
    // reuse a gone one's memory).
    std::uint64_t identity() const { return identity_; }
    TimePoint now() const { return clock_.now(); }

    // Runs `task` on a later turn of the loop, after the tasks posted before it.
    void post(Task task);
    // Runs `task` once `delay` has passed on the loop's clock. Returns an id for cancel().
    TimerId schedule(Duration delay, Task task);
    TimerId scheduleAt(TimePoint due, Task task);
    // Cancelling an id that already ran or was cancelled does nothing.
    void cancel(TimerId id);

    // Production: runs until quit(), waiting on the queue or the next timer.
    void run();
    void quit();
    bool quitRequested() const { return quit_.load(); }
    // One turn: runs what is ready; when nothing is, waits up to `maxWait` (real time) for a
    // post or, on a real clock, for the next timer. For hosts that poll their own events too.
    void runOnce(Duration maxWait);

    // Tests and tools.
    // Runs posted tasks and due timers until none is left; never waits. Returns tasks run.
    std::size_t runUntilIdle();
    // Virtual clock only: moves time forward by `d`, firing what falls due on the way.
    void advance(Duration d);
    void advance(double secondsToAdvance) { advance(seconds(secondsToAdvance)); }
    // Runs the loop until `done()` holds, waiting (real time) for posts from other threads;
    // false when `wallLimit` passed first. Virtual time does not move.
    bool runUntil(const std::function<bool()>& done, Duration wallLimit = std::chrono::seconds(5));

    bool isLoopThread() const;
    // Tasks posted and timers scheduled but not yet run.
    std::size_t pendingCount() const;
    // The due time of the earliest timer, if any.
    bool nextDue(TimePoint& due) const;

    // For a tool that replays a run exactly (the monkey): a task posted from another thread (a
    // reply, a decoded picture) waits until runUntil() waits for something, and such tasks then
    // run one at a time, each once nothing else is left to run, in the order posted: never at a
    // moment that depends on the other thread's speed. runUntilIdle() and advance() leave them
    // waiting. Off by default; switched off, those waiting join the posted tasks.
    void setForeignPostsWaitForRunUntil(bool wait);
    bool foreignPostsWaitForRunUntil() const;

    // Called after each turn that ran anything (renderers coalesce redraws here).
    std::function<void()> onTurnEnd;

    // A host that sleeps on more than this loop (a window waiting on its display's events too)
    // is woken through `wake`: called on every post, schedule and quit(), from the thread that
    // made it, while the loop's lock is held, so it only signals (writes an eventfd) and is never
    // called once replaced. Nothing by default: run() and runOnce() wait on the loop itself.
    void setWaker(std::function<void()> wake);

private:
    struct TimerEntry {
        TimerId id;
        Task task;
    };
    using TimerKey = std::pair<TimePoint, std::uint64_t>;

    std::size_t drainPosted();
    // Runs the first task another thread posted while they wait for runUntil(); false for none.
    bool runOneForeign();
    bool fireOneDue(TimePoint upTo);
    void bindThread();

    Clock& clock_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Task> posted_;
    std::deque<Task> foreign_;   // posted from other threads, waiting for runUntil()
    bool foreignWait_ = false;
    std::map<TimerKey, TimerEntry> timers_;
    std::map<TimerId, TimerKey> timerKeys_;
    std::uint64_t seq_ = 0;
    std::uint64_t wakes_ = 0;   // bumped by every post and schedule, so a waiting turn wakes
    std::function<void()> waker_;   // a host's own wait, told of the same
    TimerId nextId_ = 1;
    const std::uint64_t identity_;
    std::atomic<bool> quit_{false};
    std::thread::id thread_;
};

// Installs a loop as the main loop for its lifetime (restores the previous one after).
class MainLoopScope {
public:
    explicit MainLoopScope(RunLoop& loop) : previous_(RunLoop::mainIfAny()) { RunLoop::setMain(&loop); }
    ~MainLoopScope() { RunLoop::setMain(previous_); }
    MainLoopScope(const MainLoopScope&) = delete;
    MainLoopScope& operator=(const MainLoopScope&) = delete;

private:
    RunLoop* previous_;
};

}  // namespace platform
