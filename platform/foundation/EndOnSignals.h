#pragma once

#include <csignal>

namespace platform {

// While alive, SIGTERM and SIGINT (Ctrl-C) ask the program to end rather than killing it: the
// handler only notes it, and the program's loop, which waits a bounded time each turn, sees
// asked() and ends as it ends otherwise (its services stopped, its status its own). Each handler
// is then the default again, so a second signal during the end ends the process at once; the
// handlers before come back when this goes. Made before a window library starts, which then
// leaves these signals alone. A loop that sleeps until something is due (the window's) watches
// descriptor() too, so that it wakes to see asked() whichever thread the signal came to. One per
// program, on its main thread.
class EndOnSignals final {
public:
    EndOnSignals();
    ~EndOnSignals();
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;

    static bool asked();
    // Readable once asked; -1 while none lives.
    static int descriptor();

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

}  // namespace platform
