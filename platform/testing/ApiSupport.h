#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FixtureServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

// What the fixture-driven tests, the scenario runner and the sandbox share about the
// application server. No GoogleTest here: tools include it too.
namespace platform::testing {

// The application server's reply to a successful operation: `body` as "resultBody" under
// standard code "0".
inline std::string apiEnvelope(const nlohmann::json& body) {
    return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
}

// True when no request of any HTTP client is in flight and `server` holds none.
inline bool networkIsIdle(const FixtureServer& server) {
    return net::HttpClient::requestsInFlight() == 0 && server.heldCount() == 0;
}

// Runs `loop` (the main loop) until the network is idle: every reply has arrived and its
// handlers have run, and so have the requests those handlers started. `settleScreen` runs after
// each wait, as layout may start requests of its own. Waits on that condition, never on time:
// false when it did not hold within `limit` of real time.
inline bool settleNetwork(RunLoop& loop, const FixtureServer& server, const std::function<void()>& settleScreen,
                          Duration limit = std::chrono::seconds(5)) {
    for (int round = 0; round < 100; ++round) {
        if (!loop.runUntil([&] { return networkIsIdle(server); }, limit)) return false;
        if (settleScreen) settleScreen();
        if (networkIsIdle(server)) return true;
    }
    return false;
}

}  // namespace platform::testing
