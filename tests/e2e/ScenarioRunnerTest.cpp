#include "tools/driver/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <sstream>

#if TSR_HAVE_DRIVER

namespace {

struct Outcome {
    bool held;
    std::string transcript;
};

Outcome run(const std::string& scenario) {
    std::ostringstream out;
    driver::ScenarioRunner runner(out, std::filesystem::temp_directory_path());
    EXPECT_TRUE(runner.ready()) << out.str();
    const bool held = runner.run(scenario);
    return {held, out.str()};
}

}  // namespace

TEST(ScenarioRunner, EveryExpectationMustHoldAndTheRunStopsAtTheFirstThatDoesNot) {
    struct Case {
        const char* name;
        const char* scenario;
        bool held;
        const char* inTranscript;
    };
    const Case cases[] = {
        {"holds", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-text 账户登录\n", true, "ok   3"},
        {"text missing", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-text 不存在的字\nlaunch\n",
         false, "FAIL 3"},
        {"text present", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-no-text 切换账号\n", false,
         "FAIL 3"},
        {"stored value", "defaults set a 1\nexpect-defaults a 2\n", false, "stored: 1"},
        {"unknown command", "fly away\n", false, "unknown command"},
        {"action before launch", "tap 登录\n", false, "launch first"},
        {"not json", "reply member login {oops\n", false, "not JSON"},
        {"comments and blanks", "# a comment\n\n   \ndefaults set b \"x\"\nexpect-defaults b \"x\"\n", true, "ok   5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run(c.scenario);
        EXPECT_EQ(outcome.held, c.held) << outcome.transcript;
        EXPECT_NE(outcome.transcript.find(c.inTranscript), std::string::npos) << outcome.transcript;
    }
}

TEST(ScenarioRunner, ScriptedRepliesAndRequestsAreSeen) {
    const auto outcome = run(R"(defaults set client_version_before_upgrade "1.0.0"
launch
tap 切换账号
type userField 100200
type pwdField 123456
reply member login {"resultCode":"2"}
tap 登录
expect-text 您已被锁定，请联系管理员
expect-request member login userAccount=100200
expect-defaults login_status null
)");
    EXPECT_TRUE(outcome.held) << outcome.transcript;
}

#endif
