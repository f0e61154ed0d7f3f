#pragma once

#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

// Threads that run tasks in the order given, started as work comes (up to `maxThreads`, then kept
// waiting for more) and never stopped: work may still run while the process exits, so a pool is
// made with new and kept for the rest of the process. shared() runs the work of the dispatch
// queues (Dispatch.h); a service whose work must not wait behind theirs (or theirs behind it)
// keeps a pool of its own. Real threads always, even under a virtual clock. Safe from any thread.
class WorkerPool {
public:
    explicit WorkerPool(int maxThreads) : maxThreads_(maxThreads) {}
    static WorkerPool& shared();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Task task);

private:
    void work();

    const int maxThreads_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    int threads_ = 0;
    int idle_ = 0;
};

}  // namespace platform
