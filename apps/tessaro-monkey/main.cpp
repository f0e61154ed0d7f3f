// tessaro-monkey --seed N --events N: random use of the headless client (see tools/monkey).
// Exit status 0 when every event ran; on a crash, sanitizer report or failed check the process
// dies after printing the seed and the last steps.

#include "tools/monkey/Monkey.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <unistd.h>

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    long events = 1000;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--trace") {
            trace = true;
        } else if ((a == "--seed" || a == "--events") && i + 1 < argc) {
            const auto value = std::strtoll(argv[++i], nullptr, 10);
            if (a == "--seed") seed = std::uint64_t(value);
            else events = long(value);
        } else {
            std::puts("usage: tessaro-monkey [--seed N] [--events N] [--trace]\n"
                      "Random taps, swipes, long presses, typing, back presses, instant messages and server\n"
                      "faults on the headless client, logged in on the embedded sandbox. Prints the events\n"
                      "a second; on a crash, the seed and the last steps to replay. --trace prints every step.");
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    // The client's data folder goes to memory where it can: waiting for the disk (each save of
    // the defaults and every commit is synced) would take most of the run.
    if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    // Its secrets go to the owner-only store of its own data folder, not to the machine's keyring.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    monkey::Monkey::installCrashReport();
    monkey::Monkey m(seed, std::cout);
    m.setTrace(trace);
    if (!m.start()) {
        std::cerr << "tessaro-monkey: could not log in (seed " << seed << ")\n";
        return 1;
    }
    const auto began = std::chrono::steady_clock::now();
    m.run(events);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("tessaro-monkey: seed %llu, %ld events in %.1f s (%.0f events/s), %ld logins, %ld failed, %ld with no "
                "fault queued\n",
                static_cast<unsigned long long>(seed), m.eventsRun(), seconds, m.eventsRun() / seconds, m.logins(),
                m.failedLogins(), m.failedLoginsWithNoFault());
    return 0;
}
