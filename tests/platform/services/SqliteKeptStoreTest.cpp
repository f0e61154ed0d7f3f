/*
 * Runs sqlite::keptStore against real files in every state the tests can put them in and checks
 * four things together: the verdict, what is on disk afterwards, the log lines, and the messages
 * posted to the person. The first test is a table of cases, each with a function that prepares the
 * file and the outcome expected for it. The second makes a good store unreadable twice over and
 * counts how often that is told. In both, the bytes are recorded before keptStore is called, so
 * that any change to a file it should leave alone shows up.
 */
#include "platform/services/SqliteKeptStore.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Found = KeptFile::Found;

// A store of two rows, its last commits still in its write-ahead log.
void makeStore(const fs::path& file) {
    sqlite3* db = nullptr;
    // A failing ASSERT returns from this helper only; the test that called it carries on with
    // whatever file is there.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string rows = "PRAGMA journal_mode=WAL; CREATE TABLE t(v TEXT);";
    // Two hundred rows of 200 characters spread the table over many pages, so a file cut to half
    // its size is bound to lack some of them. The letter cycles through a to z: row 27 is made of
    // 'b' again, like row 1.
    for (int i = 0; i < 200; ++i) rows += "INSERT INTO t VALUES('" + std::string(200, char('a' + i % 26)) + "');";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The checkpoint folds the 200 rows into the file and empties the log. The insert after it is
    // then found in the -wal file alone, so a store parted from its log would lose that row.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO t VALUES('last');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed without folding the log into the file, as a process that ends leaves it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

class SqliteKeptStoreTest : public platform::testing::MainLoopTest {};

}  // namespace

// Every store on SQLite follows the rule of the files a program keeps: a store read whole is
// opened; a damaged one is set aside, numbered, its write-ahead log with it, and said, for its
// owner to make afresh; one that cannot be read is left exactly as it is and said once a spell.
// The person hears of their own store once, in words naming it.
TEST_F(SqliteKeptStoreTest, AStoreIsReadWholeOrSetAsideOrLeftAsItIsAndToldOnce) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;   // null: no file
        // What the caller requires of the store. The same contents can pass with Anything and
        // count as damaged with Tables, as the two "empty" cases show.
        sqlite::Holds holds;
        Found found;
        const char* said;   // in the log line
    };
    const Case cases[] = {
        {"no file", nullptr, sqlite::Holds::Tables, Found::Nothing, nullptr},
        {"whole", makeStore, sqlite::Holds::Tables, Found::Whole, nullptr},
        {"cut short", [](const fs::path& f) {
             makeStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         }, sqlite::Holds::Tables, Found::Damaged, "is damaged ("},
        {"not a database", [](const fs::path& f) { ASSERT_TRUE(files::writeAtomically(f, std::string(8192, 'x'))); },
         sqlite::Holds::Anything, Found::Damaged, "is damaged (file is not a database)"},
        {"empty, where tables are wanted", [](const fs::path& f) { ASSERT_TRUE(files::writeAtomically(f, "")); },
         sqlite::Holds::Tables, Found::Damaged, "is damaged (it holds no table)"},
        {"empty, a new store", [](const fs::path& f) { ASSERT_TRUE(files::writeAtomically(f, "")); },
         sqlite::Holds::Anything, Found::Whole, nullptr},
        {"a folder", [](const fs::path& f) { ASSERT_TRUE(files::createDirectories(f)); }, sqlite::Holds::Anything,
         Found::Damaged, "is damaged (a folder stands in its place)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so a store set aside is numbered 1 every time and no
        // case meets the files of another.
        const fs::path file = home() / c.name / "Documents" / "store.sqlite";
        ASSERT_TRUE(files::createDirectories(file.parent_path()));
        if (c.make) c.make(file);
        // Noted before the call, since a damaged store is expected to take its log along. Only the
        // two cases built with makeStore have one: "whole", where it stays, and "cut short", where
        // it must end up as store.sqlite.damaged-1-wal.
        const bool hadLog = files::exists(file.string() + "-wal");
        const std::string before = files::read(file).value_or("");
        std::vector<std::string> told;
        auto observer = NotificationCenter::defaultCenter().addObserver(
            kUnreadFileNotification,
            [&](const Notification& n) { told.push_back(json::text(n.userInfo, "message").value_or("")); });
        LogCapture log;
        const auto kept = sqlite::keptStore(file, "db", KeptFile::Audience::Person, "made afresh", c.holds);
        runUntilIdle();
        EXPECT_EQ(kept.found, c.found);
        if (c.found == Found::Damaged) {
            const fs::path aside = file.string() + ".damaged-1";
            EXPECT_EQ(kept.setAside, aside);
            EXPECT_FALSE(files::exists(file));
            EXPECT_TRUE(files::exists(aside));
            // A folder has no bytes to compare; that it was moved is already settled by the two
            // checks above.
            if (c.make != nullptr && !fs::is_directory(aside)) {
                EXPECT_EQ(files::read(aside).value_or(""), before);
            }
            EXPECT_EQ(files::exists(aside.string() + "-wal"), hadLog) << "its log goes with it";
            EXPECT_FALSE(files::exists(file.string() + "-wal"));
            ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
            // Every Damaged case has to supply said: it is null in the others, and find() must not
            // be given a null pointer.
            EXPECT_NE(log.lines()[0].find(c.said), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find("kept as store.sqlite.damaged-1; made afresh"), std::string::npos) << log.lines()[0];
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("Documents/store.sqlite 已损坏"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("store.sqlite.damaged-1"), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(kept.setAside.empty());
            EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(told.empty());
            if (c.make) {
                EXPECT_EQ(files::read(file).value_or(""), before) << "a look writes nothing";
            }
        }
    }
}

TEST_F(SqliteKeptStoreTest, AStoreThatCannotBeReadIsLeftAsItIsAndToldOnceASpell) {
    const fs::path file = home() / "Library" / "im" / "alice" / "im.sqlite";
    ASSERT_TRUE(files::createDirectories(file.parent_path()));
    makeStore(file);
    const std::string before = files::read(file).value_or("");
    const std::string logBefore = files::read(file.string() + "-wal").value_or("");
    std::vector<std::string> told;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kUnreadFileNotification,
        [&](const Notification& n) { told.push_back(json::text(n.userInfo, "message").value_or("")); });
    LogCapture log;
    // Two spells of three looks each. The six looks must give two messages and two log lines in
    // all, because the successful look at the foot of the loop ends the spell and lets the next
    // failure be told again.
    for (int spell = 1; spell <= 2; ++spell) {
        {
            // The inner block limits how long the file is unreadable. The checks after it read the
            // file again to compare its bytes, so this object has to be gone by then.
            platform::testing::UnreadableFile unreadable(file);
            ASSERT_TRUE(unreadable.ok());
            for (int i = 0; i < 3; ++i) {
                const auto kept = sqlite::keptStore(file, "im", KeptFile::Audience::Person, "made afresh");
                EXPECT_EQ(kept.found, Found::Unread);
                EXPECT_TRUE(kept.setAside.empty());
            }
        }
        runUntilIdle();
        EXPECT_EQ(files::read(file).value_or(""), before) << "left as it is";
        // The log must be untouched as well, since it holds the store's last row.
        EXPECT_EQ(files::read(file.string() + "-wal").value_or(""), logBefore);
        EXPECT_FALSE(files::exists(file.string() + ".damaged-1"));
        ASSERT_EQ(told.size(), std::size_t(spell)) << "once a spell";
        EXPECT_NE(told.back().find("无法读取 Library/im/alice/im.sqlite（没有读取它的权限）"), std::string::npos)
            << told.back();
        EXPECT_EQ(log.lines().size(), std::size_t(spell)) << ::testing::PrintToString(log.lines());
        // Readable again: whole, and the spell ends.
        EXPECT_EQ(sqlite::keptStore(file, "im", KeptFile::Audience::Person, "made afresh").found, Found::Whole);
    }
}
