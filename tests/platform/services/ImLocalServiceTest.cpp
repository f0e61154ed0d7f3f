#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessageBody.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;
using platform::testing::textOf;

namespace {

class ImLocalServiceTest : public platform::testing::MainLoopTest {
protected:
    std::filesystem::path stateFile() const { return home() / "service" / "service.json"; }
};

}  // namespace

// A service started again on the file it keeps its state in knows the session a device resumes
// with its token and still holds what it accepted for an absent account.
TEST_F(ImLocalServiceTest, AServiceStartedAgainKeepsSessionsAndHeldMessages) {
    ImTestBed bed(home() / "im");
    bed.service().keepStateIn(stateFile());
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    bed.device("phoneB").chat().setIsAutoLoginEnabled(true);
    bed.service().dropConnection("bob");   // bob's device goes away; his session stays
    bed.sendText("phoneA", "bob", "等你回来");
    bed.settle();
    ASSERT_EQ(bed.service().heldMessageCount("bob"), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(stateFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600) << "passwords and tokens are the owner's only";

    auto again = ImLocalService::create(home() / "service-again");
    again->keepStateIn(stateFile());
    EXPECT_TRUE(again->hasAccount("alice"));
    EXPECT_EQ(again->heldMessageCount("bob"), 1u);
    auto& bob = bed.restart("phoneB");
    bob.client->setService(again);
    bob.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed.settle();
    EXPECT_TRUE(bob.chat().isConnected());
    ASSERT_EQ(bob.events->offline.size(), 1u);
    EXPECT_EQ(textOf(*bob.events->offline[0]), "等你回来");
    EXPECT_EQ(again->heldMessageCount("bob"), 0u);
}

// The session token an earlier client kept in its own file, in the clear, moves to the secret
// store when the client starts: the file keeps no secret, and the session still resumes.
TEST_F(ImLocalServiceTest, ATokenAnEarlierClientKeptInItsFileMovesToTheSecretStore) {
    ImTestBed bed(home() / "im");
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    bed.device("phoneB").chat().setIsAutoLoginEnabled(true);
    const std::string token = bed.device("phoneB").chat().sessionToken();
    const auto folder = bed.folderOf("phoneB");
    ASSERT_TRUE(files::remove(folder / "Keychain"));
    ASSERT_TRUE(files::writeAtomically(folder / "client.json",
                                       nlohmann::json{{"autoLogin", true}, {"username", "bob"}, {"token", token}}.dump()));

    auto& bob = bed.restart("phoneB");
    bob.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed.settle();
    EXPECT_TRUE(bob.chat().isConnected());
    EXPECT_EQ(bob.chat().sessionToken(), token);
    EXPECT_EQ(files::read(folder / "client.json").value_or("").find(token), std::string::npos);
    EXPECT_NE(files::read(folder / "Keychain" / "secrets.json").value_or("").find(token), std::string::npos);
}

namespace {

// Whether a password logs the account in, tried on the service itself.
bool logsIn(ImLocalService& service, RunLoop& loop, const std::string& account, const std::string& password) {
    std::optional<bool> answer;
    service.login(account, password, false, {}, {}, [&](Result<ImLoginGrant> r) { answer = r.has_value(); });
    loop.runUntilIdle();
    return answer.value_or(false);
}

ImEnvelope textTo(const std::string& to, const std::string& id) {
    ImEnvelope e;
    e.messageId = id;
    e.to = to;
    e.bodies = R"([{"type":"txt","msg":"hi"}])";
    return e;
}

}  // namespace

// A kept state that cannot be read whole is set aside under a number of its own and said so,
// and no account that could be read is lost: it keeps its password and what it held.
TEST_F(ImLocalServiceTest, AKeptStateNotReadWholeIsSetAsideAndEveryReadableAccountKept) {
    {
        auto first = ImLocalService::create(home() / "first");
        first->keepStateIn(stateFile());
        ASSERT_TRUE(first->createAccount("alice", "pw-a"));
        ASSERT_TRUE(first->createAccount("bob", "pw-b"));
        ASSERT_TRUE(first->sendAs("bob", textTo("alice", "m1")));
        ASSERT_TRUE(first->sendAs("alice", textTo("bob", "m2")));
        runUntilIdle();
    }
    const auto whole = nlohmann::json::parse(*files::read(stateFile()));
    using J = nlohmann::json;
    struct Case {
        const char* name;
        std::function<void(J&)> damage;
        const char* said;
        bool aliceKept;
        std::size_t bobHeld;
        bool bobLogsIn;
    };
    const Case cases[] = {
        {"an account a number", [](J& s) { s["accounts"]["carol"] = 7; }, "accounts.carol is not an object", true, 1, true},
        {"an account a list", [](J& s) { s["accounts"]["carol"] = J::array(); }, "accounts.carol is not an object", true, 1,
         true},
        {"a name that is no account's", [](J& s) { s["accounts"]["../carol"] = J::object(); },
         "accounts.../carol is not an account name", true, 1, true},
        {"a password hash a number", [](J& s) { s["accounts"]["bob"]["passwordHash"] = 7; },
         "accounts.bob.passwordHash is not a password's hash", true, 1, false},
        {"a password hash no hash", [](J& s) { s["accounts"]["bob"]["passwordHash"] = "pw-b"; },
         "accounts.bob.passwordHash is not a password's hash", true, 1, false},
        {"a session hash a list", [](J& s) { s["accounts"]["bob"]["sessionHash"] = J::array(); },
         "accounts.bob.sessionHash is not a session's hash", true, 1, true},
        {"held an object", [](J& s) { s["accounts"]["bob"]["held"] = J::object(); }, "accounts.bob.held is not a list", true,
         0, true},
        {"a held message damaged", [](J& s) { s["accounts"]["bob"]["held"].push_back({{"to", 5}}); },
         "accounts.bob.held.1 is not a message", true, 1, true},
        {"sessions of unknown accounts", [](J& s) { s["sessions"] = {{"t1", 1}, {"t2", "nobody"}}; },
         "a session is not one of a known account", true, 1, true},
        {"accounts a list", [](J& s) { s["accounts"] = J::array(); }, "accounts is not an object", false, 0, false},
        {"accounts misspelt", [](J& s) { s["acounts"] = s["accounts"]; s.erase("accounts"); }, "accounts is missing", false, 0,
         false},
        {"an empty object", [](J& s) { s = J::object(); }, "accounts is missing", false, 0, false},
        {"not an object", [](J& s) { s = J::array({s}); }, "it is not a JSON object", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = home() / "cases" / c.name;
        const auto file = folder / "service.json";
        ASSERT_TRUE(files::createDirectories(folder));
        J state = whole;
        c.damage(state);
        ASSERT_TRUE(files::writeAtomically(file, state.dump()));

        LogCapture log;
        auto service = ImLocalService::create(folder / "files");
        service->keepStateIn(file);
        EXPECT_EQ(files::read(file.string() + ".damaged-1").value_or(""), state.dump());
        EXPECT_TRUE(log.contains(c.said)) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("kept as service.json.damaged-1")) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(service->hasAccount("alice"), c.aliceKept);
        EXPECT_EQ(service->heldMessageCount("alice"), c.aliceKept ? 1u : 0u);
        EXPECT_EQ(service->heldMessageCount("bob"), c.bobHeld);
        EXPECT_FALSE(service->hasAccount("carol"));
        EXPECT_FALSE(service->hasAccount("../carol"));
        // What was read is written back whole, and read whole by the next service.
        auto again = ImLocalService::create(folder / "again");
        log.clear();
        again->keepStateIn(file);
        EXPECT_FALSE(log.contains("damaged")) << ::testing::PrintToString(log.lines());
        EXPECT_FALSE(files::exists(file.string() + ".damaged-2"));
        EXPECT_EQ(again->heldMessageCount("bob"), c.bobHeld);
        EXPECT_EQ(logsIn(*again, loop_, "alice", "pw-a"), c.aliceKept);
        EXPECT_EQ(logsIn(*again, loop_, "bob", "pw-b"), c.bobLogsIn);
    }
}

// A state file that cannot be set aside holds what could not be read: the service runs on what
// it read, and never writes over the file.
TEST_F(ImLocalServiceTest, AKeptStateThatCannotBeSetAsideIsNotWrittenOver) {
    const auto file = home() / (std::string(245, 's') + ".json");
    const std::string damaged = R"({"accounts": {"alice": {"passwordHash": ""}, "bob": 7}})";
    std::ofstream(file) << damaged;
    LogCapture log;
    auto service = ImLocalService::create(home() / "s");
    service->keepStateIn(file);
    EXPECT_TRUE(service->hasAccount("alice"));
    EXPECT_TRUE(service->createAccount("carol", "pw"));
    EXPECT_EQ(files::read(file).value_or(""), damaged);
    EXPECT_TRUE(log.contains("could not be set aside")) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("the IM service's state is not kept: the damaged")) << ::testing::PrintToString(log.lines());
}

// A state that cannot be kept is said once on the console while the reason stays, however many
// saves meet it (a sandbox started on a file it cannot read makes an account for each of its
// members, each a save): an unreadable file, or a full disk; once a save works, the next failure
// is said anew.
TEST_F(ImLocalServiceTest, AStateThatCannotBeKeptIsSaidOnceWhileTheReasonStays) {
    // The file made unreadable by its mode, or the disk made full (every write fails as on one).
    struct Fault {
        std::optional<platform::testing::UnreadableFile> mode;
        std::optional<platform::testing::ResourceLimit> fullDisk;
    };
    struct Case {
        const char* name;
        bool unreadable;   // else a full disk; an unread file is not written over after either
    };
    const Case cases[] = {{"an unreadable file", true}, {"a full disk", false}};
    auto faultFor = [](const Case& c, const std::filesystem::path& file) {
        auto fault = std::make_unique<Fault>();
        if (c.unreadable) fault->mode.emplace(file);
        else fault->fullDisk.emplace(RLIMIT_FSIZE, 0);
        return fault;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = home() / c.name / "service.json";
        ASSERT_TRUE(files::createDirectories(file.parent_path()));
        ASSERT_TRUE(files::writeAtomically(file, R"({"accounts": {}})", files::Access::OwnerOnly));
        LogCapture log;
        auto notKept = [&] {
            std::size_t n = 0;
            for (const auto& line : log.lines()) n += line.find("the IM service's state is not kept") != std::string::npos;
            return n;
        };
        auto service = ImLocalService::create(home() / c.name / "files");
        {
            auto fault = faultFor(c, file);
            service->keepStateIn(file);
            // The sandbox makes its members' accounts with no password: logins are given one.
            for (int i = 1; i < 40; ++i) ASSERT_TRUE(service->createAccount("member" + std::to_string(i), {}));
            ASSERT_TRUE(service->createAccount("member0", "pw"));
            EXPECT_TRUE(logsIn(*service, loop_, "member0", "pw"));
        }
        EXPECT_EQ(notKept(), 1u) << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(service->createAccount("after", {}));
        EXPECT_EQ(notKept(), 1u) << "the same reason";
        if (c.unreadable) continue;
        {
            auto fault = faultFor(c, file);
            ASSERT_TRUE(service->createAccount("again", {}));
        }
        EXPECT_EQ(notKept(), 2u) << "a new spell";
    }
}

// Where the service says so, a log-off ends the password: a copy of it is refused afterwards,
// after a restart too, until the service is given the next; elsewhere passwords stay good.
TEST_F(ImLocalServiceTest, ALogoffEndsThePasswordWhereTheServiceSaysSo) {
    for (bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "passwords end at log-off" : "passwords kept");
        auto service = ImLocalService::create(home() / (ends ? "ends" : "kept"));
        service->keepStateIn(home() / (ends ? "ends" : "kept") / "service.json");
        service->setLogoffEndsPassword(ends);
        ASSERT_TRUE(service->createAccount("alice", "pw-1"));
        std::string token;
        service->login("alice", "pw-1", false, {}, {}, [&](Result<ImLoginGrant> r) { token = r ? r->token : ""; });
        runUntilIdle();
        ASSERT_FALSE(token.empty());
        std::optional<bool> off;
        service->logoff(token, true, [&](Result<void> r) { off = r.has_value(); });
        runUntilIdle();
        ASSERT_EQ(off, true);
        EXPECT_EQ(logsIn(*service, loop_, "alice", "pw-1"), !ends);
        // Nor after a restart of the service on its file.
        auto restarted = ImLocalService::create(home() / "restarted");
        restarted->keepStateIn(home() / (ends ? "ends" : "kept") / "service.json");
        EXPECT_EQ(logsIn(*restarted, loop_, "alice", "pw-1"), !ends);
        // The next login's password logs in.
        ASSERT_TRUE(restarted->createAccount("alice", "pw-2"));
        EXPECT_TRUE(logsIn(*restarted, loop_, "alice", "pw-2"));
    }
}

// A log-off reaches a session the service knows from its file alone (it started again since the
// session's login), and ends the password that session logged in with, not one given since for
// the next login.
TEST_F(ImLocalServiceTest, ALogoffEndsItsSessionsOwnPasswordAndReachesASessionFromBeforeARestart) {
    struct Case {
        const char* name;
        bool restarted;
        bool newPassword;
    };
    const Case cases[] = {
        {"the same service", false, false},
        {"a service started again", true, false},
        {"a password given since", false, true},
        {"started again, and a password given since", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = home() / std::to_string(++n);
        auto start = [&] {
            auto service = ImLocalService::create(folder / "files");
            service->keepStateIn(folder / "service.json");
            service->setLogoffEndsPassword(true);
            return service;
        };
        auto service = start();
        ASSERT_TRUE(service->createAccount("alice", "pw-1"));
        std::string token;
        service->login("alice", "pw-1", false, {}, {}, [&](Result<ImLoginGrant> r) { token = r ? r->token : ""; });
        runUntilIdle();
        ASSERT_FALSE(token.empty());
        if (c.newPassword) {
            ASSERT_TRUE(service->createAccount("alice", "pw-2"));
        }
        if (c.restarted) service = start();

        std::optional<Result<void>> off;
        service->logoff(token, true, [&](Result<void> r) { off = r; });
        runUntilIdle();
        ASSERT_TRUE(off);
        EXPECT_TRUE(*off) << off->error().message;
        EXPECT_FALSE(logsIn(*service, loop_, "alice", "pw-1"));
        EXPECT_EQ(logsIn(*service, loop_, "alice", "pw-2"), c.newPassword);
    }
}

namespace {

// A device's connection that records what reaches it and acknowledges nothing.
struct Connection final : ImServiceListener {
    std::vector<std::string> delivered;   // "id" or "id (offline)"
    std::vector<ImSessionEnd> ended;
    void serviceDidDeliver(std::vector<ImEnvelope> messages, bool offline) override {
        for (const auto& m : messages) delivered.push_back(m.messageId + (offline ? " (offline)" : ""));
    }
    void serviceDidEndSession(ImSessionEnd why) override { ended.push_back(why); }
    void serviceDidDropConnection() override {}
    void serviceCallSignal(const ImCallSignal&) override {}
    void serviceBuddyRequest(const std::string&, const std::string&) override {}
    void serviceGroupLeft(const ImGroup&, int) override {}
};

}  // namespace

// A message stays with the service until the device says it has stored it: a device that took
// it without acknowledging (its disk was full, it was killed) is handed it again at its next
// login, and one it acknowledged is not.
TEST_F(ImLocalServiceTest, AMessageIsHandedOverUntilItsDeviceAcknowledgesIt) {
    auto service = ImLocalService::create(home() / "s");
    ASSERT_TRUE(service->createAccount("alice", "pw"));
    ASSERT_TRUE(service->createAccount("bob", "pw"));
    auto bob = std::make_shared<Connection>();
    std::string token;
    auto login = [&](const std::string& secret, bool isToken) {
        service->login("bob", secret, isToken, {}, bob, [&](Result<ImLoginGrant> g) { token = g ? g->token : ""; });
        runUntilIdle();
    };
    login("pw", false);
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(service->sendAs("alice", textTo("bob", "m1")));
    runUntilIdle();
    EXPECT_EQ(bob->delivered, std::vector<std::string>{"m1"});
    EXPECT_EQ(service->heldMessageCount("bob"), 1u);

    login(token, true);
    EXPECT_EQ(bob->delivered, (std::vector<std::string>{"m1", "m1 (offline)"}));
    service->acknowledge(token, {"m1", "not-one-of-bobs"});
    EXPECT_EQ(service->heldMessageCount("bob"), 0u);
    login(token, true);
    EXPECT_EQ(bob->delivered.size(), 2u);
    EXPECT_TRUE(bob->ended.empty()) << "a connection resuming its own session is not taken over";
}

// Two connections of one session (a copy of a device's data folder started beside it): the
// second takes the session over and the first hears it, as it would a login elsewhere.
TEST_F(ImLocalServiceTest, ASecondConnectionOfASessionTakesItOver) {
    auto service = ImLocalService::create(home() / "s");
    ASSERT_TRUE(service->createAccount("bob", "pw"));
    auto first = std::make_shared<Connection>();
    auto copy = std::make_shared<Connection>();
    std::string token;
    service->login("bob", "pw", false, {}, first, [&](Result<ImLoginGrant> g) { token = g ? g->token : ""; });
    runUntilIdle();
    bool resumed = false;
    service->login("bob", token, true, {}, copy, [&](Result<ImLoginGrant> g) { resumed = bool(g); });
    runUntilIdle();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(first->ended, std::vector<ImSessionEnd>{ImSessionEnd::OtherDevice});
    EXPECT_TRUE(copy->ended.empty());
    ASSERT_TRUE(service->createAccount("alice", "pw"));
    ASSERT_TRUE(service->sendAs("alice", textTo("bob", "m1")));
    runUntilIdle();
    EXPECT_TRUE(first->delivered.empty());
    EXPECT_EQ(copy->delivered, std::vector<std::string>{"m1"});

    // A connection that is gone (its process killed) hears nothing; the next one simply resumes.
    copy.reset();
    auto restarted = std::make_shared<Connection>();
    service->login("bob", token, true, {}, restarted, [&](Result<ImLoginGrant> g) { resumed = bool(g); });
    runUntilIdle();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(first->ended.size(), 1u);
    EXPECT_EQ(restarted->delivered, std::vector<std::string>{"m1 (offline)"});
}

// Requests that waited on their way reach the service together, in no set order: a stopped
// service going on meets every login a device sent meanwhile, its own from before a restart among
// them. A login of the device that holds the session, asked before the login that holds it, takes
// nothing over and the holder hears nothing; a later one of that device, or any of another
// device, takes the session as before, and the one it takes it from hears it.
TEST_F(ImLocalServiceTest, ADevicesEarlierLoginIsNeverTakenForAnotherDevicesLogin) {
    auto service = ImLocalService::create(home() / "s");
    ASSERT_TRUE(service->createAccount("bob", "pw"));
    std::string token;
    auto login = [&](const std::string& secret, bool isToken, ImLoginOrigin origin,
                     const std::shared_ptr<Connection>& connection) {
        std::optional<int> code;
        service->login("bob", secret, isToken, origin, connection, [&](Result<ImLoginGrant> g) {
            code = g ? 0 : g.error().status;
            if (g) token = g->token;
        });
        runUntilIdle();
        return code.value_or(-1);
    };
    auto beforeRestart = std::make_shared<Connection>();
    ASSERT_EQ(login("pw", false, {"phone", 100, "run 1"}, beforeRestart), 0);
    // Started again: its login of the kept session is taken, and the process before hears it.
    auto afterRestart = std::make_shared<Connection>();
    EXPECT_EQ(login(token, true, {"phone", 300, "run 2"}, afterRestart), 0);
    EXPECT_EQ(beforeRestart->ended, std::vector<ImSessionEnd>{ImSessionEnd::OtherDevice});
    // What the process before sent meanwhile comes now: refused, and nobody hears of it.
    EXPECT_EQ(login(token, true, {"phone", 200, "run 1"}, beforeRestart), kImErrorAuthenticationFailed);
    EXPECT_EQ(login("pw", false, {"phone", 250, "run 1"}, std::make_shared<Connection>()), kImErrorAuthenticationFailed);
    EXPECT_EQ(login(token, true, {"phone", 300, "run 2"}, std::make_shared<Connection>()), kImErrorAuthenticationFailed);
    EXPECT_TRUE(afterRestart->ended.empty());
    ASSERT_TRUE(service->createAccount("alice", "pw"));
    ASSERT_TRUE(service->sendAs("alice", textTo("bob", "m1")));
    runUntilIdle();
    EXPECT_EQ(afterRestart->delivered, std::vector<std::string>{"m1"});

    // Another device logs in: the device before is pushed out, whatever the numbers say.
    auto tablet = std::make_shared<Connection>();
    EXPECT_EQ(login("pw", false, {"tablet", 1, "tablet's run"}, tablet), 0);
    EXPECT_EQ(afterRestart->ended, std::vector<ImSessionEnd>{ImSessionEnd::OtherDevice});

    // A run that could not keep its number (a full disk) asks with the one the run before it
    // asked with: taken from another run, refused from the run that holds the session.
    auto runBefore = std::make_shared<Connection>();
    EXPECT_EQ(login("pw", false, {"phone", 500, "run 3"}, runBefore), 0);
    auto nextRun = std::make_shared<Connection>();
    EXPECT_EQ(login("pw", false, {"phone", 500, "run 4"}, nextRun), 0);
    EXPECT_EQ(runBefore->ended, std::vector<ImSessionEnd>{ImSessionEnd::OtherDevice});
    EXPECT_EQ(login("pw", false, {"phone", 500, "run 4"}, std::make_shared<Connection>()), kImErrorAuthenticationFailed);
    EXPECT_TRUE(nextRun->ended.empty());
}

// One sender's texts keep the order its device sent them in: two sends that overtook each other
// on their way (the later reaching the service first) are given times in the order the device
// placed them, the earlier just before the later; a text placed after both comes after them.
TEST_F(ImLocalServiceTest, OneSendersTextsKeepTheOrderItsDeviceSentThemIn) {
    auto service = ImLocalService::create(home() / "s");
    ASSERT_TRUE(service->createAccount("alice", "pw"));
    ASSERT_TRUE(service->createAccount("bob", "pw"));
    std::string token;
    service->login("alice", "pw", false, {}, std::make_shared<Connection>(),
                   [&](Result<ImLoginGrant> g) { token = g ? g->token : ""; });
    runUntilIdle();
    ASSERT_FALSE(token.empty());
    auto send = [&](const std::string& id, std::int64_t placed) {
        auto e = textTo("bob", id);
        e.timestamp = placed;
        std::optional<std::int64_t> taken;
        service->submit(token, e, [&](Result<std::int64_t> r) { taken = r ? *r : -1; });
        runUntilIdle();
        return taken.value_or(-1);
    };
    // Placed by the service's time, as the client places what it sends: the first 28 s ago, the
    // second 18 s after it (they waited at a stopped service).
    const std::int64_t placed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.wallNow().time_since_epoch()).count() - 28'000;
    const auto b4 = send("b4", placed + 18'000);
    advance(0.011);
    const auto b3 = send("b3", placed);
    EXPECT_LT(b3, b4) << "the earlier text comes first";
    advance(1);
    const auto b5 = send("b5", placed + 30'000);
    EXPECT_GT(b5, b4);
    // Routed in those times: bob's device shows them in the order typed.
    const auto routed = service->messagesFor("bob");
    ASSERT_EQ(routed.size(), 3u);
    std::map<std::string, std::int64_t> times;
    for (const auto& m : routed) times[m.messageId] = m.timestamp;
    EXPECT_LT(times["b3"], times["b4"]);
    EXPECT_LT(times["b4"], times["b5"]);
    // A place read on a clock of its own (a phone's, a day behind the service's) says nothing of
    // the order: the service's time alone orders it.
    const auto offClock = send("b6", placed - 86'400'000);
    EXPECT_GT(offClock, b5);
    // Once the window has passed, a text takes the service's time whatever its device says: a
    // text sent again long after keeps no earlier place.
    advance(std::chrono::duration<double>(ImLocalService::kSendersOrderWindow).count() + 1);
    const auto late = send("b2", placed - 1000);
    EXPECT_GT(late, offClock);
}

// The kept state logs nobody in: passwords and session tokens are there only as salted, slow
// hashes, which still let the owners in after a restart. A file of an earlier version, which
// kept both in the clear, is read and written hashed.
TEST_F(ImLocalServiceTest, TheKeptStateHoldsHashesOnlyAndAnEarlierFileIsHashed) {
    const std::string oldToken = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(files::createDirectories(stateFile().parent_path()));
    ASSERT_TRUE(files::writeAtomically(
        stateFile(),
        nlohmann::json{{"accounts", {{"bob", {{"password", "bob-pw-1"}, {"held", nlohmann::json::array()}}}}},
                       {"sessions", {{oldToken, "bob"}}}}
            .dump()));
    auto service = ImLocalService::create(home() / "s");
    service->keepStateIn(stateFile());
    ASSERT_TRUE(service->createAccount("alice", "alice-pw-2"));
    std::string aliceToken;
    auto alice = std::make_shared<Connection>();
    service->login("alice", "alice-pw-2", false, {}, alice, [&](Result<ImLoginGrant> g) { aliceToken = g ? g->token : ""; });
    runUntilIdle();
    ASSERT_FALSE(aliceToken.empty());

    const std::string kept = files::read(stateFile()).value_or("");
    for (const std::string& secret : {std::string("bob-pw-1"), std::string("alice-pw-2"), oldToken, aliceToken})
        EXPECT_EQ(kept.find(secret), std::string::npos) << secret << " in " << kept;

    auto again = ImLocalService::create(home() / "s-again");
    again->keepStateIn(stateFile());
    auto answer = [&](const std::string& who, const std::string& secret, bool isToken) {
        std::optional<int> code;
        again->login(who, secret, isToken, {}, std::make_shared<Connection>(),
                     [&](Result<ImLoginGrant> g) { code = g ? 0 : g.error().status; });
        runUntilIdle();
        return code.value_or(-1);
    };
    EXPECT_EQ(answer("bob", oldToken, true), 0);
    EXPECT_EQ(answer("alice", aliceToken, true), 0);
    EXPECT_EQ(answer("bob", "bob-pw-1", false), 0);
    EXPECT_EQ(answer("alice", "wrong", false), kImErrorAuthenticationFailed);
    EXPECT_EQ(answer("alice", oldToken, true), kImErrorAuthenticationFailed);
}

// What the service took it still knows after it starts again on its file, whether or not the
// receiver has acknowledged it since: a sender that lost the outcome asks and hears that it was
// taken (at the time it gave it), and a message sent again with its id is taken without being
// routed twice, keeping that time.
TEST_F(ImLocalServiceTest, AServiceStartedAgainStillKnowsWhatItTookAndTakesItOnce) {
    ImTestBed bed(home() / "im");
    bed.service().keepStateIn(stateFile());
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    const std::string taken = bed.sendText("phoneA", "bob", "收到了吗")->messageId();
    bed.settle();
    ASSERT_EQ(bed.device("phoneB").events->received.size(), 1u);
    const std::int64_t takenAt = bed.device("phoneB").events->received[0]->timestamp();
    ASSERT_EQ(bed.service().heldMessageCount("bob"), 0u) << "acknowledged by bob's device";
    const std::string token = bed.device("phoneA").chat().sessionToken();

    auto again = ImLocalService::create(home() / "service-again");
    again->keepStateIn(stateFile());
    ASSERT_EQ(again->messagesFor("bob").size(), 1u);
    auto alice = std::make_shared<Connection>();
    bool resumed = false;
    again->login("alice", token, true, {}, alice, [&](Result<ImLoginGrant> g) { resumed = bool(g); });
    runUntilIdle();
    ASSERT_TRUE(resumed);
    std::optional<Result<std::vector<ImTaken>>> found;
    again->findSent(token, {"never-sent", taken}, [&](Result<std::vector<ImTaken>> r) { found = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(found && *found);
    ASSERT_EQ((*found)->size(), 1u);
    EXPECT_EQ((**found)[0].messageId, taken);
    EXPECT_EQ((**found)[0].timestamp, takenAt);

    std::optional<Result<std::int64_t>> sent;
    ImEnvelope resent = textTo("bob", taken);
    advance(60.0);
    again->submit(token, resent, [&](Result<std::int64_t> r) { sent = r; });
    runUntilIdle();
    ASSERT_TRUE(sent && *sent);
    EXPECT_EQ(**sent, takenAt);
    EXPECT_EQ(again->messagesFor("bob").size(), 1u);
    EXPECT_EQ(again->heldMessageCount("bob"), 0u) << "not handed over again";
}

// The service gives what it takes its own time, whatever the sender's phone put on it, and never
// a time earlier than the one before, also when its own clock is set back (and after it starts
// again on its file): the order of the times is the order it took the messages.
TEST_F(ImLocalServiceTest, WhatTheServiceTakesCarriesItsTimeNeverEarlierThanTheOneBefore) {
    using std::chrono::hours;
    using std::chrono::minutes;
    const auto ms = [](SystemTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    struct Case {
        const char* name;
        Duration servicesClock;   // moved before the message is sent
        Duration sendersClock;    // how far the sender's phone is off the service's
        bool afterTheOneBefore;   // the service's clock reads earlier than the last time it gave
    };
    const Case cases[] = {
        {"the clocks agree", {}, {}, false},
        {"the sender's phone a day fast", {}, hours(24), false},
        {"the sender's phone an hour slow", {}, -hours(1), false},
        {"the service's clock set back an hour", -hours(1), minutes(10), true},
        {"and again, a minute on", minutes(1), {}, true},
        {"the service's clock forward two hours", hours(2), {}, false},
    };
    ImTestBed bed(home() / "im");
    bed.service().keepStateIn(stateFile());
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    const std::string token = bed.device("phoneA").chat().sessionToken();
    std::int64_t last = 0;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.setWallNow(clock_.wallNow() + c.servicesClock);
        ImEnvelope e = textTo("bob", "stamped" + std::to_string(++n));
        e.bodies = nlohmann::json::array({ImMessageBody::text(c.name)->toJson(true)}).dump();
        e.timestamp = ms(clock_.wallNow() + c.sendersClock);
        std::optional<Result<std::int64_t>> taken;
        bed.service().submit(token, e, [&](Result<std::int64_t> r) { taken = r; });
        bed.settle();
        ASSERT_TRUE(taken && *taken);
        EXPECT_EQ(**taken, c.afterTheOneBefore ? last + 1 : ms(clock_.wallNow()));
        ASSERT_EQ(bed.device("phoneB").events->received.size(), std::size_t(n));
        EXPECT_EQ(bed.device("phoneB").events->received.back()->timestamp(), **taken) << "the receiver's copy";
        last = **taken;
        advance(1.0);
    }

    // Started again on its file with its clock a day back, it goes on after the times it gave.
    clock_.setWallNow(clock_.wallNow() - hours(24));
    auto again = ImLocalService::create(home() / "service-again");
    again->keepStateIn(stateFile());
    ASSERT_TRUE(again->createAccount("carol", "pw"));
    ImEnvelope e = textTo("bob", "afterRestart");
    ASSERT_TRUE(again->sendAs("carol", e));
    const auto routed = again->messagesFor("bob");
    ASSERT_FALSE(routed.empty());
    EXPECT_EQ(routed.back().timestamp, last + 1);
}
