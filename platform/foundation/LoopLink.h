#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// How a thread of its own (the HTTP transfer thread, the picture decoder) hands its result back
// to the main loop that asked for it, and never to a loop that has gone. The asker keeps a
// LoopLinkGuard on that loop, in a timer of it: when the loop goes away with the work still
// running (a test that ended early, a program shutting down), destroying the timer destroys the
// guard, which clears the link (and says so through its `orphaned`), so the thread's post is
// dropped. Work that ends normally clears the link itself before it cancels its timer, so the
// guard never waits on the thread while the loop is locked. Any thread.
struct LoopLink {
    std::mutex m;
    RunLoop* loop = nullptr;

    explicit LoopLink(RunLoop* l = nullptr) : loop(l) {}

    // True when the link was still set.
    bool clear() {
        std::lock_guard l(m);
        return std::exchange(loop, nullptr) != nullptr;
    }
    // Posts `task` to the loop while the link is set; false (nothing posted) once it is cleared.
    bool post(Task task) {
        std::lock_guard l(m);
        if (!loop) return false;
        loop->post(std::move(task));
        return true;
    }
};

struct LoopLinkGuard {
    LoopLinkGuard(std::shared_ptr<LoopLink> l, std::function<void()> orphaned)
        : link(std::move(l)), onOrphaned(std::move(orphaned)) {}
    LoopLinkGuard(const LoopLinkGuard&) = delete;
    LoopLinkGuard& operator=(const LoopLinkGuard&) = delete;
    ~LoopLinkGuard() {
        if (link->clear() && onOrphaned) onOrphaned();
    }
    std::shared_ptr<LoopLink> link;
    std::function<void()> onOrphaned;
};

}  // namespace platform
