#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The one register of process-wide state: every singleton, shared instance, installed hook,
// queue and cache of the platform and of the client registers how to put itself back to a
// fresh start when it is made, and resetAll() does that for all of them. Tests (through
// platform::testing::MainLoopTest) and the scenario runner call resetAll() before and after
// each run, so nothing one run made reaches the next.
//
// New process-wide state comes in through here, never as a bare static or global: a
// function-local static made with ProcessState::keep() for an object kept for the whole
// process and put back by its reset, or a ProcessInstance<T> for one made on first use and
// dropped by the reset.
//
// Not registered, because nothing of it can reach another run: counters that only hand out
// distinct values (request and message ids, temporary names, display generations, the friend
// list's generation); tables that remember a pure function of fixed data (pinyin readings, kept
// date formatters, text layouts, constant lookup tables); the workers, queues and library
// set-ups that hold nothing between tasks (dispatch workers and queues, the transfer engine,
// curl's and SDL's initialisation); the modules loaded (platform/modules/Module.h: code that
// stays for the process); the table of HTTP requests in flight, which belongs to the
// clients that still own them; RunLoop::main(), which MainLoopScope sets for its own lifetime;
// and the log's sink and strictness, which the program running the client chooses (LogCapture
// puts back what it replaced).
//
// A program ends its process-wide state while its main loop, and the threads its services use,
// are still there: every service stops in its reset (drops its timers, lets its requests and
// threads go), so a program holds a ProcessStateScope from its main loop's start, and its end
// resets everything before the loop goes, latest made first. Nothing made through here is
// destroyed by the process's exit handlers, which run after the loop has gone.
//
// Registering is safe from any thread; resetAll() runs on the main thread and is not
// re-entered.
class RunLoop;

class ProcessState final {
public:
    using Reset = std::function<void()>;

    // Records how to reset the state called `name` ("ui.alerts", "friends.dataManager"). Call
    // it whenever the state is made: on first use, and again on the first use after a reset,
    // for state that a reset drops (ProcessInstance does both). The first registration of a
    // name fixes its place; later ones only tell resetAll() that the state was made again.
    static void registerReset(std::string_view name, Reset reset);

    // `object`, made once for the whole process, registered under `name` with `reset(*object)`
    // as its reset. For a function-local static:
    //   static Queue& q = ProcessState::keep("ui.alerts", new Queue, [](Queue& q) { q.clear(); });
    // The object is never destroyed, so nothing depends on the order of exit-time destructors.
    template <class T, class ResetFunction>
    static T& keep(std::string_view name, T* object, ResetFunction reset) {
        registerReset(name, [object, reset] { reset(*object); });
        return *object;
    }

    // Runs every registered reset, the latest registered first, as destructors run: state made
    // later may hold on to state made earlier. When resets make state again (a screen dropped
    // by one reset touches a store an earlier reset dropped) the resets run again, until a
    // round makes nothing; a reset that keeps making state is a fault and aborts.
    static void resetAll();
    // resetAll(), then what the resets left on `loop` to run (a timer's last hold, a task a
    // dropped screen posted) runs, and what that made is reset too. How a program ends (the
    // ProcessStateScope below) and how a tool starts a fresh client in the same process.
    static void resetAllOn(RunLoop& loop);

    // The registered names, in order of first registration.
    static std::vector<std::string> names();
};

// A process-wide instance of T made on first use and dropped by ProcessState::resetAll(): the
// next use after a reset makes a fresh one. Hold it in a function-local static:
//   static ProcessInstance<Client> client("services.push", [] { return std::make_shared<Client>(); });
// The instance is made and dropped outside the lock, so its constructor and destructor may
// use other process-wide state (this one's included). Only a reset drops it: the exit handlers
// leave an instance still there alone, as its destructor may touch a run loop that has gone
// by then. Any thread; T keeps its own rules.
template <class T>
class ProcessInstance final {
public:
    using Make = std::function<std::shared_ptr<T>()>;

    ProcessInstance(std::string name, Make make) : held_(new Held{std::move(name), std::move(make), {}, {}}) {}
    ProcessInstance(const ProcessInstance&) = delete;
    ProcessInstance& operator=(const ProcessInstance&) = delete;
    // Leaves what it holds to the process (see the class comment).
    ~ProcessInstance() = default;

    // The instance, made now when there is none.
    T& get() { return *shared(); }
    std::shared_ptr<T> shared() {
        if (auto existing = ifAny()) return existing;
        auto made = held_->make();
        std::lock_guard l(held_->mutex);
        if (held_->instance) return held_->instance;   // another thread made one meanwhile
        held_->instance = std::move(made);
        registerReset();
        return held_->instance;
    }
    // The instance, or nullptr while none is made; never makes one.
    std::shared_ptr<T> ifAny() const {
        std::lock_guard l(held_->mutex);
        return held_->instance;
    }
    // Puts `instance` in place of the current one; nullptr drops it (the next use makes one).
    void set(std::shared_ptr<T> instance) {
        std::shared_ptr<T> old;
        {
            std::lock_guard l(held_->mutex);
            old = std::exchange(held_->instance, std::move(instance));
            if (held_->instance) registerReset();
        }
    }
    void reset() { set(nullptr); }

private:
    // Never freed: the reset registered and a thread still running at exit may reach it.
    struct Held {
        const std::string name;
        const Make make;
        mutable std::mutex mutex;
        std::shared_ptr<T> instance;
    };
    void registerReset() {
        ProcessState::registerReset(held_->name, [held = held_] {
            std::shared_ptr<T> old;
            {
                std::lock_guard l(held->mutex);
                old = std::move(held->instance);
            }
        });
    }

    Held* const held_;
};

// A program's process-wide state, ended with the program while its main loop is still there: made
// right after the program's MainLoopScope (so it ends before the scope and the loop do), its end
// takes down everything ProcessState holds (ProcessState::resetAllOn), services first made last.
// Main thread.
class ProcessStateScope final {
public:
    explicit ProcessStateScope(RunLoop& loop) : loop_(loop) {}
    ~ProcessStateScope() { ProcessState::resetAllOn(loop_); }
    ProcessStateScope(const ProcessStateScope&) = delete;
    ProcessStateScope& operator=(const ProcessStateScope&) = delete;

private:
    RunLoop& loop_;
};

}  // namespace platform
