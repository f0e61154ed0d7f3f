#pragma once

#include "SquareProbe.h"

#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/MainLoopTest.h"

#include <memory>
#include <string>
#include <vector>

// The goods ids of a list, in order ("<absent>" for a record without one).
inline std::vector<std::string> ids(const std::vector<std::shared_ptr<TSRGoodsElement>>& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g->goodsId.value_or("<absent>"));
    return out;
}

// An orchard service test: a fresh home (defaults store, Documents), no open database queues,
// a new data manager, and a loopback server standing in for the application server. The
// session user is "100".
class SquareTest : public platform::testing::ApiServerTest<platform::testing::MainLoopTest> {
protected:
    SquareTest() {
        TSRBaseHttpRequest::platformHooks().exitProcess = [](int) {};
        TSRSystemInfoTool::setCurrentLoginUserId("100");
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

    std::shared_ptr<TSRSquareDataManager> manager() { return TSRSquareDataManager::shareInstance(); }
};
