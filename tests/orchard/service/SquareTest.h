#pragma once

#include "SquareProbe.h"

#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// An orchard service test: a fresh home (defaults store, Documents), no open database queues,
// a new data manager, and a loopback server standing in for the application server. The
// session user is "100".
class SquareTest : public platform::testing::MainLoopTest {
protected:
    SquareTest() {
        TSRBaseHttpRequest::platformHooks().exitProcess = [](int) {};
        EXPECT_TRUE(server_.start());
        platform::settings::set("api.baseUrl", server_.url("/api/"));
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    ~SquareTest() override {
        server_.stop();
    }

    static std::string envelope(const nlohmann::json& body) {
        return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
    }
    static platform::testing::FixtureReply reply(const nlohmann::json& body) {
        return platform::testing::FixtureReply::json(envelope(body));
    }
    static platform::testing::FixtureReply standardCode(const std::string& code) {
        return platform::testing::FixtureReply::json(
            nlohmann::json{{"standardCode", code}, {"standardMsg", "维护中"}}.dump());
    }

    std::shared_ptr<TSRSquareHttpRequest> makeRequest(const std::shared_ptr<SquareProbe>& probe) {
        auto r = std::make_shared<TSRSquareHttpRequest>();
        r->setDelegate(probe);
        return r;
    }

    bool waitFor(const std::function<bool()>& done) { return loop_.runUntil(done, std::chrono::seconds(5)); }
    bool waitForRequests(std::size_t n) {
        return waitFor([&] { return server_.requestCount() >= n; });
    }

    std::shared_ptr<TSRSquareDataManager> manager() { return TSRSquareDataManager::shareInstance(); }

    platform::testing::FixtureServer server_;
};
