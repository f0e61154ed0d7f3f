// Writes that meet a full disk. The disk is made "full" with RLIMIT_FSIZE: a write that would
// take a file past the limit fails with EFBIG (SIGXFSZ ignored), as a full disk fails it with
// ENOSPC. Each store reports the failure and keeps what it held before.

#include "core/TSRDatabaseQueue.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRUserElement.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImMessageStore.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// While alive, no file may grow past `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

std::uintmax_t sizeOf(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::file_size(p, ec);
}

bool hasLeftovers(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
    }
    return false;
}

using FullDiskTest = platform::testing::MainLoopTest;

TEST_F(FullDiskTest, TheDefaultsKeepTheirFileAndSayTheyCouldNotSave) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("login_userId", "100200");
    ASSERT_TRUE(defaults.synchronize());
    const auto file = defaults.file();
    const auto before = platform::files::read(file);
    ASSERT_TRUE(before);
    platform::LogCapture log;
    {
        FileSizeLimit full(sizeOf(file) + 1024);
        ASSERT_TRUE(full.ok());
        defaults.setString("avatar", std::string(64 * 1024, 'x'));
        EXPECT_FALSE(defaults.synchronize());
        // The write on the next turn of the loop fails the same way, and says so.
        defaults.setString("login_userId", "100201");
        runUntilIdle();
    }
    EXPECT_EQ(platform::files::read(file).value_or(""), *before);
    EXPECT_TRUE(log.contains("defaults: cannot save"));
    EXPECT_FALSE(hasLeftovers(file.parent_path()));
    // Once there is room again, the next save writes everything.
    EXPECT_TRUE(defaults.synchronize());
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().string("login_userId"), "100201");
}

TEST_F(FullDiskTest, ADatabaseTransactionThatCannotBeWrittenLeavesTheRowsAsTheyWere) {
    auto queue = TSRSqdbConnection::setup();
    TSRUserElement friendRow;
    friendRow.userId = "100002";
    friendRow.userNickName = "果园老王";
    ASSERT_TRUE(queue->inTransaction(
        [&](TSRDatabase& db, bool&) { ASSERT_TRUE(TSRSaroletDao::InDatabase::addFriend(db, "100200", friendRow, "1")); }));
    // Commits go to the write-ahead log; the disk fills up as the log grows.
    const auto log = platform::paths::documents() / "tessaro_db4.sqlite-wal";
    ASSERT_TRUE(std::filesystem::exists(log));
    {
        FileSizeLimit full(std::max<std::uintmax_t>(sizeOf(log), 64 * 1024) + 16 * 1024);
        ASSERT_TRUE(full.ok());
        const bool committed = queue->inTransaction([&](TSRDatabase& db, bool&) {
            for (int i = 0; i < 400; ++i) {
                TSRUserElement e;
                e.userId = std::to_string(200000 + i);
                e.userNickName = std::string(2000, 'n');
                (void)TSRSaroletDao::InDatabase::addFriend(db, "100200", e, "1");
            }
            (void)TSRSaroletDao::InDatabase::changeRelation(db, "100200", "100002", "3");
        });
        EXPECT_FALSE(committed);
    }
    queue->inDatabase([&](TSRDatabase& db) {
        auto row = TSRSaroletDao::InDatabase::getFriend(db, "100200", "100002");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->relationType, "1");
        EXPECT_FALSE(TSRSaroletDao::InDatabase::getFriend(db, "100200", "200000"));
        EXPECT_EQ(db.stringForQuery("PRAGMA integrity_check", {}, "integrity_check"), "ok");
    });
}

TEST_F(FullDiskTest, TheMessageStoreReportsAFailedBatchAndKeepsTheEarlierOnes) {
    const auto file = home() / "im" / "store.sqlite";
    std::filesystem::create_directories(file.parent_path());
    auto opened = platform::im::ImMessageStore::open(file);
    ASSERT_TRUE(opened);
    auto& store = *opened->store;
    auto message = [](const std::string& id, std::size_t bodyBytes) {
        platform::im::ImStoredMessage m;
        m.messageId = id;
        m.chatter = m.sender = "700001";
        m.receiver = "100200";
        m.bodies = R"([{"type":"txt","msg":")" + std::string(bodyBytes, 'm') + R"("}])";
        return m;
    };
    store.insert(message("kept", 10));
    ASSERT_TRUE(store.flush());
    {
        FileSizeLimit full(std::max<std::uintmax_t>(sizeOf(file.string() + "-wal"), 64 * 1024) + 16 * 1024);
        ASSERT_TRUE(full.ok());
        for (int i = 0; i < 50; ++i) store.insert(message("lost-" + std::to_string(i), 4000));
        EXPECT_FALSE(store.flush());
    }
    store.close();
    auto again = platform::im::ImMessageStore::open(file);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->store->check());
    EXPECT_EQ(again->store->messageCount().value_or(-1), 1);
}

}  // namespace
