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

// What waiting for the network does about requests the server holds unanswered on purpose
// (FixtureReply::neverAnswer, heldUntilReleased): wait for them too (a test then fails at its
// limit), or leave them to the client's own time-out (the monkey's server faults).
enum class HeldRequests { Wait, LeaveToTimeOut };

// True when no request of any HTTP client is in flight and `server` holds none; with
// LeaveToTimeOut, when every request in flight is one the server holds.
inline bool networkIsIdle(const FixtureServer& server, HeldRequests held = HeldRequests::Wait) {
    if (held == HeldRequests::LeaveToTimeOut) return net::HttpClient::requestsInFlight() <= server.heldCount();
    return net::HttpClient::requestsInFlight() == 0 && server.heldCount() == 0;
}

// Runs `loop` (the main loop) until the network is idle: every reply has arrived and its
// handlers have run, and so have the requests those handlers started. `settleScreen` runs after
// each wait, as layout may start requests of its own. Waits on that condition, never on time:
// false when it did not hold within `limit` of real time.
inline bool settleNetwork(RunLoop& loop, const FixtureServer& server, const std::function<void()>& settleScreen,
                          Duration limit = std::chrono::seconds(5), HeldRequests held = HeldRequests::Wait) {
    for (int round = 0; round < 100; ++round) {
        if (!loop.runUntil([&] { return networkIsIdle(server, held); }, limit)) return false;
        if (settleScreen) settleScreen();
        if (networkIsIdle(server, held)) return true;
    }
    return false;
}

}  // namespace platform::testing
