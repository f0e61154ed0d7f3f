/*
 * Runs tasks and timers one at a time on the loop's thread, while other threads may post,
 * schedule, cancel or quit. Work waits in three places guarded by m_: posted_, foreign_ (posts
 * from other threads held back for runUntil()) and timers_. A turn, runUntilIdle(), alternates
 * between posted tasks and due timers until neither is left; run(), runOnce(), advance() and
 * runUntil() are built from such turns and differ in how they wait or move the clock. Tasks are
 * taken out under the lock and run without it, so they may call back into the loop.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"

#include <exception>

namespace platform {

namespace {
// Read from worker threads (queues decide where work runs), written by the main thread.
std::atomic<RunLoop*> gMain{nullptr};
// Each loop gets its own number, which stays distinct even when a later loop lands at the same
// address.
std::atomic<std::uint64_t> gNextIdentity{1};
// Held while the main loop is set or posted to from another thread (postToMain). Never destroyed:
// threads may post while the process exits.
std::mutex& mainChange() {
    static auto* m = new std::mutex;
    return *m;
}

// Keeps one throwing task from ending the turn: the exception is logged and the next task runs,
// unless strict tasks are on, which aborts.
void runGuarded(Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        logLine("runloop", std::string("exception escaped a task: ") + e.what());
        if (Log::strictTasks()) std::abort();
    } catch (...) {
        logLine("runloop", "unknown exception escaped a task");
        if (Log::strictTasks()) std::abort();
    }
}
}  // namespace

RunLoop::RunLoop(Clock& clock)
    : clock_(clock), identity_(gNextIdentity.fetch_add(1)), thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
    {
        std::lock_guard l(mainChange());
        RunLoop* self = this;
        // Clears the main loop only if it is this one; another loop set since then stays. This
        // comes first, so that postToMain() no longer finds a loop that is being emptied.
        gMain.compare_exchange_strong(self, nullptr);
    }
    // Drop what never ran while every member is still alive: a task's captures may cancel or
    // post on this loop as they go.
    for (;;) {
        // Filled under m_ but destroyed after it is released, at the end of each round. If a
        // dropped capture posts again, the next round collects that task, and the loop ends once a
        // round finds nothing.
        std::deque<Task> posted, foreign;
        std::map<TimerKey, TimerEntry> timers;
        {
            std::lock_guard l(m_);
            posted.swap(posted_);
            foreign.swap(foreign_);
            timers.swap(timers_);
            timerKeys_.clear();
        }
        if (posted.empty() && foreign.empty() && timers.empty()) break;
    }
}

RunLoop& RunLoop::main() {
    RunLoop* loop = gMain.load();
    TSR_CHECK(loop != nullptr);
    return *loop;
}

RunLoop* RunLoop::mainIfAny() { return gMain.load(); }

void RunLoop::setMain(RunLoop* loop) {
    std::lock_guard l(mainChange());
    gMain.store(loop);
}

bool RunLoop::postToMain(Task task) {
    {
        // Held across the post as well as the load: the destructor needs the same mutex to clear
        // gMain, so the loop cannot go between the two.
        std::lock_guard l(mainChange());
        if (RunLoop* loop = gMain.load()) {
            loop->post(std::move(task));
            return true;
        }
    }
    // Dropped outside the lock: what the task holds may post again as it goes.
    task = nullptr;
    return false;
}

void RunLoop::post(Task task) {
    {
        std::lock_guard l(m_);
        if (foreignWait_ && std::this_thread::get_id() != thread_) foreign_.push_back(std::move(task));
        else posted_.push_back(std::move(task));
        ++wakes_;
        // Called under m_, as in scheduleAt() and quit(), so once setWaker() has returned the
        // previous waker is no longer running.
        if (waker_) waker_();
    }
    cv_.notify_one();
}

void RunLoop::setForeignPostsWaitForRunUntil(bool wait) {
    std::lock_guard l(m_);
    foreignWait_ = wait;
    if (wait) return;
    // Held posts join behind what is already posted, in their own order.
    for (auto& task : foreign_) posted_.push_back(std::move(task));
    foreign_.clear();
}

bool RunLoop::foreignPostsWaitForRunUntil() const {
    std::lock_guard l(m_);
    return foreignWait_;
}

// Runs a single held post as a turn of its own, so runUntil() can test its condition before the
// next one.
bool RunLoop::runOneForeign() {
    Task task;
    {
        std::lock_guard l(m_);
        if (foreign_.empty()) return false;
        task = std::move(foreign_.front());
        foreign_.pop_front();
    }
    runGuarded(task);
    if (onTurnEnd) onTurnEnd();
    return true;
}

TimerId RunLoop::schedule(Duration delay, Task task) {
    if (delay < Duration::zero()) delay = Duration::zero();
    return scheduleAt(clock_.now() + delay, std::move(task));
}

TimerId RunLoop::scheduleAt(TimePoint due, Task task) {
    TimerId id;
    {
        std::lock_guard l(m_);
        id = nextId_++;
        // The sequence number keeps keys unique and breaks ties: two timers due at the same
        // instant fire in the order they were scheduled.
        TimerKey key{due, seq_++};
        timers_.emplace(key, TimerEntry{id, std::move(task)});
        timerKeys_.emplace(id, key);
        ++wakes_;
        if (waker_) waker_();
    }
    cv_.notify_one();
    return id;
}

// An id that has fired, was cancelled before or was never given out is ignored.
void RunLoop::cancel(TimerId id) {
    std::lock_guard l(m_);
    auto it = timerKeys_.find(id);
    if (it == timerKeys_.end()) return;
    timers_.erase(it->second);
    timerKeys_.erase(it);
}

bool RunLoop::isLoopThread() const { return std::this_thread::get_id() == thread_; }

void RunLoop::bindThread() {
    std::lock_guard l(m_);   // post() reads it from other threads
    thread_ = std::this_thread::get_id();
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard l(m_);
    return posted_.size() + foreign_.size() + timers_.size();
}

bool RunLoop::nextDue(TimePoint& due) const {
    std::lock_guard l(m_);
    if (timers_.empty()) return false;
    due = timers_.begin()->first.first;
    return true;
}

std::size_t RunLoop::drainPosted() {
    // Runs only what was posted before this call began, so a task that posts itself
    // again cannot starve timers.
    std::deque<Task> batch;
    {
        std::lock_guard l(m_);
        batch.swap(posted_);
    }
    std::size_t n = 0;
    // If A and B are queued and A posts C, this call runs A and B and returns 2; C waits for the
    // next call.
    while (!batch.empty()) {
        Task t = std::move(batch.front());
        batch.pop_front();
        runGuarded(t);
        ++n;
    }
    return n;
}

bool RunLoop::fireOneDue(TimePoint upTo) {
    Task task;
    {
        std::lock_guard l(m_);
        if (timers_.empty()) return false;
        auto it = timers_.begin();
        if (it->first.first > upTo) return false;
        task = std::move(it->second.task);
        // Both maps forget the timer before its task runs, so a task cancelling its own id does
        // nothing.
        timerKeys_.erase(it->second.id);
        timers_.erase(it);
    }
    runGuarded(task);
    return true;
}

// Held foreign posts are not touched here. onTurnEnd runs once, after the last pass, and only if
// something ran; what it posts waits for the next turn.
std::size_t RunLoop::runUntilIdle() {
    std::size_t total = 0;
    for (;;) {
        std::size_t n = drainPosted();
        while (fireOneDue(clock_.now())) {
            ++n;
            n += drainPosted();
        }
        total += n;
        if (n == 0) break;
    }
    if (total && onTurnEnd) onTurnEnd();
    return total;
}

// Needs a VirtualClock. Time moves from one due timer to the next, so each task sees its own due
// time: from 0, advance(20) with timers at 10 and 30 stops at 10 to fire the first, then ends at
// 20 with the second still waiting. A timer that the first one schedules 5 later also fires, at
// 15.
void RunLoop::advance(Duration d) {
    auto* vc = dynamic_cast<VirtualClock*>(&clock_);
    TSR_CHECK(vc != nullptr);
    const TimePoint target = vc->now() + d;
    runUntilIdle();
    for (;;) {
        TimePoint due;
        if (!nextDue(due) || due > target) break;
        if (due > vc->now()) vc->setNow(due);
        // Fire everything due at this instant, each followed by what it posted.
        while (fireOneDue(vc->now())) drainPosted();
        runUntilIdle();
    }
    if (vc->now() < target) vc->setNow(target);
    runUntilIdle();
}

void RunLoop::runOnce(Duration maxWait) {
    if (runUntilIdle() > 0) return;
    std::unique_lock l(m_);
    // Another thread may have posted, or quit, between the turn above and taking the lock;
    // sleeping now would miss that wake.
    if (!posted_.empty() || quit_) return;
    Duration wait = maxWait;
    // With a real clock a timer due in 200 ms cuts a one second wait to 200 ms. A virtual clock's
    // due times say nothing about real waiting.
    if (!clock_.isVirtual() && !timers_.empty()) {
        Duration untilDue = timers_.begin()->first.first - clock_.now();
        if (untilDue < wait) wait = untilDue;
    }
    if (wait > Duration::zero()) {
        // A timer scheduled meanwhile from another thread may be due before `wait` ends:
        // wake on any schedule too, and let the next turn work out the new wait.
        const std::uint64_t wakes = wakes_;
        cv_.wait_for(l, wait, [&] { return wakes_ != wakes || quit_.load(); });
    }
    l.unlock();
    runUntilIdle();
}

void RunLoop::run() {
    bindThread();
    quit_ = false;
    while (!quit_) runOnce(std::chrono::seconds(1));
}

void RunLoop::quit() {
    {
        // Set under the lock so that a runOnce() about to sleep cannot test quit_ before the
        // change and miss the notify.
        std::lock_guard l(m_);
        quit_ = true;
        if (waker_) waker_();
    }
    cv_.notify_all();
}

void RunLoop::setWaker(std::function<void()> wake) {
    // Declared before the lock and so destroyed after it is released: what the old waker captured
    // goes without m_ held.
    std::function<void()> old;
    std::lock_guard l(m_);
    old.swap(waker_);
    waker_ = std::move(wake);
}

// The limit is real time even when the loop's clock is virtual. Held foreign posts run only once
// the loop's own work is done and `done` is still false.
bool RunLoop::runUntil(const std::function<bool()>& done, Duration wallLimit) {
    const auto deadline = std::chrono::steady_clock::now() + wallLimit;
    for (;;) {
        runUntilIdle();
        if (done()) return true;
        if (runOneForeign()) continue;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= Duration::zero()) return done();
        std::unique_lock l(m_);
        bool dueTimer = !timers_.empty() && timers_.begin()->first.first <= clock_.now();
        if (posted_.empty() && foreign_.empty() && !dueTimer) {
            // Wakes at least every 50 ms, since `done` may turn true, or a timer fall due, without
            // a post to signal it.
            cv_.wait_for(l, std::min<Duration>(left, std::chrono::milliseconds(50)),
                         [&] { return !posted_.empty() || !foreign_.empty(); });
        }
    }
}

}  // namespace platform
