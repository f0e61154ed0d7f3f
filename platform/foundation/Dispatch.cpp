#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The queues whose work this thread is running, innermost last.
thread_local std::vector<const DispatchQueue*> tCurrentQueues;

class QueueScope {
public:
    explicit QueueScope(const DispatchQueue* q) { tCurrentQueues.push_back(q); }
    ~QueueScope() { tCurrentQueues.pop_back(); }
    QueueScope(const QueueScope&) = delete;
    QueueScope& operator=(const QueueScope&) = delete;
};

bool runningOn(const DispatchQueue* q) {
    return std::find(tCurrentQueues.begin(), tCurrentQueues.end(), q) != tCurrentQueues.end();
}

void runGuarded(const Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        logLine("dispatch", std::string("exception escaped a task: ") + e.what());
        if (Log::strictTasks()) std::abort();
    } catch (...) {
        logLine("dispatch", "unknown exception escaped a task");
        if (Log::strictTasks()) std::abort();
    }
}

}  // namespace

WorkerPool& WorkerPool::shared() {
    static WorkerPool* pool = new WorkerPool(4);
    return *pool;
}

void WorkerPool::submit(Task task) {
    {
        std::lock_guard l(m_);
        tasks_.push_back(std::move(task));
        if (idle_ == 0 && threads_ < maxThreads_) {
            ++threads_;
            std::thread([this] { work(); }).detach();
        }
    }
    cv_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock l(m_);
    for (;;) {
        ++idle_;
        cv_.wait(l, [&] { return !tasks_.empty(); });
        --idle_;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        l.unlock();
        runGuarded(task);
        task = nullptr;   // what it captured goes before the lock is taken again
        l.lock();
    }
}

namespace {

// Background work goes to the pool, except under a virtual clock: there it becomes a main-loop
// task, so a test sees it run on a later turn of the loop it drives.
void submitWork(Task task) {
    RunLoop* main = RunLoop::mainIfAny();
    if (main && main->clock().isVirtual()) {
        main->post(std::move(task));
        return;
    }
    WorkerPool::shared().submit(std::move(task));
}

// The main run loop seen as a queue.
class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("main") {}

    // From a worker whose result comes back after the program has ended its loop, the task is
    // dropped.
    void async(Task task) override { (void)RunLoop::postToMain(std::move(task)); }

    void sync(const std::function<void()>& task) override {
        RunLoop& loop = RunLoop::main();
        if (loop.isLoopThread()) {
            // Inside another queue's work that a virtual clock moved onto the main loop, the
            // task can run at once, as it would have from that queue's own thread.
            TSR_CHECK(!tCurrentQueues.empty() && tCurrentQueues.back() != this);
            QueueScope scope(this);
            task();
            return;
        }
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        loop.post([&] {
            {
                QueueScope scope(this);
                runGuarded(task);
            }
            std::lock_guard l(m);
            done = true;
            cv.notify_one();
        });
        std::unique_lock l(m);
        cv.wait(l, [&] { return done; });
    }

    void after(Duration delay, Task task) override { RunLoop::main().schedule(delay, std::move(task)); }

    bool isCurrent() const override {
        RunLoop* loop = RunLoop::mainIfAny();
        if (!loop || !loop->isLoopThread()) return false;
        return tCurrentQueues.empty() || tCurrentQueues.back() == this;
    }
};

// Concurrent work on the pool (or the main loop under a virtual clock).
class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue() : DispatchQueue("global") {}

    void async(Task task) override {
        submitWork([this, task = std::move(task)] {
            QueueScope scope(this);
            task();
        });
    }

    // A concurrent queue has nothing to wait for: the task runs on the caller's thread.
    void sync(const std::function<void()>& task) override {
        QueueScope scope(this);
        task();
    }

    void after(Duration delay, Task task) override {
        RunLoop::main().schedule(delay, [this, task = std::move(task)]() mutable { async(std::move(task)); });
    }

    bool isCurrent() const override { return runningOn(this); }
};

// One task at a time, in order: a drain job on the pool runs what is pending, and sync() runs
// on the caller's thread under the same lock.
class SerialQueue final : public DispatchQueue {
public:
    SerialQueue(std::string label, SerialTarget target) : DispatchQueue(std::move(label)), target_(target) {}

    void async(Task task) override {
        {
            std::lock_guard l(m_);
            pending_.push_back(std::move(task));
            if (drainScheduled_) return;
            drainScheduled_ = true;
        }
        scheduleDrain();
    }

    void sync(const std::function<void()>& task) override {
        TSR_CHECK(!runningOn(this));   // sync from inside the queue would wait on itself forever
        std::lock_guard running(runMutex_);
        std::size_t before;
        {
            std::lock_guard l(m_);
            before = pending_.size();
        }
        runPending(before);
        QueueScope scope(this);
        task();
    }

    void after(Duration delay, Task task) override {
        auto self = shared_from_this();
        RunLoop::main().schedule(delay, [self, task = std::move(task)]() mutable { self->async(std::move(task)); });
    }

    bool isCurrent() const override { return runningOn(this); }

private:
    // The drain job owns a ticket; a job dropped unrun (its loop went away) clears the queue's
    // flag and what was pending, so the queue neither stalls nor runs stale work later.
    struct DrainTicket {
        std::shared_ptr<SerialQueue> queue;
        bool ran = false;
        ~DrainTicket() {
            if (!ran) queue->abandonDrain();
        }
    };

    void scheduleDrain() {
        auto ticket = std::make_shared<DrainTicket>();
        ticket->queue = std::static_pointer_cast<SerialQueue>(shared_from_this());
        Task job = [ticket] {
            ticket->ran = true;
            ticket->queue->drain();
        };
        if (target_ == SerialTarget::MainLoop) RunLoop::main().post(std::move(job));
        else submitWork(std::move(job));
    }

    // Runs what was pending when the drain began; later arrivals get a new drain job, so a
    // task that keeps re-queueing itself cannot hold the thread (or the main loop) forever.
    void drain() {
        bool more;
        {
            std::lock_guard running(runMutex_);
            std::size_t n;
            {
                std::lock_guard l(m_);
                n = pending_.size();
            }
            runPending(n);
            std::lock_guard l(m_);
            more = !pending_.empty();
            if (!more) drainScheduled_ = false;
        }
        if (more) scheduleDrain();
    }

    // Caller holds runMutex_.
    void runPending(std::size_t n) {
        QueueScope scope(this);
        for (std::size_t i = 0; i < n; ++i) {
            Task task;
            {
                std::lock_guard l(m_);
                if (pending_.empty()) return;
                task = std::move(pending_.front());
                pending_.pop_front();
            }
            runGuarded(task);
        }
    }

    void abandonDrain() {
        std::deque<Task> dropped;
        {
            std::lock_guard l(m_);
            dropped.swap(pending_);
            drainScheduled_ = false;
        }
    }

    const SerialTarget target_;
    std::mutex m_;            // guards pending_ and drainScheduled_
    std::mutex runMutex_;     // held while the queue's work runs: one task at a time
    std::deque<Task> pending_;
    bool drainScheduled_ = false;
};

// Ticks scheduled on the main loop's clock, each handed to the target queue.
class TimerSource final : public DispatchTimerSource {
public:
    TimerSource(std::shared_ptr<DispatchQueue> queue, Duration interval, std::function<void()> handler)
        : loop_(RunLoop::main()),
          queue_(std::move(queue)),
          interval_(interval),
          handler_(std::make_shared<std::function<void()>>(std::move(handler))) {}

    void start(Duration start) {
        std::lock_guard l(m_);
        self_ = std::static_pointer_cast<TimerSource>(shared_from_this());
        armLocked(loop_.now() + std::max(start, Duration::zero()));
    }

    void cancel() override {
        std::shared_ptr<TimerSource> hold;
        std::shared_ptr<std::function<void()>> handler;
        {
            std::lock_guard l(m_);
            if (cancelled_.exchange(true)) return;
            if (pending_) loop_.cancel(pending_);
            pending_ = 0;
            hold = std::move(self_);
            handler = std::move(handler_);
        }
        // A handler running right now holds its own reference; the rest goes on a later turn,
        // so cancel() from inside the handler never destroys what is running.
        if (hold || handler) loop_.post([hold = std::move(hold), handler = std::move(handler)] {});
    }

    bool isCancelled() const override { return cancelled_.load(); }

private:
    void armLocked(TimePoint due) {
        due_ = due;
        std::weak_ptr<TimerSource> weak = std::static_pointer_cast<TimerSource>(shared_from_this());
        pending_ = loop_.scheduleAt(due, [weak] {
            if (auto self = weak.lock()) self->tick();
        });
    }

    void tick() {
        std::shared_ptr<std::function<void()>> handler;
        {
            std::lock_guard l(m_);
            pending_ = 0;
            if (cancelled_) return;
            handler = handler_;
            if (interval_ > Duration::zero()) {
                // Counted from the due time so ticks do not drift; when far behind, catch up
                // once instead of firing a burst.
                TimePoint next = due_ + interval_;
                if (next <= loop_.now()) next = loop_.now() + interval_;
                armLocked(next);
            }
        }
        auto self = std::static_pointer_cast<TimerSource>(shared_from_this());
        auto run = [self, handler] {
            if (!self->cancelled_ && handler && *handler) (*handler)();
        };
        if (interval_ <= Duration::zero()) {
            // A one-shot source is done after its tick.
            queue_->async([self, run] {
                run();
                self->cancel();
            });
            return;
        }
        if (queue_->isCurrent()) run();
        else queue_->async(std::move(run));
    }

    RunLoop& loop_;
    std::shared_ptr<DispatchQueue> queue_;
    const Duration interval_;
    mutable std::mutex m_;
    std::shared_ptr<std::function<void()>> handler_;
    std::shared_ptr<TimerSource> self_;
    std::atomic<bool> cancelled_{false};
    TimerId pending_ = 0;
    TimePoint due_{};
};

}  // namespace

// Never destroyed: pool threads may still be running global work while the process exits.
std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static const auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    static const auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label, SerialTarget target) {
    return std::make_shared<SerialQueue>(std::move(label), target);
}

std::shared_ptr<DispatchTimerSource> DispatchTimerSource::create(std::shared_ptr<DispatchQueue> queue,
                                                                 Duration start, Duration interval,
                                                                 std::function<void()> handler) {
    TSR_CHECK(queue != nullptr);
    auto source = std::make_shared<TimerSource>(std::move(queue), interval, std::move(handler));
    source->start(start);
    return source;
}

PerformToken performAfterDelay(double secondsDelay, Task task) {
    RunLoop& loop = RunLoop::main();
    return PerformToken{loop.schedule(seconds(secondsDelay), std::move(task)), loop.identity()};
}

void PerformToken::cancel() const {
    RunLoop* main = RunLoop::mainIfAny();
    if (id == 0 || !main || main->identity() != loop) return;
    main->cancel(id);
}

}  // namespace platform
