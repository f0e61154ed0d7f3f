#include "platform/foundation/EndOnSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

volatile std::sig_atomic_t gAsked = 0;
// The watching thread's pipe: a byte from the handler says a signal came, its end (the write
// side closed) that the program ended on its own.
int gWake[2] = {-1, -1};
// Readable once asked, for a loop that sleeps on descriptors.
volatile std::sig_atomic_t gDescriptor = -1;

extern "C" void askToEnd(int) {
    gAsked = 1;
    const int saved = errno;
    if (gWake[1] >= 0) (void)!::write(gWake[1], "!", 1);
    if (const int fd = gDescriptor; fd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    }
    errno = saved;
}

// Waits for a signal, then for the program to end within the limit; ends it otherwise.
void watch(int wake) {
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(wake, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return;   // ended without a signal
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(EndOnSignals::kEndLimit).count();
    const auto until = std::chrono::steady_clock::now() + EndOnSignals::kEndLimit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{wake, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0) {
            // Another signal's byte goes on waiting; the end of the pipe is the program's own end.
            if (::read(wake, &byte, 1) == 0) return;
        }
    }
    std::fprintf(stderr, "the program did not end within %lld ms of the signal: it ends now\n",
                 static_cast<long long>(limit));
    std::fflush(stderr);
    ::_exit(0);
}

}  // namespace

EndOnSignals::EndOnSignals() {
    gAsked = 0;
    gDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (::pipe2(gWake, O_CLOEXEC) == 0) {
        watch_ = std::thread(watch, gWake[0]);
    } else {
        gWake[0] = gWake[1] = -1;
    }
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
    if (watch_.joinable()) {
        const int write = gWake[1];
        gWake[1] = -1;
        ::close(write);
        watch_.join();
        ::close(gWake[0]);
        gWake[0] = -1;
    }
    if (const int fd = gDescriptor; fd >= 0) {
        gDescriptor = -1;
        ::close(fd);
    }
}

bool EndOnSignals::asked() { return gAsked != 0; }

int EndOnSignals::descriptor() { return gDescriptor; }

}  // namespace platform
