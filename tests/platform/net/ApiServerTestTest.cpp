/*
 * Checks that settleNetwork waits for a whole chain of requests, not just for those on their way
 * when it is called. Two replies are set, and the handler of the first posts the second request
 * through the same client. The order in `handled` and the counts at zero show that nothing was
 * left over.
 */
#include "platform/net/HttpClient.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::net::HttpClient;
using platform::net::HttpResponse;

namespace {

class ApiServerFixtureTest : public platform::testing::ApiServerTest<platform::testing::MainLoopTest> {};

}  // namespace

// A settled network has no reply left on its way, including the replies of requests that other
// replies' handlers started.
TEST_F(ApiServerFixtureTest, SettlingWaitsForChainedRequestsAndTheirHandlers) {
    // The fields given here reach a handler under "resultBody", where the second one reads its
    // resultCode.
    reply("member", "first", {{"resultCode", "0"}});
    reply("member", "second", {{"resultCode", "7"}});
    auto client = HttpClient::create(platform::settings::string("api.baseUrl"));
    std::vector<std::string> handled;
    // The handlers hold the test's locals by reference, so the requests must have ended before the
    // test returns.
    auto fail = [&](const platform::Error& e) { handled.push_back("failed: " + e.message); };
    client->postForm(
        "member.php", {{"mod", "first"}},
        [&](const HttpResponse&, const nlohmann::json&) {
            handled.push_back("first");
            client->postForm(
                "member.php", {{"mod", "second"}},
                [&](const HttpResponse&, const nlohmann::json& body) {
                    handled.push_back("second " + body["resultBody"].value("resultCode", ""));
                },
                fail);
        },
        fail);

    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(handled, (std::vector<std::string>{"first", "second 7"}));
    EXPECT_EQ(HttpClient::requestsInFlight(), 0u);
    EXPECT_EQ(lastRequest("member", "second")->mod(), "second");
    EXPECT_EQ(server_.unusedReplyCount(), 0u);
}
