#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/WaitLimit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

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

// True when each request of every HTTP client in flight is one `server` holds: it went out on
// the connection a held request came on. A request still on its way is not held even while the
// server holds another whose client gave it up.
inline bool everyRequestInFlightIsHeld(const FixtureServer& server) {
    const std::vector<int> held = server.heldConnections();
    for (const auto& c : net::HttpClient::connectionsInFlight()) {
        if (c.serverPort != server.port() || std::find(held.begin(), held.end(), c.localPort) == held.end())
            return false;
    }
    return true;
}

// True when no request of any HTTP client is in flight and `server` holds none; with
// LeaveToTimeOut, when every request in flight is one the server holds, or, one transfer at a
// time (HttpClient::setOneTransferAtATime), when the one under way is held and its request still
// waits for it (those after it wait their turn).
inline bool networkIsIdle(const FixtureServer& server, HeldRequests held = HeldRequests::Wait) {
    using Turn = net::HttpClient::TransferUnderWay;
    const Turn turn = net::HttpClient::transferUnderWay();
    if (held == HeldRequests::Wait)
        return net::HttpClient::requestsInFlight() == 0 && server.heldCount() == 0 && turn == Turn::None;
    switch (turn) {
    case Turn::None: return everyRequestInFlightIsHeld(server);
    case Turn::Awaited: return server.heldCount() > 0;
    case Turn::Abandoned: return false;   // it ends first: its server lets it go
    }
    return false;
}

// Runs `loop` (the main loop) until the network is idle: every reply has arrived and its
// handlers have run, and so have the requests those handlers started. `settleScreen` runs after
// each wait, as layout may start requests of its own. Waits on that condition, never on time:
// false when it did not hold within `limit` of real time. With LeaveToTimeOut, a request the
// server holds whose client has given it up is let go, so that its transfer ends.
inline bool settleNetwork(RunLoop& loop, FixtureServer& server, const std::function<void()>& settleScreen,
                          Duration limit = kWaitLimit, HeldRequests held = HeldRequests::Wait) {
    auto idle = [&] {
        // One transfer at a time, the one under way is the one held.
        if (held == HeldRequests::LeaveToTimeOut && server.heldCount() > 0 &&
            net::HttpClient::transferUnderWay() == net::HttpClient::TransferUnderWay::Abandoned)
            server.releaseHeld();
        return networkIsIdle(server, held);
    };
    for (int round = 0; round < 100; ++round) {
        if (!loop.runUntil(idle, limit)) return false;
        if (settleScreen) settleScreen();
        if (idle()) return true;
    }
    return false;
}

}  // namespace platform::testing
