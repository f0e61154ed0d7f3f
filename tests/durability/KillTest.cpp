// A process killed while it writes, at many random points, and started again: each store holds
// either what it held before a write or after it, never a part of a write.
//
// The writer is a child forked from this test; it arms a timer that sends it SIGKILL after a
// random delay and then writes generation after generation (1, 2, 3...) until it dies. Each
// generation is one write the store promises is whole. The test then opens the store as a new
// run would and checks that everything in it belongs to one generation.

#include "core/TSRDatabaseQueue.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRUserElement.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ImMessageStore.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKillPointsPerStore = 50;
constexpr const char* kLogin = "100200";
constexpr int kFriends = 8;
constexpr int kMessagesPerGeneration = 5;
constexpr std::size_t kDownloadBytes = 256 * 1024;

// When a kill point's timer starts: as the writer starts, so that the kill may come before or
// during the very first write (a store that was never written is a legal outcome), or once the
// first generation is written whole, so that there is always a written store to check, however
// slow the machine.
enum class KillFrom { FirstWrite, SecondWrite };

// Runs `write(generation)` for generations 1, 2, ... in a child that is killed `delay` after the
// timer starts; true when the child died of that kill.
bool killWhileWriting(std::chrono::microseconds delay, KillFrom from, const std::function<void()>& prepare,
                      const std::function<void(int generation)>& write) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prepare();
        int generation = 1;
        if (from == KillFrom::SecondWrite) write(generation++);
        timer_t timer;
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGKILL;
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) ::_exit(2);
        itimerspec when{};
        when.it_value.tv_sec = delay.count() / 1'000'000;
        when.it_value.tv_nsec = long(delay.count() % 1'000'000) * 1000 + 1;
        if (::timer_settime(timer, 0, &when, nullptr) != 0) ::_exit(2);
        for (; generation < 1'000'000; ++generation) write(generation);
        ::_exit(3);   // never killed
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class KillTest : public platform::testing::MainLoopTest {
protected:
    // Each store gets `kKillPointsPerStore` kills at delays from 0 to `longest`, half of them
    // timed from the first write and half from the second; `check(written)` reads the store after
    // each as a new run would, `written` telling that a generation was written whole before the
    // kill could come.
    void killRepeatedly(std::chrono::microseconds longest, const std::function<void()>& prepare,
                        const std::function<void(int)>& write, const std::function<void(bool written)>& check) {
        std::mt19937 random(20261214);
        std::uniform_int_distribution<long> pickDelay(0, longest.count());
        for (int point = 0; point < kKillPointsPerStore; ++point) {
            const std::chrono::microseconds delay(pickDelay(random));
            const KillFrom from = point % 2 == 0 ? KillFrom::FirstWrite : KillFrom::SecondWrite;
            SCOPED_TRACE("kill point " + std::to_string(point) + ", " + std::to_string(delay.count()) + " µs after the " +
                         (from == KillFrom::FirstWrite ? "first" : "second") + " write began");
            ASSERT_TRUE(killWhileWriting(delay, from, prepare, write));
            check(from == KillFrom::SecondWrite);
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(KillTest, TheDefaultsFileHoldsOneWholeGeneration) {
    const auto file = platform::UserDefaults::standard().file();
    platform::UserDefaults::resetStandard();
    killRepeatedly(
        std::chrono::microseconds(20'000), [] {},
        [&](int g) {
            platform::UserDefaults defaults(file);
            for (const char* key : {"login_userId", "login_vexmo_pwd", "recent_login_userId"}) defaults.set(key, g);
            // A value that makes the file long enough to be caught half written.
            defaults.set("padding", std::string(64 * 1024, char('a' + g % 26)));
            if (!defaults.synchronize()) ::_exit(4);
        },
        [&](bool written) {
            // Every point starts from no store, so that each may be killed in the save that makes it.
            const auto folder = file.parent_path();
            const auto cleanUp = [&] { std::filesystem::remove_all(folder); };
            if (!std::filesystem::exists(file)) {
                // Never written: the kill came before the first save had made the file.
                EXPECT_FALSE(written);
                return cleanUp();
            }
            platform::UserDefaults defaults(file);
            const long long g = defaults.integer("login_userId");
            EXPECT_GT(g, 0);
            EXPECT_EQ(defaults.integer("login_vexmo_pwd"), g);
            EXPECT_EQ(defaults.integer("recent_login_userId"), g);
            EXPECT_EQ(defaults.string("padding"), std::string(64 * 1024, char('a' + g % 26)));
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
            }
            cleanUp();
        });
}

TEST_F(KillTest, AFriendListWrittenInOneTransactionIsWholeInTheDatabase) {
    auto relationOf = [](TSRDatabase& db, int i) {
        auto row = TSRSaroletDao::InDatabase::getFriend(db, kLogin, std::to_string(100 + i));
        return row ? row->relationType.value_or("?") : std::string("missing");
    };
    ASSERT_TRUE(TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        for (int i = 0; i < kFriends; ++i) {
            TSRUserElement e;
            e.userId = std::to_string(100 + i);
            e.userNickName = "朋友" + std::to_string(i);
            ASSERT_TRUE(TSRSaroletDao::InDatabase::addFriend(db, kLogin, e, "0"));
        }
    }));
    // Connections are not carried across fork: the child opens its own.
    TSRSqdbConnection::close();
    killRepeatedly(
        std::chrono::microseconds(30'000), [] {},
        [&](int g) {
            const bool ran = TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
                for (int i = 0; i < kFriends; ++i) {
                    if (!TSRSaroletDao::InDatabase::changeRelation(db, kLogin, std::to_string(100 + i), std::to_string(g))) {
                        ::_exit(4);
                    }
                }
            });
            if (!ran) ::_exit(4);
        },
        [&](bool written) {
            std::set<std::string> generations;
            TSRSqdbConnection::setup()->inDatabase([&](TSRDatabase& db) {
                for (int i = 0; i < kFriends; ++i) generations.insert(relationOf(db, i));
                EXPECT_EQ(db.stringForQuery("PRAGMA integrity_check", {}, "integrity_check"), "ok");
            });
            TSRSqdbConnection::close();
            EXPECT_EQ(generations.size(), 1u) << *generations.begin() << " .. " << *generations.rbegin();
            // The list starts at relation "0"; every generation written is 1 or more.
            if (written) {
                EXPECT_EQ(generations.count("0"), 0u) << "the generation written before the kill is missing";
            }
        });
}

TEST_F(KillTest, TheMessageStoreKeepsWholeBatches) {
    const auto file = home() / "im" / "store.sqlite";
    std::filesystem::create_directories(file.parent_path());
    killRepeatedly(
        std::chrono::microseconds(30'000), [] {},
        [&](int g) {
            static std::shared_ptr<platform::im::ImMessageStore> store;
            if (!store) {
                auto opened = platform::im::ImMessageStore::open(file);
                if (!opened) ::_exit(4);
                store = opened->store;
            }
            for (int i = 0; i < kMessagesPerGeneration; ++i) {
                platform::im::ImStoredMessage m;
                m.messageId = std::to_string(::getpid()) + "-" + std::to_string(g) + "-" + std::to_string(i);
                m.chatter = "700001";
                m.sender = "700001";
                m.receiver = kLogin;
                m.timestamp = g;
                m.bodies = R"([{"type":"txt","msg":"第)" + std::to_string(g) + R"(批"}])";
                store->insert(std::move(m));
            }
            if (!store->flush()) ::_exit(4);
        },
        [&](bool written) {
            auto opened = platform::im::ImMessageStore::open(file);
            ASSERT_TRUE(opened);
            EXPECT_TRUE(opened->setAside.empty());
            EXPECT_TRUE(opened->store->check());
            auto count = opened->store->messageCount();
            ASSERT_TRUE(count);
            EXPECT_EQ(*count % kMessagesPerGeneration, 0);
            if (written) {
                EXPECT_GT(*count, 0);
            }
            opened->store->close();
        });
}

TEST_F(KillTest, ADownloadReplacesItsFileWholeOrNotAtAll) {
    const auto destination = home() / "Library" / "Caches" / "voice.amr";
    std::filesystem::create_directories(destination.parent_path());
    // Made in the child, whose threads they are; this process never starts a transfer.
    std::unique_ptr<platform::testing::FixtureServer> server;
    std::shared_ptr<platform::net::HttpClient> http;
    killRepeatedly(
        std::chrono::microseconds(40'000),
        [&] {
            server = std::make_unique<platform::testing::FixtureServer>();
            if (!server->start()) ::_exit(4);
            http = platform::net::HttpClient::create(server->url("/"));
        },
        [&](int g) {
            server->setReply("/voice.amr", platform::testing::FixtureReply::text(
                                               std::string(kDownloadBytes, char('a' + g % 26)), "audio/amr"));
            bool done = false;
            http->download("voice.amr", destination, [&](const std::filesystem::path&) { done = true; },
                           [](const platform::Error&) { ::_exit(4); });
            if (!loop_.runUntil([&] { return done; }, platform::testing::kWaitLimit)) ::_exit(4);
        },
        [&](bool written) {
            if (!std::filesystem::exists(destination)) {
                EXPECT_FALSE(written);
                return;
            }
            auto bytes = platform::files::read(destination);
            ASSERT_TRUE(bytes);
            ASSERT_EQ(bytes->size(), kDownloadBytes);
            EXPECT_EQ(bytes->find_first_not_of(bytes->front()), std::string::npos);
        });
}

}  // namespace
