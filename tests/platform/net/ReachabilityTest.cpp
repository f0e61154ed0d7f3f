/*
 * Checks the status that Reachability derives from a host string against two local fixture
 * servers, one left listening and one stopped so that its port refuses connections. A table pairs
 * each string with its expected status, and one loop runs all the rows.
 */
#include "platform/net/Reachability.h"
#include "platform/testing/FixtureServer.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::net;

namespace {

TEST(Reachability, AHostThatAnswersIsReachableThroughTheLocalNetwork) {
    platform::testing::FixtureServer listening, closed;
    ASSERT_TRUE(listening.start());
    ASSERT_TRUE(closed.start());
    // The port is read while the server still runs; once it has stopped, a connection to that
    // number meets no listener.
    const int refusingPort = closed.port();
    closed.stop();

    struct Case {
        std::string host;
        NetworkStatus status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + std::to_string(listening.port()), NetworkStatus::ReachableViaWiFi},
        {listening.url("/api/"), NetworkStatus::ReachableViaWiFi},
        {"localhost:" + std::to_string(refusingPort), NetworkStatus::ReachableViaWiFi},   // refused still answers
        {"127.0.0.1:" + std::to_string(refusingPort), NetworkStatus::ReachableViaWiFi},
        {"", NetworkStatus::NotReachable},
        {"127.0.0.1:", NetworkStatus::NotReachable},
        {"http://", NetworkStatus::NotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Reachability r(c.host, seconds(1));
        EXPECT_EQ(r.currentStatus(), c.status);
        EXPECT_EQ(r.isReachable(), c.status != NetworkStatus::NotReachable);
    }
}

}  // namespace
