/*
 * Raises SIGTERM and then SIGINT in its own process to check how EndOnSignals takes over a signal
 * and hands it back. A marker handler is installed first, so its return can be recognised once the
 * object's scope ends. The second pass also needs asked() to start out false again.
 */
#include "platform/foundation/EndOnSignals.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <csignal>
#include <cstring>

using platform::EndOnSignals;

namespace {

volatile std::sig_atomic_t gHeldBefore = 0;
extern "C" void heldBefore(int) { gHeldBefore = 1; }

TEST(EndOnSignals, EachSignalAsksTheProgramToEndOnceAndTheHandlerBeforeComesBack) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        struct sigaction before {};
        before.sa_handler = heldBefore;
        sigemptyset(&before.sa_mask);
        struct sigaction saved {};
        ASSERT_EQ(sigaction(number, &before, &saved), 0);
        gHeldBefore = 0;
        {
            EndOnSignals signals;
            EXPECT_FALSE(EndOnSignals::asked());
            // A loop sleeping on its descriptor wakes once asked.
            const int descriptor = EndOnSignals::descriptor();
            ASSERT_GE(descriptor, 0);
            pollfd p{descriptor, POLLIN, 0};
            // With a zero timeout poll just looks: 0 means nothing to read, 1 means readable.
            EXPECT_EQ(::poll(&p, 1, 0), 0);
            ASSERT_EQ(std::raise(number), 0);
            EXPECT_TRUE(EndOnSignals::asked());
            EXPECT_EQ(::poll(&p, 1, 0), 1);
            // A second one would end the process at once: the default is back.
            struct sigaction now {};
            sigaction(number, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_DFL);
        }
        EXPECT_EQ(EndOnSignals::descriptor(), -1);
        // This raise relies on the marker handler being back; under the default action it would
        // end the test program.
        std::raise(number);
        EXPECT_EQ(gHeldBefore, 1);
        sigaction(number, &saved, nullptr);
    }
}

}  // namespace
