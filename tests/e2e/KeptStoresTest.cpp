// Every store the client keeps, met damaged or unreadable at a start, on the person's road: the
// window tells it once, naming the file, and the person can still log in and finds what the
// server holds (the me tab's figures, a friend's new message), never an empty world.

#include "tools/driver/ScenarioRunner.h"

#include "tests/e2e/ScenarioSnippets.h"

#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#if TSR_HAVE_DRIVER

namespace {

// The person logs in again on the login screen.
constexpr const char* kLogsInAgain = "tap 切换账号\ntype userField 100200\ntype pwdField 123456\ntap 登录\n";

struct StoreCase {
    const char* path;       // in the data folder
    const char* written;    // what a run before left there; null: the road makes it
    // Where the start leads, the store damaged / unreadable: the login screen (the person logs
    // in again once told), else the member's tabs.
    bool loginScreenDamaged;
    bool loginScreenUnreadable;
    // What else the start meets (null: nothing), and what the person does then before being
    // told: a store read only on that road.
    const char* staged = nullptr;
    const char* untilTold = nullptr;
};

// The application's secrets (the IM password) are read when an IM login needs the password
// rather than the session's token: the service refuses the token (the session ended while the
// client was away), the start tells it and shows the login screen, and the person logs in again.
constexpr const char* kTokenRefused = "im fail-login 1005\n";
constexpr const char* kLogsInAfterTheRefusal = "expect-text 您的登录已失效，请重新登录\nalert-button 确定\n"
                                               "tap 切换账号\ntype userField 100200\ntype pwdField 123456\ntap 登录\n";

// The stores of the client, each as a start finds it. The chat-info database
// (Documents/tessaro_chatInfo_db2.sqlite) is opened by no screen a person reaches; it is opened
// where the main database is (TSRSqdbConnection), under the same rule.
const StoreCase kStores[] = {
    {"Library/Preferences/tessaro.json", nullptr, true, true},
    {"Library/Keychain/secrets.json", nullptr, false, false, kTokenRefused, kLogsInAfterTheRefusal},
    // Damaged, the session's token is lost: no session to resume, the person logs in again.
    // Unreadable, it is left as it is and the client logs in with the member's password.
    {"Library/im/Keychain/secrets.json", nullptr, true, false},
    {"Library/im/client.json", nullptr, true, true},
    {"Library/im/100200/im.sqlite", nullptr, false, false},
    {"Documents/tessaro_db4.sqlite", nullptr, false, false},
    {"Library/payment/notifications.json", R"({"orders": []})", false, false},
    {"Library/wallet/bookings.json", R"({"bookings": [], "answered": []})", false, false},
    {"Library/orders/unsettled.json", R"({"orders": []})", false, false},
};

struct Row {
    const StoreCase* store;
    bool damaged;  // else unreadable
};

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const auto& store : kStores)
        for (bool damaged : {true, false}) out.push_back({&store, damaged});
    return out;
}

// The member's figures at the server: 7 friends, 4 fans, 3 followed; and the friend's message.
constexpr const char* kServerHolds = R"(
tap 我
advance 2
expect-text 特萨体验号
expect-text-in counter好友 7
expect-text-in counter粉丝 4
expect-text-in counter关注 3
im send 100002 100200 又来一条 {"userNickName":"果园老王","userAvatar":""}
advance 1
tap 萨罗信
expect-text 又来一条
)";

class KeptStores : public ::testing::TestWithParam<Row> {};

// Each row is a run of its own, so that the table spreads over the binary's shards.
TEST_P(KeptStores, EachDamagedOrUnreadableIsToldOnceAndTheServersFiguresShow) {
    const StoreCase& store = *GetParam().store;
    std::ostringstream out;
    driver::ScenarioRunner runner(out, std::filesystem::temp_directory_path());
    ASSERT_TRUE(runner.ready()) << out.str();
    ASSERT_TRUE(runner.run(std::string("im account 100002 pw2\n") + e2e::kMemberLogsIn + kServerHolds)) << out.str();
    if (store.written) {
        const auto file = platform::paths::home() / store.path;
        ASSERT_TRUE(platform::files::createDirectories(file.parent_path()));
        ASSERT_TRUE(platform::files::writeAtomically(file, store.written));
    }
    const bool damaged = GetParam().damaged;
    std::string next = std::string(damaged ? "file damage " : "file unreadable ") + store.path + "\n";
    if (store.staged) next += store.staged;
    next += "restart\n";
    if (store.untilTold) next += store.untilTold;
    next += std::string("expect-text-count ") + store.path + " 1\nalert-button 好\nexpect-no-text " + store.path + "\n";
    if (damaged ? store.loginScreenDamaged : store.loginScreenUnreadable) next += kLogsInAgain;
    next += std::string("expect-text 萨罗信\n") + kServerHolds + "expect-no-text " + store.path + "\n";
    EXPECT_TRUE(runner.run(next)) << out.str();
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.store->path; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    name += info.param.damaged ? "_damaged" : "_unreadable";
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachStore, KeptStores, ::testing::ValuesIn(rows()), rowName);

}  // namespace

#endif
