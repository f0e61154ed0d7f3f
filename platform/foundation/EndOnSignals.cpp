/*
 * Turns the first SIGTERM or SIGINT into a flag and a readable eventfd. The constructor arms both
 * signals, askToEnd() sets the flag and wakes the descriptor's watcher, and the destructor puts
 * the earlier handlers back.
 */
#include "platform/foundation/EndOnSignals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

volatile std::sig_atomic_t gAsked = 0;
volatile std::sig_atomic_t gDescriptor = -1;

extern "C" void askToEnd(int) {
    gAsked = 1;
    // (write() is safe in a handler.)
    if (const int fd = gDescriptor; fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
}

}  // namespace

EndOnSignals::EndOnSignals() {
    gAsked = 0;
    // Made before the handlers go in, so the first signal already finds a descriptor;
    // non-blocking, so the write cannot stall the handler.
    gDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct sigaction ask {};
    ask.sa_handler = askToEnd;
    sigemptyset(&ask.sa_mask);
    ask.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &ask, &term_);
    sigaction(SIGINT, &ask, &interrupt_);
}

EndOnSignals::~EndOnSignals() {
    sigaction(SIGTERM, &term_, nullptr);
    sigaction(SIGINT, &interrupt_, nullptr);
    if (const int fd = gDescriptor; fd >= 0) {
        gDescriptor = -1;
        ::close(fd);
    }
}

bool EndOnSignals::asked() { return gAsked != 0; }

int EndOnSignals::descriptor() { return gDescriptor; }

}  // namespace platform
