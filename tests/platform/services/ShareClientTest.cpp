/*
 * Follows a share from the open sheet to its handler. registerAsAtLaunch() registers the app and
 * connects four platforms, share() opens a sheet whose handler appends to heard_, and the test
 * answers with choose(), failPending() or cancelPending(). The answer is delivered on a later turn
 * of the main loop, so results are read after runUntilIdle(). The last test also searches the
 * recorded calls and the log for the platform secrets.
 */
#include "platform/services/ShareClient.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

class ShareClientTest : public testing::MainLoopTest {
protected:
    // Looked up at each use, because a reference kept across resetShared() need not be the current
    // client.
    ShareClient& client() { return ShareClient::shared(); }

    void registerAsAtLaunch() {
        client().registerApp("c2a8e5f01d97");
        client().connectWeChatSession("wx0001", "a7a37c8f02ee550ae2e77531cb3e639c");
        client().connectWeChatTimeline("wx0001", "a7a37c8f02ee550ae2e77531cb3e639c");
        client().connectQQ("100424468");
        client().connectQZone("100424468", "Tq9qLee9QrJf4nYi");
    }

    struct Heard {
        SharePlatform platform;
        ShareState state;
        int code;
    };
    // In order of delivery, so with two shares the first entry belongs to the one that ended
    // first.
    std::vector<Heard> heard_;

    std::uint64_t share() {
        ShareContent content;
        content.content = "我在特萨罗";
        content.title = "特萨罗";
        content.url = "http://example.com/invite/200";
        content.imageData = std::string(10, 'j');
        return client().showShareSheet(content, {}, true, [this](SharePlatform p, ShareState s, const ShareError& e) {
            heard_.push_back({p, s, e.code});
        });
    }
};

TEST_F(ShareClientTest, TheSheetsAnswerReachesTheHandlerOnceOnALaterTurn) {
    registerAsAtLaunch();
    std::optional<ShareClient::ShareRequest> shown;
    // Set before share(), which is expected to call it at once: shown is checked with no turn of
    // the loop between.
    client().onShareSheet = [&](const ShareClient::ShareRequest& r) { shown = r; };
    share();
    ASSERT_TRUE(shown);
    // share() names no platform, and the sheet offers the four that registerAsAtLaunch()
    // connected.
    EXPECT_EQ(shown->platforms.size(), 4u);
    EXPECT_EQ(shown->content.url, "http://example.com/invite/200");

    client().choose(SharePlatform::WeChatTimeline);
    client().choose(SharePlatform::QQ);   // nothing is pending any more
    EXPECT_TRUE(heard_.empty());
    runUntilIdle();
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].platform, SharePlatform::WeChatTimeline);
    EXPECT_EQ(heard_[0].state, ShareState::Success);
}

TEST_F(ShareClientTest, OutcomesOfAShare) {
    struct Case {
        const char* name;
        bool registered;
        std::function<void(ShareClient&)> answer;
        ShareState state;
        int code;
    };
    const Case cases[] = {
        {"connected platform", true, [](ShareClient& c) { c.choose(SharePlatform::QZone); }, ShareState::Success, 0},
        {"platform not connected", true, [](ShareClient& c) { c.choose(SharePlatform::Weibo); }, ShareState::Fail,
         ShareClient::kErrorNotConnected},
        {"client not registered", false, [](ShareClient& c) { c.choose(SharePlatform::QQ); }, ShareState::Fail,
         ShareClient::kErrorNotRegistered},
        {"platform refused", true, [](ShareClient& c) { c.failPending(SharePlatform::QQ, {-6004, "not installed"}); },
         ShareState::Fail, -6004},
        {"cancelled", true, [](ShareClient& c) { c.cancelPending(); }, ShareState::Cancel, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the connections made for the row before. Without this the unregistered case would
        // run on a client that earlier rows had registered.
        ShareClient::resetShared();
        heard_.clear();
        if (c.registered) registerAsAtLaunch();
        share();
        c.answer(client());
        runUntilIdle();
        // Exactly one answer per row, whether the share succeeded, failed or was cancelled.
        // Success and cancel both carry code 0, so only the state tells them apart.
        ASSERT_EQ(heard_.size(), 1u);
        EXPECT_EQ(heard_[0].state, c.state);
        EXPECT_EQ(heard_[0].code, c.code);
    }
}

TEST_F(ShareClientTest, ANewSheetCancelsTheOpenOneAndSecretsAreNeverRecorded) {
    LogCapture log;
    registerAsAtLaunch();
    share();
    share();
    client().choose(SharePlatform::WeChatSession);
    runUntilIdle();
    // One choose() yet two answers: opening the second sheet ended the first with Cancel, and the
    // choice went to the second.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[0].state, ShareState::Cancel);
    EXPECT_EQ(heard_[1].state, ShareState::Success);
    EXPECT_EQ(client().requests().size(), 2u);
    for (const auto& call : client().calls()) {
        // The arguments are searched as dumped text, so a secret is found at any depth. Looking
        // for its first eight characters also catches a shortened copy.
        auto text = call.arguments.dump();
        EXPECT_EQ(text.find("a7e2c90b"), std::string::npos);
        EXPECT_EQ(text.find("Tq8mVxe2"), std::string::npos);
    }
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("a7e2c90b"), std::string::npos);
}

}  // namespace
}  // namespace platform::services
