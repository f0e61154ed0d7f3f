#include "tests/e2e/ScenarioSnippets.h"
#include "tools/driver/ScenarioRunner.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/testing/WaitLimit.h"
#include "tools/sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <sstream>
#include <sys/stat.h>

#if TSR_HAVE_DRIVER

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// After a member has logged in and chatted with another member's device, no file of the
// client's or the sandbox's folders holds a password or a token: the login password (nor its
// MD5, which the server takes as it stands), the IM passwords and the session tokens are in the
// secret stores alone (owner-only files here, as a session without a Secret Service keeps
// them), and the sandbox keeps hashes of them only.
TEST(SecretsAtRest, NoFileOfTheClientOrTheSandboxHoldsAPasswordOrAToken) {
    std::ostringstream out;
    driver::ScenarioRunner runner(out, fs::temp_directory_path());
    ASSERT_TRUE(runner.ready()) << out.str();
    ASSERT_TRUE(runner.run(R"(
now 2024-05-01T09:30:00+08:00
tz Asia/Shanghai
im account 100002 pw2
)" + std::string(e2e::kMemberLogsIn) + R"(
im send 100002 100200 密码记在哪里？ {"userNickName":"果园老王","userAvatar":""}
advance 1
tap 萨罗信
tap 老王
type inputTextView 记在钥匙串里
key return
advance 1
im expect 100002 text 记在钥匙串里
)")) << out.str();

    const fs::path home = platform::paths::home();
    std::set<std::string> secrets = {"123456", platform::digest::md5Hex("123456"), "pw2"};
    std::vector<fs::path> stores, others;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        const bool store = entry.path().filename() == "secrets.json" && entry.path().parent_path().filename() == "Keychain";
        (store ? stores : others).push_back(entry.path());
    }
    // What the stores keep: the client's IM password and the two devices' session tokens.
    for (const auto& store : stores) {
        SCOPED_TRACE(store.string());
        EXPECT_EQ(modeOf(store), 0600u);
        EXPECT_EQ(modeOf(store.parent_path()), 0700u);
        const auto kept = platform::json::parse(platform::files::read(store).value_or(""));
        ASSERT_TRUE(kept && kept->is_object());
        for (const auto& [name, value] : kept->items()) secrets.insert(value.get<std::string>());
    }
    EXPECT_EQ(stores.size(), 3u) << "the client's, its IM client's and the other member's device's";
    EXPECT_GE(secrets.size(), 5u);
    EXPECT_GE(others.size(), 10u);
    for (const auto& file : others) {
        const std::string text = platform::files::read(file).value_or("");
        for (const auto& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << file.string() << " holds " << secret;
    }
}

// An IM password copied from the data folder while the member is logged in (a backup of it, say)
// logs in to the sandbox's IM service only until the member logs out with "退出".
TEST(SecretsAtRest, AnImPasswordCopiedFromTheDataFolderLogsInNoMoreAfterTheLogout) {
    for (bool logOut : {false, true}) {
        SCOPED_TRACE(logOut ? "logged out" : "still logged in");
        std::ostringstream out;
        driver::ScenarioRunner runner(out, fs::temp_directory_path());
        ASSERT_TRUE(runner.ready()) << out.str();
        ASSERT_TRUE(runner.run(e2e::kMemberLogsIn)) << out.str();
        const fs::path store = platform::paths::home() / "Library" / "Keychain" / "secrets.json";
        const auto kept = platform::json::parse(platform::files::read(store).value_or(""));
        ASSERT_TRUE(kept) << store;
        const std::string copy = platform::json::text(*kept, "login_vexmo_pwd").value_or("");
        ASSERT_FALSE(copy.empty());
        if (logOut) {
            ASSERT_TRUE(runner.run(R"(
tap 我
swipe meTableView up
tap 设置
tap 退出
expect-text 账户登录
)")) << out.str();
        }

        // Another device, logging in with the copy.
        auto device = platform::im::ImClient::create(platform::paths::home() / "copy");
        device->setService(runner.host().sandbox()->imService());
        std::optional<std::optional<platform::Error>> answer;
        device->chatManager().asyncLoginWithUsername(
            "100200", copy, [&](const nlohmann::json&, const std::optional<platform::Error>& e) { answer = e; });
        ASSERT_TRUE(runner.loop().runUntil([&] { return answer.has_value(); }, platform::testing::kWaitLimit));
        if (logOut) {
            ASSERT_TRUE(*answer);
            EXPECT_EQ((*answer)->status, platform::im::kImErrorAuthenticationFailed);
        } else {
            EXPECT_FALSE(*answer) << (*answer)->message;
        }
    }
}

}  // namespace

#endif
