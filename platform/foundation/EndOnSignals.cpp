#include "platform/foundation/EndOnSignals.h"

namespace platform {

namespace {

volatile std::sig_atomic_t gAsked = 0;

extern "C" void askToEnd(int) { gAsked = 1; }

}  // namespace

EndOnSignals::EndOnSignals() {
    gAsked = 0;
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
}

bool EndOnSignals::asked() { return gAsked != 0; }

}  // namespace platform
