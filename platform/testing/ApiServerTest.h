#pragma once

#include "platform/foundation/Settings.h"
#include "platform/testing/ApiSupport.h"
#include "platform/testing/FixtureServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace platform::testing {

// Adds the application server to a main-loop fixture: a loopback FixtureServer (`server_`)
// started with the test and stopped after it, and "api.baseUrl" pointing at its "/api/" folder.
// `Base` is MainLoopTest or a fixture built on it (UiTest included); a fixture that needs more
// of the server (the SMS gateway, the shortener) sets those settings to server_.url(...) itself.
//
// Waiting for replies never sleeps: waitFor() runs the main loop until a condition holds,
// settleNetwork() until every request of every HTTP client has been answered and handled.
// Both fail rather than hang, after kWaitLimit of real time. With a UI fixture each wait ends by
// settling the screen through its driver (layout and what it posted).
template <class Base>
class ApiServerTest : public Base {
protected:
    ApiServerTest() {
        EXPECT_TRUE(server_.start());
        settings::set("api.baseUrl", server_.url("/api/"));
    }
    ~ApiServerTest() override {
        server_.stop();
        settings::set("api.baseUrl", nullptr);
    }

    static std::string envelope(const nlohmann::json& body) { return apiEnvelope(body); }
    static FixtureReply envelopeReply(const nlohmann::json& body) { return FixtureReply::json(envelope(body)); }
    // An answer the server sent whole without a body (a standard code other than "0"): the
    // operation cannot have been carried out, where a failed transfer may have been.
    static FixtureReply refusalReply() { return FixtureReply::json(R"({"standardCode":"9","standardMsg":"refused"})"); }
    // The next reply of one operation ("member", "login"): a successful envelope around `body`.
    void reply(const std::string& script, const std::string& mod, const nlohmann::json& body) {
        server_.replyOnce("/api/" + script + ".php", mod, envelopeReply(body));
    }

    // The last request of one operation the server has seen, whatever came after it.
    std::optional<FixtureRequest> lastRequest(const std::string& script, const std::string& mod) const {
        const auto sent = server_.requestsTo("/api/" + script + ".php");
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->mod() == mod) return *it;
        }
        return std::nullopt;
    }

    // How many requests of one operation the server has seen.
    std::size_t requestCount(const std::string& script, const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/" + script + ".php")) n += r.mod() == mod;
        return n;
    }

    // MainLoopTest's wait, with the screen settled after it.
    bool waitFor(const std::function<bool()>& done) {
        const bool held = Base::waitFor(done, kWaitLimit);
        settleScreen();
        return held;
    }
    // Until no request of any HTTP client is in flight and the server holds none: every reply
    // has arrived and its handlers have run, and so have the requests those handlers started.
    bool settleNetwork() {
        return platform::testing::settleNetwork(this->loop_, server_, [this] { settleScreen(); }, kWaitLimit);
    }
    // Until the server has seen `count` requests and the network has settled.
    bool waitForRequests(std::size_t count) {
        return waitFor([&] { return server_.requestCount() >= count; }) && settleNetwork();
    }

    FixtureServer server_;

private:
    void settleScreen() {
        if constexpr (requires { this->driver_.settle(); }) this->driver_.settle();
    }
};

}  // namespace platform::testing
