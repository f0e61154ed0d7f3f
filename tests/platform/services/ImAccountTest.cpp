#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImError.h"
#include "platform/services/SecretStore.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;
using platform::testing::textOf;

namespace {

class ImAccountTest : public platform::testing::MainLoopTest {
protected:
    ImTestBed::Device& a() { return bed_.device("phoneA"); }

    struct LoginOutcome {
        bool answered = false;
        nlohmann::json info;
        std::optional<Error> error;
    };
    LoginOutcome login(ImTestBed::Device& d, const std::string& user, const std::string& password) {
        LoginOutcome out;
        d.chat().asyncLoginWithUsername(user, password, [&](const nlohmann::json& info, const std::optional<Error>& e) {
            out.answered = true;
            out.info = info;
            out.error = e;
        });
        EXPECT_FALSE(out.answered) << "never inside the call";
        bed_.settle();
        return out;
    }

    // The log-off's answer: answered (never inside the call) with or without an error.
    std::optional<std::optional<Error>> logoff(ImTestBed::Device& d) {
        std::optional<std::optional<Error>> answer;
        d.chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
        EXPECT_FALSE(answer) << "never inside the call";
        bed_.settle();
        return answer;
    }

    // alice logged in on phoneA (one conversation, automatic login on), then started again with
    // the secrets file that holds the session's token unreadable: that session's token.
    std::string startWithTheSecretsUnreadable(std::optional<platform::testing::UnreadableFile>& unreadable) {
        EXPECT_TRUE(bed_.login("phoneA", "alice"));
        bed_.sendText("phoneA", "bob", "在吗");
        bed_.settle();
        a().chat().setIsAutoLoginEnabled(true);
        const std::string token = a().chat().sessionToken();
        unreadable.emplace(bed_.folderOf("phoneA") / "Keychain" / "secrets.json");
        auto& d = bed_.restart("phoneA");
        d.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed_.settle();
        return token;
    }

    ImTestBed bed_{home() / "im"};
};

TEST_F(ImAccountTest, LoginErrorCodesReachTheCaller) {
    ASSERT_TRUE(bed_.service().createAccount("alice", "right"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string user;
        std::string password;
        int code;   // 0: success
    };
    const Case cases[] = {
        {"wrong password", [] {}, "alice", "wrong", kImErrorAuthenticationFailed},
        {"unknown account", [] {}, "nobody", "right", kImErrorAuthenticationFailed},
        {"service unreachable", [&] { bed_.service().setReachable(false); }, "alice", "right", kImErrorConnectFailed},
        {"service times out", [&] { bed_.service().failNextLogin(kImErrorConnectTimedOut); }, "alice", "right",
         kImErrorConnectTimedOut},
        {"refused with its own text", [&] { bed_.service().failNextLogin(kImErrorAuthenticationFailed, "账号被冻结"); },
         "alice", "right", kImErrorAuthenticationFailed},
        {"success", [] {}, "alice", "right", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed_.service().setReachable(true);
        c.arrange();
        a().events->clear();
        auto out = login(a(), c.user, c.password);
        ASSERT_TRUE(out.answered);
        if (c.code == 0) {
            EXPECT_FALSE(out.error);
            EXPECT_EQ(out.info, (nlohmann::json{{"username", "alice"}}));
            EXPECT_TRUE(a().chat().isLoggedIn());
            EXPECT_EQ(a().chat().loginInfo()["username"], "alice");
            EXPECT_EQ(a().events->count("didLoginWithInfo ok"), 1u);
            EXPECT_EQ(a().events->count("didConnectionStateChanged 0"), 1u);
        } else {
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->status, c.code);
            EXPECT_FALSE(out.error->message.empty());
            EXPECT_TRUE(out.info.is_null());
            EXPECT_FALSE(a().chat().isLoggedIn());
            EXPECT_EQ(a().events->count("didLoginWithInfo " + std::to_string(c.code)), 1u);
        }
    }
    // The refusal's own description is kept for the screen that shows it.
    bed_.service().failNextLogin(kImErrorAuthenticationFailed, "账号被冻结");
    auto other = login(bed_.device("phoneB"), "alice", "right");
    ASSERT_TRUE(other.error);
    EXPECT_EQ(other.error->message, "账号被冻结");

    auto noService = ImClient::create(home() / "lonely");
    std::optional<Error> error;
    noService->chatManager().asyncLoginWithUsername("alice", "right", [&](auto&, const std::optional<Error>& e) { error = e; });
    bed_.settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, kImErrorConnectFailed);
}

TEST_F(ImAccountTest, LogoffAnswersNotLoggedInWhenNobodyIs) {
    const auto answer = logoff(a());
    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->status, kImErrorNotLoggedIn);
}

TEST_F(ImAccountTest, AutomaticLoginIsKeptAndUsedAtTheNextLaunch) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    EXPECT_FALSE(a().chat().isAutoLoginEnabled());
    a().chat().setIsAutoLoginEnabled(true);
    bed_.sendText("phoneA", "alice", "note to self");
    bed_.settle();

    // The kept token stands in for the password: in the secret store (here its owner-only file),
    // never in the client's own file.
    const std::string token = a().chat().sessionToken();
    EXPECT_EQ(files::read(bed_.folderOf("phoneA") / "client.json").value_or("").find(token), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((bed_.folderOf("phoneA") / "Keychain" / "secrets.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);

    auto& restarted = bed_.restart("phoneA");
    EXPECT_TRUE(restarted.chat().isAutoLoginEnabled());
    EXPECT_FALSE(restarted.chat().isLoggedIn());
    restarted.client->applicationDidFinishLaunchingWithOptions(nullptr);
    // The account's own data is usable at once; the service confirms on a later turn.
    EXPECT_TRUE(restarted.chat().isLoggedIn());
    EXPECT_FALSE(restarted.chat().isConnected());
    bed_.settle();
    EXPECT_TRUE(restarted.chat().isConnected());
    EXPECT_EQ(restarted.events->events().at(0), "willAutoLoginWithInfo ok");
    EXPECT_EQ(restarted.events->count("didAutoLoginWithInfo ok"), 1u);
    EXPECT_EQ(restarted.events->count("didLoginWithInfo ok"), 1u);
    EXPECT_EQ(restarted.chat().conversationForChatter("alice", false)->loadNumbersOfMessages(5, INT64_MAX).size(), 1u);

    // Log-off switches it off, and the next launch stays logged out.
    restarted.chat().asyncLogoffWithUnbindDeviceToken(true, nullptr);
    bed_.settle();
    auto& again = bed_.restart("phoneA");
    EXPECT_FALSE(again.chat().isAutoLoginEnabled());
    again.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed_.settle();
    EXPECT_FALSE(again.chat().isLoggedIn());
    EXPECT_TRUE(again.events->events().empty());
}

TEST_F(ImAccountTest, KeptStateThatIsDamagedMeansLoggedOut) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    a().chat().setIsAutoLoginEnabled(true);
    bed_.restart("phoneA");
    for (const char* text : {"{\"autoLogin\": \"yes\", \"username\": 7}", "not json at all",
                             "{\"autoLogin\": true, \"username\": \"../x\", \"token\": \"t\"}"}) {
        SCOPED_TRACE(text);
        std::ofstream(bed_.folderOf("phoneA") / "client.json", std::ios::trunc) << text;
        auto& d = bed_.restart("phoneA");
        d.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed_.settle();
        EXPECT_FALSE(d.chat().isLoggedIn());
        EXPECT_TRUE(d.events->events().empty());
    }
}

TEST_F(ImAccountTest, SharedClientKeepsItsDataUnderTheInstallation) {
    ImClient::resetShared();
    EXPECT_EQ(ImClient::shared().folder(), home() / "Library" / "im");
    EXPECT_EQ(&ImClient::shared(), &ImClient::shared());
    ImClient::resetShared();
}

// The session is over, and automatic login with it; the account's conversations stay readable
// from the store until it is logged off.
TEST_F(ImAccountTest, AutomaticLoginWithASessionEndedElsewhereEndsTheSession) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    bed_.sendText("phoneA", "bob", "在吗");
    bed_.settle();
    a().chat().setIsAutoLoginEnabled(true);
    auto& restarted = bed_.restart("phoneA");   // the old session is still open at the service
    ASSERT_TRUE(bed_.login("phoneB", "alice"));  // ...and now taken over by another device
    restarted.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed_.settle();
    EXPECT_EQ(restarted.events->count("didAutoLoginWithInfo 1005"), 1u);
    EXPECT_FALSE(restarted.chat().isLoggedIn());
    EXPECT_FALSE(restarted.chat().isAutoLoginEnabled());
    ASSERT_EQ(restarted.chat().conversations().size(), 1u);
    EXPECT_EQ(textOf(*restarted.chat().conversations()[0]->latestMessage()), "在吗");

    restarted.chat().asyncLogoffWithUnbindDeviceToken(true, nullptr);
    bed_.settle();
    EXPECT_TRUE(restarted.chat().conversations().empty());
}

TEST_F(ImAccountTest, ALogoffTheServiceRefusesKeepsTheAccountLoggedIn) {
    struct Case {
        const char* name;
        int refusal;      // 0: none
        bool leaves;
        int answered;     // the code the caller hears, 0: none
    };
    const Case cases[] = {
        {"refused", 1050, false, 1050},
        {"refused with its own text", 1011, false, 1011},
        {"service not reached", kImErrorConnectFailed, true, 0},
        {"connection down", kImErrorNotConnected, true, 0},
        {"accepted", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(bed_.login("phoneA", "alice"));
        a().chat().setIsAutoLoginEnabled(true);
        a().events->clear();
        if (c.refusal) bed_.service().failNextLogoff(c.refusal, c.refusal == 1011 ? "稍后再试" : "");
        const auto answer = logoff(a());
        ASSERT_TRUE(answer);
        const auto& error = *answer;
        EXPECT_EQ(error ? error->status : 0, c.answered);
        if (c.refusal == 1011) {
            EXPECT_EQ(error->message, "稍后再试");
        }
        EXPECT_EQ(a().chat().isLoggedIn(), !c.leaves);
        EXPECT_EQ(a().chat().isAutoLoginEnabled(), !c.leaves);
        EXPECT_EQ(bed_.service().isOnline("alice"), !c.leaves);
        EXPECT_EQ(a().events->count("didLogoffWithError " + (c.answered ? std::to_string(c.answered) : "ok")), 1u);
        if (!c.leaves) {
            // The next log-off goes through.
            a().chat().asyncLogoffWithUnbindDeviceToken(true, nullptr);
            bed_.settle();
            EXPECT_FALSE(a().chat().isLoggedIn());
        }
    }
}

namespace {

// Whether the service lets that secret (a password, or a session's token) log the account in.
bool logsIn(ImLocalService& service, const std::string& account, const std::string& secret, bool isToken) {
    std::optional<bool> answer;
    service.login(account, secret, isToken, {}, {}, [&](Result<ImLoginGrant> r) { answer = r.has_value(); });
    RunLoop::main().runUntilIdle();
    return answer.value_or(false);
}

}  // namespace

// A log-off that cannot reach the service leaves the account on the device at once, and is owed
// to the service: kept in the secret store, never in the clear, it reaches the service before
// anything else as soon as the service can be reached (while the client runs, at its next start,
// before its next login), and the session's token and the password it logged in with stop
// logging in, a copy of them taken before included. A password given since for the next login
// stays good.
TEST_F(ImAccountTest, ALogoffThatCannotReachTheServiceIsSentAsSoonAsItCan) {
    enum class Then { Waits, Restarts, LogsIn };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {
        {"the client waits", Then::Waits},
        {"the client starts again", Then::Restarts},
        {"the member logs in again", Then::LogsIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImTestBed bed(home() / "owed" / c.name);
        auto& service = bed.service();
        service.setLogoffEndsPassword(true);
        ASSERT_TRUE(bed.login("phoneA", "alice", "pw-1"));
        auto* device = &bed.device("phoneA");
        device->chat().setIsAutoLoginEnabled(true);
        const std::string token = device->chat().sessionToken();
        service.setReachable(false);
        bed.settle();

        std::optional<std::optional<Error>> answer;
        device->chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
        bed.settle();
        ASSERT_TRUE(answer);
        EXPECT_FALSE(*answer) << "the device leaves the account at once";
        EXPECT_FALSE(device->chat().isLoggedIn());
        EXPECT_FALSE(device->chat().isAutoLoginEnabled());
        const auto folder = bed.folderOf("phoneA");
        EXPECT_EQ(files::read(folder / "client.json").value_or("").find(token), std::string::npos);
        EXPECT_NE(files::read(folder / "Keychain" / "secrets.json").value_or("").find(token), std::string::npos)
            << "owed, in the secret store";

        service.setReachable(true);
        switch (c.then) {
        case Then::Waits: advance(toSeconds(std::chrono::seconds(16))); break;
        case Then::Restarts:
            device = &bed.restart("phoneA");
            device->client->applicationDidFinishLaunchingWithOptions(nullptr);
            bed.settle();
            break;
        case Then::LogsIn: {
            // A member's next login gives the account a new password first.
            ASSERT_TRUE(service.createAccount("alice", "pw-2"));
            EXPECT_TRUE(bed.login("phoneA", "alice", "pw-2"));
            EXPECT_TRUE(device->chat().isConnected());
            break;
        }
        }
        const auto& calls = device->client->calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "owed logoff taken"), 1) << ::testing::PrintToString(calls);
        EXPECT_FALSE(logsIn(service, "alice", token, true));
        EXPECT_FALSE(logsIn(service, "alice", "pw-1", false));
        EXPECT_EQ(files::read(folder / "Keychain" / "secrets.json").value_or("").find(token), std::string::npos)
            << "owed no more";
        if (c.then == Then::LogsIn) {
            EXPECT_TRUE(device->chat().isConnected()) << "the new session goes on";
        }
    }
}

// Log-offs owed from before that the start could not read (the secret store's file unreadable
// then: a mode left by a run as another user) are read again once they can be, before the list is
// written or sent, and each reaches the service. While the file stays unreadable a log-off that
// cannot reach the service is not kept over it: it is refused, the member stays logged in and is
// told, and the file is left as it was; once it reads, that log-off is owed beside the ones from
// before.
TEST_F(ImAccountTest, OwedLogoffsTheStartCouldNotReadAreKeptAndSent) {
    enum class Then { OwesAnother, LogsIn };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {
        {"another log-off comes before they reach the service", Then::OwesAnother},
        {"the next login sends them first", Then::LogsIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImTestBed bed(home() / "unread" / c.name);
        auto& service = bed.service();
        ASSERT_TRUE(bed.login("phoneA", "alice", "pw-1"));
        const std::string before = bed.device("phoneA").chat().sessionToken();
        service.setReachable(false);
        bed.settle();
        std::optional<std::optional<Error>> answer;
        bed.device("phoneA").chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
        bed.settle();
        ASSERT_TRUE(answer && !*answer) << "owed";
        const auto secrets = bed.folderOf("phoneA") / "Keychain" / "secrets.json";
        const auto kept = files::read(secrets);
        ASSERT_TRUE(kept);

        std::optional<platform::testing::UnreadableFile> unreadable(std::in_place, secrets);
        ASSERT_TRUE(unreadable->ok());
        auto* device = &bed.restart("phoneA");
        service.setReachable(true);
        ASSERT_TRUE(service.createAccount("alice", "pw-2"));
        std::string since;
        if (c.then == Then::OwesAnother) {
            ASSERT_TRUE(bed.login("phoneA", "alice", "pw-2"));
            since = device->chat().sessionToken();
            service.setReachable(false);
            bed.settle();
            answer.reset();
            device->chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
            bed.settle();
            ASSERT_TRUE(answer);
            ASSERT_TRUE(*answer) << "not kept over a list not read";
            EXPECT_EQ((*answer)->status, kImErrorConnectFailed);
            EXPECT_EQ(device->events->count("didLogoffWithError " + std::to_string(kImErrorConnectFailed)), 1u);
            EXPECT_TRUE(device->chat().isLoggedIn());
            unreadable.reset();
            EXPECT_EQ(files::read(secrets).value_or(""), *kept) << "left as it was";

            // It reads now: the log-off is owed beside the one from before.
            answer.reset();
            device->chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
            bed.settle();
            ASSERT_TRUE(answer && !*answer) << "owed";
            const auto owed = files::read(secrets).value_or("");
            EXPECT_NE(owed.find(before), std::string::npos) << "the one from before is kept";
            EXPECT_NE(owed.find(since), std::string::npos);
            service.setReachable(true);
            advance(toSeconds(std::chrono::seconds(30)));
        } else {
            unreadable.reset();
            ASSERT_TRUE(bed.login("phoneA", "alice", "pw-2"));
            EXPECT_TRUE(device->chat().isConnected());
        }
        const auto& calls = device->client->calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "owed logoff taken"), c.then == Then::OwesAnother ? 2 : 1)
            << ::testing::PrintToString(calls);
        EXPECT_FALSE(logsIn(service, "alice", before, true));
        if (!since.empty()) {
            EXPECT_FALSE(logsIn(service, "alice", since, true));
        }
        EXPECT_EQ(files::read(secrets).value_or("").find(before), std::string::npos) << "owed no more";
    }
}

// A log-off refused because it could not be kept (a full disk) while the service took it and its
// answer was lost: once the service says that the session has ended, the log-off is carried out
// (the account left, heard as a log-off without an error). A session refused as ended when no
// log-off of it went out is ended, for the app to leave, and the account stays open meanwhile.
TEST_F(ImAccountTest, ASessionEndedAfterALogoffRefusedHereIsLoggedOffOnlyWhenTheLogoffWentOut) {
    struct Case {
        const char* name;
        bool sent;         // the log-off went out (and its answer was lost), or the service was not reached
        bool leaves;
    };
    const Case cases[] = {
        {"taken, its answer lost", true, true},
        {"never sent, the session refused for another reason", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImTestBed bed(home() / "taken" / c.name);
        auto& service = bed.service();
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        auto& device = bed.device("phoneA");
        device.chat().setIsAutoLoginEnabled(true);
        device.events->clear();
        if (c.sent) service.loseNextAnswer("logoff");
        else service.setReachable(false);
        bed.settle();
        std::optional<std::optional<Error>> answer;
        {
            platform::testing::ResourceLimit fullDisk(RLIMIT_FSIZE, 0);
            ASSERT_TRUE(fullDisk.ok());
            device.chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { answer = e; });
            bed.settle();
            advance(toSeconds(ImChatManager::kSendWaitForConnection));
            bed.settle();
        }
        ASSERT_TRUE(answer && *answer) << "refused: it could not be kept";
        EXPECT_EQ((*answer)->status, kImErrorConnectFailed);
        EXPECT_TRUE(device.chat().isLoggedIn());
        device.events->clear();

        // The service refuses the session now: it took the log-off, or it ended it otherwise.
        if (!c.sent) {
            service.setReachable(true);
            service.failNextLogin(kImErrorAuthenticationFailed);
        }
        advance(16);
        bed.settle();
        EXPECT_FALSE(device.chat().isLoggedIn());
        EXPECT_EQ(device.chat().isSessionEnded(), !c.leaves);
        EXPECT_EQ(device.chat().loginInfo().is_null(), c.leaves);
        EXPECT_EQ(device.events->count("didLogoffWithError ok"), c.leaves ? 1u : 0u)
            << ::testing::PrintToString(device.events->events());
        EXPECT_EQ(device.events->count("didAutoReconnectFinishedWithError 1005"), c.leaves ? 0u : 1u);
        if (c.leaves) {
            EXPECT_FALSE(device.chat().isAutoLoginEnabled());
        }
    }
}

TEST_F(ImAccountTest, SecondDevicePushesTheFirstOut) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    ASSERT_TRUE(bed_.login("phoneB", "alice"));
    EXPECT_EQ(a().events->count("didLoginFromOtherDevice"), 1u);
    EXPECT_FALSE(a().chat().isLoggedIn());
    EXPECT_FALSE(a().chat().isConnected());

    // What the client does next: log off (keeping the push token), which completes.
    bool done = false;
    a().chat().asyncLogoffWithUnbindDeviceToken(false, [&](auto&, const std::optional<Error>& e) { done = !e; });
    bed_.settle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(bed_.device("phoneB").chat().isConnected());
    EXPECT_TRUE(bed_.service().isOnline("alice"));
}

TEST_F(ImAccountTest, RemovedAccountHearsIt) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    bed_.service().removeAccount("alice");
    bed_.settle();
    EXPECT_EQ(a().events->count("didRemovedFromServer"), 1u);
    EXPECT_FALSE(a().chat().isLoggedIn());
}

TEST_F(ImAccountTest, DroppedConnectionReconnectsOnItsOwn) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    a().events->clear();

    bed_.service().setReachable(false);
    bed_.settle();
    EXPECT_EQ(a().events->events(),
              (std::vector<std::string>{"didConnectionStateChanged 1", "willAutoReconnect"}));
    // Messages sent to the account meanwhile wait at the service. Bob was dropped too: his
    // message waits for his connection, which his sending tries again at once.
    bed_.service().setReachable(true);
    bed_.sendText("phoneB", "alice", "are you there?");
    bed_.settle();
    EXPECT_EQ(bed_.device("phoneB").events->count("didSendMessage alice ok"), 1u);
    EXPECT_EQ(bed_.service().heldMessageCount("alice"), 1u);

    bed_.service().setReachable(false);
    advance(2.0);   // first attempt: still unreachable
    EXPECT_EQ(a().events->count("didAutoReconnectFinishedWithError 1003"), 1u);
    EXPECT_EQ(a().events->count("willAutoReconnect"), 2u);

    bed_.service().setReachable(true);
    advance(4.0);   // the next attempt comes later
    EXPECT_EQ(a().events->count("didAutoReconnectFinishedWithError ok"), 1u);
    EXPECT_EQ(a().events->count("didConnectionStateChanged 0"), 1u);
    EXPECT_TRUE(a().chat().isConnected());
    EXPECT_TRUE(a().chat().isLoggedIn());
    EXPECT_EQ(a().events->offline.size(), 1u);
}

// The waits between attempts grow, 2, 4, 8 and 16 seconds, then stay at 16 until one succeeds;
// the next outage starts again at 2.
TEST_F(ImAccountTest, ReconnectionWaitsGrowToSixteenSeconds) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    for (int outage = 0; outage < 2; ++outage) {
        SCOPED_TRACE(outage == 0 ? "first outage" : "second outage");
        bed_.service().setReachable(false);
        bed_.settle();
        a().client->clearCalls();
        std::vector<int> attempts;
        for (int second = 1; second <= 62; ++second) {
            advance(1);
            const auto& calls = a().client->calls();
            if (std::count(calls.begin(), calls.end(), "reconnect") > static_cast<long>(attempts.size()))
                attempts.push_back(second);
        }
        EXPECT_EQ(attempts, (std::vector<int>{2, 6, 14, 30, 46, 62}));
        bed_.service().setReachable(true);
        advance(16);
        ASSERT_TRUE(a().chat().isConnected());
    }
}

TEST_F(ImAccountTest, HandOversAreRecorded) {
    auto& d = a();
    d.client->registerSDKWithAppKey("org#app", "tessaroApnsProduction", {.enableConsoleLog = false});
    d.client->setIsAutoFetchBuddyList(true);
    d.client->setIsUseIp(true);
    d.client->applicationDidEnterBackground();
    d.client->applicationWillEnterForeground();
    d.client->applicationDidFinishLaunching();
    d.client->applicationDidBecomeActive();
    d.client->applicationWillResignActive();
    d.client->applicationDidReceiveMemoryWarning();
    d.client->applicationWillTerminate();
    d.client->applicationProtectedDataWillBecomeUnavailable();
    d.client->applicationProtectedDataDidBecomeAvailable();
    d.client->applicationDidRegisterForRemoteNotificationsWithDeviceToken(std::string(32, '\x7f'));
    d.chat().playNewMessageSound();
    d.chat().playVibration();
    EXPECT_EQ(d.client->calls(), (std::vector<std::string>{
                                     "registerSDK cert=tessaroApnsProduction consoleLog=off",
                                     "autoFetchBuddyList=on",
                                     "useIp=on",
                                     "applicationDidEnterBackground",
                                     "applicationWillEnterForeground",
                                     "applicationDidFinishLaunching",
                                     "applicationDidBecomeActive",
                                     "applicationWillResignActive",
                                     "applicationDidReceiveMemoryWarning",
                                     "applicationWillTerminate",
                                     "applicationProtectedDataWillBecomeUnavailable",
                                     "applicationProtectedDataDidBecomeAvailable",
                                     "deviceToken (32 bytes)",
                                     "playNewMessageSound",
                                     "playVibration",
                                 }));
    EXPECT_EQ(d.client->appKey(), "org#app");

    // The token and the nickname reach the service once logged in.
    d.chat().setApnsNickname("Alice");
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    EXPECT_EQ(bed_.service().deviceToken("alice"), std::string(32, '\x7f'));
    EXPECT_EQ(d.events->count("didBindDeviceWithError ok"), 1u);
    EXPECT_EQ(bed_.service().pushOptions("alice")->nickname, "Alice");

    // Unbinding at log-off takes the token off the account.
    d.chat().asyncLogoffWithUnbindDeviceToken(true, nullptr);
    bed_.settle();
    EXPECT_EQ(bed_.service().deviceToken("alice"), "");
}

TEST_F(ImAccountTest, PushOptionsGroupsAndIgnoredGroupsComeWithTheLogin) {
    ASSERT_TRUE(bed_.service().createAccount("alice", "secret"));
    ASSERT_TRUE(bed_.service().createAccount("bob", "secret"));
    ASSERT_TRUE(bed_.service().createGroup({"g1", "Hikers", true}, {"alice", "bob"}));
    ASSERT_TRUE(bed_.service().createGroup({"g2", "Quiet", false}, {"alice"}));
    bed_.service().setIgnoredGroups("alice", {"g2"});
    bed_.service().setPushOptions("alice", {ImPushDisplayStyle::MessageSummary, ""});
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    ASSERT_TRUE(bed_.login("phoneB", "bob"));

    EXPECT_EQ(a().chat().pushOptions().displayStyle, ImPushDisplayStyle::MessageSummary);
    EXPECT_EQ(a().chat().groupList(), (std::vector<ImGroup>{{"g1", "Hikers", true}, {"g2", "Quiet", false}}));
    EXPECT_EQ(a().chat().ignoredGroupIds(), (std::vector<std::string>{"g2"}));
    EXPECT_EQ(a().events->count("didUpdateGroupList 2 ok"), 1u);

    // A group message reaches the other members, in the group's conversation.
    auto m = ImMessage::create("g1", {ImMessageBody::text("hi all")});
    m->setIsGroup(true);
    bed_.device("phoneB").chat().asyncSendMessage(m);
    bed_.settle();
    ASSERT_EQ(a().events->received.size(), 1u);
    auto got = a().events->received[0];
    EXPECT_TRUE(got->isGroup());
    EXPECT_EQ(got->conversationChatter(), "g1");
    EXPECT_EQ(got->groupSenderName(), "bob");
    EXPECT_TRUE(a().chat().conversationForChatter("g1", true)->isGroup());

    bed_.service().removeFromGroup("g1", "alice", 1);
    bed_.settle();
    EXPECT_EQ(a().events->count("group g1 left reason 1 ok"), 1u);
    EXPECT_EQ(a().chat().groupList().size(), 1u);

    bed_.service().sendBuddyRequest("bob", "alice", "let's be friends");
    bed_.settle();
    EXPECT_EQ(a().events->count("didReceiveBuddyRequest bob let's be friends"), 1u);
}

TEST_F(ImAccountTest, DelegatesAreWeakAndRegisteredOnce) {
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    auto extra = std::make_shared<platform::testing::ImTestRecorder>();
    a().chat().addDelegate(extra);
    a().chat().addDelegate(extra);
    bed_.sendText("phoneB", "alice", "one");
    bed_.settle();
    EXPECT_EQ(extra->count("didReceiveMessage"), 1u);
    EXPECT_EQ(a().events->count("didReceiveMessage"), 1u);

    a().chat().removeDelegate(extra.get());
    bed_.sendText("phoneB", "alice", "two");
    bed_.settle();
    EXPECT_EQ(extra->count("didReceiveMessage"), 1u);

    a().chat().addDelegate(extra);
    extra.reset();   // gone: nothing reaches it, nothing breaks
    bed_.sendText("phoneB", "alice", "three");
    bed_.settle();
    EXPECT_EQ(a().events->count("didReceiveMessage"), 3u);
}

}  // namespace

namespace {

// The kept client state and its unreadable and damaged forms, as a start finds them.
struct ClientFileCase {
    const char* name;
    std::optional<std::string> content;   // written over the file; none: the file made unreadable
};

}  // namespace

// "client.json" is the person's: one that cannot be read is told once (the window and the
// console) and never written over, its mode and content left as they were; one read whole that
// is damaged is set aside, numbered, and told once too (the console and the window name the copy).
// Either way the start logs in automatically no more, and the next login keeps its state again
// once the file allows it.
TEST_F(ImAccountTest, AClientFileThatCannotBeReadIsNeverWrittenOverAndADamagedOneIsKeptAside) {
    const ClientFileCase cases[] = {
        {"a mode that lets this user not read it", std::nullopt},
        {"cut short", std::string(R"({"autoLogin": tr)")},
        {"empty", std::string()},
        {"binary", std::string("\x00\xff\xfe\x01\x80", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImTestBed bed(home() / "client" / c.name);
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        bed.device("phoneA").chat().setIsAutoLoginEnabled(true);
        const auto file = bed.folderOf("phoneA") / "client.json";
        if (c.content) std::ofstream(file, std::ios::trunc | std::ios::binary) << *c.content;
        const std::string before = files::read(file).value_or("?");
        int told = 0;
        auto observer = NotificationCenter::defaultCenter().addObserver(kUnreadFileNotification,
                                                                        [&](const Notification&) { ++told; });
        std::optional<platform::testing::UnreadableFile> unreadable;
        if (!c.content) {
            unreadable.emplace(file);
            ASSERT_TRUE(unreadable->ok());
        }
        platform::LogCapture log;
        auto& d = bed.restart("phoneA");
        d.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        EXPECT_FALSE(d.chat().isLoggedIn()) << "no automatic login from a file not read whole";
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        d.chat().setIsAutoLoginEnabled(false);
        d.chat().setIsAutoLoginEnabled(true);
        bed.settle();
        const auto aside = file.parent_path() / "client.json.damaged-1";
        if (!c.content) {
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0u) << "its mode left as it was";
            unreadable.reset();
            EXPECT_EQ(files::read(file).value_or(""), before) << "never written over";
            EXPECT_EQ(told, 1);
            const auto lines = log.lines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("client.json could not be read (") != std::string::npos; }),
                      1)
                << ::testing::PrintToString(lines);
            EXPECT_FALSE(files::exists(aside));
            // Readable again: the next change is kept.
            d.chat().setIsAutoLoginEnabled(false);
            EXPECT_NE(files::read(file).value_or(""), before);
        } else {
            EXPECT_EQ(told, 1) << "the person hears of their file kept aside, once";
            EXPECT_TRUE(log.contains("client.json is damaged")) << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(log.contains("client.json.damaged-1")) << ::testing::PrintToString(log.lines());
            EXPECT_EQ(files::read(aside).value_or("?"), before) << "kept aside as it was";
            EXPECT_NE(files::read(file).value_or(""), before) << "the login's state written anew";
        }
        auto& again = bed.restart("phoneA");
        again.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        EXPECT_EQ(again.chat().isLoggedIn(), bool(c.content)) << "the state the file holds now";
    }
}

// The secrets file that holds the session's token cannot be read at start: the account is named
// outside it, so the automatic login opens the account's stored conversations as when the
// service cannot be reached, and resumes the session once the token can be read. A log-off
// meanwhile is refused (the service could neither be told nor owed it).
TEST_F(ImAccountTest, AutomaticLoginWithTheSecretsUnreadableOpensTheStoreAndResumesOnceTheyRead) {
    std::optional<platform::testing::UnreadableFile> unreadable;
    const std::string token = startWithTheSecretsUnreadable(unreadable);
    ASSERT_TRUE(unreadable && unreadable->ok());
    auto& d = a();
    EXPECT_TRUE(d.chat().isLoggedIn());
    EXPECT_FALSE(d.chat().isConnected());
    EXPECT_EQ(d.events->count("didAutoLoginWithInfo " + std::to_string(kImErrorConnectFailed)), 1u)
        << ::testing::PrintToString(d.events->events());
    ASSERT_EQ(d.chat().conversations().size(), 1u);
    EXPECT_EQ(textOf(*d.chat().conversations()[0]->latestMessage()), "在吗");
    advance(toSeconds(std::chrono::seconds(40)));
    bed_.settle();
    EXPECT_FALSE(d.chat().isConnected()) << "tried again, the token still unread";

    std::optional<std::optional<Error>> answer = logoff(d);
    ASSERT_TRUE(answer && *answer) << "refused";
    EXPECT_EQ((*answer)->status, kImErrorConnectFailed);
    EXPECT_TRUE(d.chat().isLoggedIn());

    unreadable.reset();
    advance(toSeconds(std::chrono::seconds(20)));
    bed_.settle();
    EXPECT_TRUE(d.chat().isConnected()) << "resumed once the token reads";
    EXPECT_EQ(d.chat().sessionToken(), token);
    bed_.sendText("phoneA", "bob", "回来了");
    bed_.settle();
    EXPECT_EQ(textOf(*d.chat().conversations()[0]->latestMessage()), "回来了");
}

// The same start, the member's password at hand: a login with it starts a new session of the
// account the automatic login opened (its stored conversations stay), and the chat goes on while
// the secrets file stays as it was. A wrong password leaves the account as it was, unconnected.
TEST_F(ImAccountTest, WithTheTokenUnreadableALoginWithThePasswordStartsANewSessionOfTheOpenAccount) {
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    std::optional<platform::testing::UnreadableFile> unreadable;
    const std::string token = startWithTheSecretsUnreadable(unreadable);
    ASSERT_TRUE(unreadable && unreadable->ok());
    auto& d = a();
    ASSERT_TRUE(d.chat().isSessionTokenUnread());

    EXPECT_FALSE(bed_.login("phoneA", "alice", "wrong")) << "refused";
    EXPECT_TRUE(d.chat().isLoggedIn());
    EXPECT_FALSE(d.chat().isConnected());
    ASSERT_TRUE(d.chat().isSessionTokenUnread());

    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    EXPECT_TRUE(d.chat().isConnected());
    EXPECT_FALSE(d.chat().isSessionTokenUnread());
    EXPECT_NE(d.chat().sessionToken(), token) << "a new session";
    ASSERT_EQ(d.chat().conversations().size(), 1u) << "the open account's store";
    bed_.sendText("phoneB", "alice", "回来了");
    bed_.settle();
    EXPECT_EQ(textOf(*d.chat().conversations()[0]->latestMessage()), "回来了");

    unreadable.reset();
    const auto kept = platform::services::SecretStore::open(bed_.folderOf("phoneA"))->get("im.token");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value_or(""), token) << "the file was left as it was";
}
