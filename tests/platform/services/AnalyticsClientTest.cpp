/*
 * Checks what the shared analytics client records and writes: one JSON object per call, held in
 * memory and appended to a log file. Tests make calls on the client, move the fixture's clock
 * between them, then compare the file's lines with records() or eventIds(). The log's place comes
 * from a setting that has to be made before the calls meant for it.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::services {
namespace {

class AnalyticsClientTest : public testing::MainLoopTest {
protected:
    // A missing file gives an empty list, while a line that is not valid JSON throws and fails the
    // test.
    std::vector<nlohmann::json> fileLines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(AnalyticsClientTest, EveryCallIsAppendedToTheLogWithPageTimesFromTheClock) {
    auto& analytics = AnalyticsClient::shared();
    analytics.start("9e07ba61c2f4d85e3a7b10d6", 1, "Web");
    analytics.setAppVersion("1.0.3");
    analytics.setEncryptEnabled(false);
    analytics.setBackgroundTaskEnabled(true);
    analytics.beginPage("ParkViewController");
    advance(12.5);
    analytics.event("tsr_orchard_watering");
    analytics.endPage("ParkViewController");
    analytics.endPage("NeverBegun");

    auto lines = fileLines(home() / "Library" / "Logs" / "analytics.log");
    // One line for each of the eight calls, setters included. Index 6 is the matched endPage, 12.5
    // seconds after its begin; index 7 ends a page that was never begun, so it has no duration.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines, analytics.records());
    EXPECT_EQ(lines[0]["type"], "start");
    EXPECT_EQ(lines[0]["policy"], 1);
    EXPECT_EQ(lines[0]["channel"], "Web");
    EXPECT_EQ(lines[6]["type"], "pageEnd");
    EXPECT_DOUBLE_EQ(lines[6]["seconds"].get<double>(), 12.5);
    EXPECT_FALSE(lines[7].contains("seconds"));
    EXPECT_EQ(analytics.eventIds(), std::vector<std::string>{"tsr_orchard_watering"});
    // The application key stays in the process.
    std::ifstream in(home() / "Library" / "Logs" / "analytics.log");
    // Searches the raw text, so the key would be found in whatever field it appeared. The extra
    // parentheses keep this from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("9e07ba61"), std::string::npos);
}

// A page's seconds are those that passed, whatever the wall clock was set to meanwhile; the time
// of each line is the wall clock's.
TEST_F(AnalyticsClientTest, APagesSecondsHoldWhenTheWallClockIsSetBackOrForward) {
    using std::chrono::hours;
    const std::pair<const char*, Duration> jumps[] = {
        {"an hour back", -hours(1)}, {"a day back", -hours(24)}, {"an hour forward", hours(1)}};
    auto& analytics = AnalyticsClient::shared();
    for (const auto& [name, by] : jumps) {
        SCOPED_TRACE(name);
        analytics.beginPage("ParkViewController");
        advance(2.0);
        // The jump falls inside the page's 2 + 3 seconds. A duration taken from wall-clock times
        // would be off by the whole jump, 3600 seconds in the first case.
        clock_.setWallNow(clock_.wallNow() + by);
        advance(3.0);
        analytics.endPage("ParkViewController");
        const auto& end = analytics.records().back();
        EXPECT_DOUBLE_EQ(end["seconds"].get<double>(), 5.0);
        EXPECT_DOUBLE_EQ(end["time"].get<double>(), unixSeconds(clock_.wallNow()));
    }
}

TEST_F(AnalyticsClientTest, TheLogFileComesFromTheSettings) {
    // A relative path is taken from home(), and the test does not create the "logs" folder itself.
    settings::set("analytics.logFile", "logs/usage.jsonl");
    AnalyticsClient::shared().event("tsr_me_signIn", "daily");
    auto lines = fileLines(home() / "logs" / "usage.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["label"], "daily");
}

TEST_F(AnalyticsClientTest, AnUnwritableLogDoesNotStopTheClient) {
    LogCapture log;
    settings::set("analytics.logFile", (home() / "blocked" / "a.log").string());
    // With a plain file named "blocked", no folder of that name can exist, so a.log cannot be
    // opened.
    std::ofstream(home() / "blocked") << "a file in the way";
    AnalyticsClient::shared().event("a");
    AnalyticsClient::shared().event("b");
    EXPECT_EQ(AnalyticsClient::shared().eventIds(), (std::vector<std::string>{"a", "b"}));
    // Two events fail to be written but the failure is logged once, while both stay in memory.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace platform::services
