#pragma once

#include "tools/driver/ScenarioRunner.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::ui {
class View;
}

namespace monkey {

// Random use of the whole client: the headless client on the embedded sandbox, logged in as the
// demo member, gets taps (mostly on visible controls, rows and views found in the view tree, some
// on random points), swipes, pulls, long presses, typed text (Chinese, emoji, very long, empty),
// return and back presses, alert and action-sheet buttons, time passing on the virtual clock,
// instant messages from other accounts, replies that go wrong on purpose (the sandbox's fault
// mode) and failures of the instant-messaging service (a send refused, the session taken over by
// another device). Screens are reached through what is on screen, never from a list of screens, so
// new screens join by themselves. Given the seed, the run is the same each time.
//
// A crash, a sanitizer report or a failed check ends the process; the monkey prints the seed
// and its last steps first (see installCrashReport). Main thread; one monkey in a process.
class Monkey {
public:
    Monkey(std::uint64_t seed, std::ostream& out);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Launches and logs in; false (with the transcript in `out`) when that failed.
    bool start();
    // Runs `events` random events.
    void run(long events);

    long eventsRun() const { return events_; }
    // The instant-messaging logins the monkey made: the member's at the login screen, and the other
    // device's that pushes the member out; and those of them that did not end logged in.
    long logins() const { return logins_; }
    long failedLogins() const { return failedLogins_; }
    // Of those, the ones that met none of the monkey's faults: none of the login's own requests (the
    // member login, the chat login, the address-book upload it waits behind) met a fault while it
    // went on or was held by one (a time-out). Each is a fault of the client's.
    long failedLoginsWithNoFault() const { return failedLoginsWithNoFault_; }
    // Every step is also printed as it is taken.
    void setTrace(bool trace) { trace_ = trace; }
    // Every step described, for the report; the last kKeptSteps are kept.
    const std::deque<std::string>& lastSteps() const { return steps_; }
    static constexpr std::size_t kKeptSteps = 40;

    // At the login screen (switching to the account login first), logs the member in again as a
    // person does, and waits while the login says it goes on; true when there was a login to
    // make. Counted in logins().
    bool logInAgain();
    // The runner it drives, for tests that stage what the monkey then meets.
    driver::ScenarioRunner& runner() { return *runner_; }

    // Prints the seed and the last steps of the monkey alive when the process dies of a signal,
    // a sanitizer report or a failed check.
    static void installCrashReport();

private:
    using View = platform::ui::View;

    void step();
    void note(std::string step);
    // Lets the client finish what the last event started: posted work, layout and the sandbox's
    // replies; requests the sandbox holds on purpose (and those after them), and any still going
    // on after a minute of real time, are left to the client's time-outs.
    void settle();
    // settle(), `seconds` on the clock, settle(); the clock moves a second at a time while the
    // network has something to do.
    void pass(double seconds);
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    template <class T>
    T* pickFrom(const std::vector<T*>& v) {
        return v.empty() ? nullptr : v[pick(v.size())];
    }
    std::string describe(const View* view) const;
    std::string randomText();

    // The events, each true when it found something to act on.
    bool tapControl();
    bool tapRow();
    bool tapView();
    bool tapPoint();
    bool typeInto();
    bool swipe();
    bool pull();
    bool longPress();
    bool back();
    bool answerAlert();
    bool passTime();
    bool receiveMessage();
    bool injectFault();
    // Faults of the monkey's met so far; whether one of those met from the `first`th on was met
    // by a request of a login's own (isLoginRequest), and whether one holds such a request now.
    std::size_t faultsMet() const;
    static bool isLoginRequest(const std::string& script, const std::string& mod);
    bool loginFaultsMetSince(std::size_t first) const;
    bool faultHoldsALoginRequest() const;
    void countLogin(bool loggedIn, bool metAFault);

    std::uint64_t seed_;
    std::ostream& out_;
    std::mt19937_64 random_;
    std::ostringstream transcript_;
    std::unique_ptr<driver::ScenarioRunner> runner_;
    std::deque<std::string> steps_;
    long events_ = 0;
    long logins_ = 0;
    long failedLogins_ = 0;
    long failedLoginsWithNoFault_ = 0;
    bool trace_ = false;
    std::filesystem::path media_;   // the voice the monkey made
    std::filesystem::path voice_;
    std::set<std::pair<std::string, std::string>> operations_;   // script and mod, as sent so far
};

}  // namespace monkey
