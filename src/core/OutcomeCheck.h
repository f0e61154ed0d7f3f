#pragma once

#include "platform/foundation/Dispatch.h"

#include <functional>
#include <optional>

// What a screen does while the outcome of an order whose answer never came is unknown (the
// server may have carried it out): it asks the server for what the order changes until an
// answer comes, again after a few seconds each time an ask gets none (3 s, then each wait twice
// the last, 30 s at most), and once more a few seconds after that answer: by then a server that
// has just come back has acted on the requests it held, the order among them, so the answer to
// that last ask shows what became of the order. Asks go out only while the screen shows; one
// that comes due while it is covered goes at its return. The screen numbers its loads (each
// later one a higher number), sends the check's asks through `ask`, which returns the number of
// the load it asked, and reports every answer and failure of its loads; what a failed ask of the
// check says, and whether it says anything, is the screen's. A member of the screen it serves,
// which its `ask` may capture: no ask comes once it is destroyed. Main thread.
class OutcomeCheck final {
public:
    static constexpr double kFirstRetrySeconds = 3;
    static constexpr double kLongestRetrySeconds = 30;
    // How long after an answer the load that confirms it is asked.
    static constexpr double kConfirmSeconds = 3;

    explicit OutcomeCheck(std::function<int()> ask) : ask_(std::move(ask)) {}
    OutcomeCheck(const OutcomeCheck&) = delete;
    OutcomeCheck& operator=(const OutcomeCheck&) = delete;
    ~OutcomeCheck() { stop(); }

    // An order's outcome became unknown: the loads numbered `firstCounting` and later are asked
    // after it. Starts over when a check is running. Asks nothing itself (askNow).
    void start(int firstCounting);
    // Ends the check: nothing more is asked.
    void stop();
    bool running() const { return step_ != Step::None; }

    // Asks at once while the screen shows, else at its return.
    void askNow();
    // The answer to the screen's load `load`, the latest it asked: true when it is the answer
    // that confirms, and the check is over.
    bool answered(int load);
    // A load of the screen failed, or was refused: the check asks again a little later than the
    // last time (several failures heard at once wait one step).
    void failed();
    // The check asks instead of waiting for its next ask: true, and the waiting ask is dropped,
    // while no answer has come (the screen asks itself, for a person who waits for the check);
    // false while an answer is being confirmed, whose confirming ask stands.
    bool askInstead();

    // The screen shows again; `loadAsked` is the load its return asked of its own, if it asked
    // one. An ask that came due while it was covered is that load, or is asked now.
    void shown(std::optional<int> loadAsked);
    void covered() { showing_ = false; }

private:
    enum class Step {
        None,
        Asking,       // no answer since the outcome became unknown
        Confirming,   // one came; a later load, asked a few seconds on, confirms it
    };
    // The next ask after `seconds` (the clock's), unless one is waiting already (false).
    bool askLater(double seconds);
    void cancelWait();

    std::function<int()> ask_;
    Step step_ = Step::None;
    // The first load that counts as asked after the order; the load that confirms (none until
    // it is asked); the next retry's wait.
    int from_ = 0;
    int confirming_ = 0;
    double retrySeconds_ = kFirstRetrySeconds;
    platform::PerformToken wait_;
    bool waiting_ = false;
    bool showing_ = false;
    // An ask came due while the screen was covered.
    bool due_ = false;
};
