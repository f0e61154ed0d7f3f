/*
 * Exercises the SQLite layer from two sides. The first tests go through TSRSqdbConnection, which
 * copies a seed database into the documents folder, keeps the open queue and recovers from a file
 * it cannot use. The later ones run on a small scratch file and pin down what a queue and its
 * database promise: when a transaction commits, how parameters bind, how columns read and what a
 * failing statement reports. Database work is done in blocks handed to a queue, and a block must
 * not call the same queue again.
 */
#include "CoreTest.h"

#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/ResourceLimit.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

class DatabaseQueueTest : public CoreTest {
protected:
    // The file that setup() copies the seed to and opens again on later starts; the tests damage,
    // read and compare it by this path.
    std::filesystem::path mainPath() const { return platform::paths::documents() / "tessaro_db4.sqlite"; }

    // A queue on a private file with one small table.
    std::shared_ptr<TSRDatabaseQueue> scratchQueue() {
        // The file lies in the test's fresh home, so the CREATE TABLE cannot meet a table left by
        // an earlier test.
        auto q = TSRDatabaseQueue::databaseQueueWithPath(home() / "scratch.sqlite");
        q->inDatabase([](TSRDatabase& db) {
            ASSERT_TRUE(db.executeStatements("CREATE TABLE t (k TEXT, v TEXT, n INTEGER)"));
        });
        return q;
    }

    // The count starts at -1 and stays there if the query fails, so a failure cannot pass for an
    // empty table.
    static int rowCount(TSRDatabaseQueue& q) {
        int n = -1;
        q.inDatabase([&](TSRDatabase& db) {
            auto rows = db.executeQuery("select count(*) as c from t");
            if (rows && rows->next()) n = rows->intForColumn("c");
        });
        return n;
    }
};

}  // namespace

TEST_F(DatabaseQueueTest, SetupCopiesTheSeedOnceAndKeepsOneQueue) {
    // Capturing starts before the first setup(), since the two lines looked for are written while
    // the seed is being copied.
    platform::LogCapture log;
    auto first = TSRSqdbConnection::setup();
    EXPECT_TRUE(log.contains("sqlite sourcePath: "));
    EXPECT_TRUE(log.contains("copy to: " + mainPath().string() + " succeed"));
    // A second setup() hands back the queue already open, while the chat information has a queue
    // of its own.
    EXPECT_EQ(first, TSRSqdbConnection::setup());
    EXPECT_NE(first, TSRSqdbConnection::userChatInfoDBSetup());

    // The seed's tables are usable at once.
    bool ran = false;
    // The flag is set inside the block and checked outside it, which also shows that the block ran
    // before inTransaction() returned.
    first->inTransaction([&](TSRDatabase& db, bool&) {
        ran = db.executeUpdate("INSERT INTO tsr_friend_list(loginUserId,userId) VALUES (:a,:b)", {{"a", "1"}, {"b", "2"}});
    });
    EXPECT_TRUE(ran);
    TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([&](TSRDatabase& db, bool&) {
        EXPECT_TRUE(db.executeQuery("select * from tsr_user_chatInfo"));
    });
}

TEST_F(DatabaseQueueTest, AnExistingFileIsNeitherCopiedOverNorLoggedAbout) {
    TSRSqdbConnection::setup()->inTransaction([](TSRDatabase& db, bool&) {
        EXPECT_TRUE(db.executeUpdate("INSERT INTO tsr_friend_list(loginUserId,userId) VALUES ('1','2')"));
    });
    // Without the close, setup() would return the queue it keeps, and the path that finds an
    // existing file would not be taken.
    TSRSqdbConnection::close();
    platform::LogCapture log;
    auto q = TSRSqdbConnection::setup();
    EXPECT_FALSE(log.contains("sourcePath"));
    int rows = -1;
    q->inDatabase([&](TSRDatabase& db) { rows = db.intForQuery("select count(*) as c from tsr_friend_list", {}, "c"); });
    EXPECT_EQ(rows, 1) << "the file is the one written before";
}

// The databases follow the rule of every store the person's client keeps. A damaged file (not a
// database, cut short, or without the tables its seed gives) is kept aside, untouched, and made
// afresh from the seed, so that the stores fill it again with what the server sends; one that
// cannot be read is left exactly as it is, and the run works on the seed in memory, so that what
// the server sends still shows. Either is told to the person once, naming the file; the stores'
// statements work either way.
TEST_F(DatabaseQueueTest, ADamagedOrUnreadableDatabaseIsToldOnceAndTheStoresStillWork) {
    // The first three faults change the file's bytes. Unreadable changes just the access to it,
    // which is why it is applied later, around the setup() call alone.
    enum class Fault { NotADatabase, CutShort, Empty, Unreadable };
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"not a database", Fault::NotADatabase},
        {"cut short", Fault::CutShort},
        {"empty", Fault::Empty},
        {"a mode that lets this user not read it", Fault::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A database written before, with a row of its own.
        TSRSqdbConnection::setup()->inTransaction([](TSRDatabase& db, bool&) {
            // 400 names of 100 characters come to at least 40,000 bytes, so the file spans many
            // pages and cutting it in half loses real content. The number also tells the old
            // database (400 rows) from a fresh one (1 row) in the checks below.
            for (int i = 0; i < 400; ++i)
                EXPECT_TRUE(db.executeUpdate("INSERT INTO tsr_friend_list(loginUserId,userId,userNickName) VALUES ('1',:u,:n)",
                                             {{"u", std::to_string(i)}, {"n", std::string(100, 'n')}}));
        });
        TSRSqdbConnection::close();
        if (c.fault == Fault::NotADatabase) {
            // The temporary stream closes at the end of the statement, so the bytes are on file
            // before anything reads them back.
            std::ofstream(mainPath(), std::ios::trunc) << std::string(8192, 'x');
        } else if (c.fault == Fault::CutShort) {
            std::filesystem::resize_file(mainPath(), std::filesystem::file_size(mainPath()) / 2);
        } else if (c.fault == Fault::Empty) {
            // SQLite accepts a file of no bytes as a valid database without tables, so here it is
            // the missing tables that give the damage away.
            std::ofstream(mainPath(), std::ios::trunc);
        }
        // Taken after the damage and before setup(), as the reference for "untouched". The
        // fallback "?" differs from the "" used in the later reads, so two failed reads cannot
        // compare equal.
        const auto before = platform::files::read(mainPath()).value_or("?");
        std::vector<std::string> told;
        // Registered before setup(), so that a notice sent while the database is being opened is
        // counted. It stays in place over the second start, which must add nothing.
        auto observer = platform::NotificationCenter::defaultCenter().addObserver(
            platform::kUnreadFileNotification, [&](const platform::Notification& n) {
                told.push_back(platform::json::text(n.userInfo, "message").value_or(""));
            });
        std::shared_ptr<TSRDatabaseQueue> q;
        int rows = -1;
        bool wrote = false;
        {
            // The optional limits the file in the one case that needs it, and its destructor lifts
            // the limit at the end of the block. The file can then be read for the comparison
            // below and opened normally by the next start.
            std::optional<platform::testing::UnreadableFile> unreadable;
            if (c.fault == Fault::Unreadable) {
                unreadable.emplace(mainPath());
                ASSERT_TRUE(unreadable->ok());
            }
            q = TSRSqdbConnection::setup();
            wrote = q->inTransaction([](TSRDatabase& db, bool&) {
                EXPECT_TRUE(db.executeUpdate("INSERT INTO tsr_friend_list(loginUserId,userId) VALUES ('1','new')"));
            });
            // Counts the row just written and nothing else: a result of 401 would mean that the
            // old rows had been carried over.
            q->inDatabase([&](TSRDatabase& db) { rows = db.intForQuery("select count(*) as c from tsr_friend_list", {}, "c"); });
        }
        // Lets the main loop deliver what is still queued, so that the number of notices is final
        // when it is checked.
        runUntilIdle();
        EXPECT_TRUE(wrote);
        EXPECT_EQ(rows, 1) << "a fresh database, from the seed";
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Documents/tessaro_db4.sqlite"), std::string::npos) << told[0];
        // The suffix is 1 in each case because the documents folder is removed at the end of every
        // round; a second damaged file beside the first would need another name.
        const std::filesystem::path aside = mainPath().string() + ".damaged-1";
        if (c.fault == Fault::Unreadable) {
            // inMemory() is asked before close(). Closing then gives up the database in memory,
            // and the row "new" goes with it.
            EXPECT_TRUE(q->inMemory());
            TSRSqdbConnection::close();
            EXPECT_EQ(platform::files::read(mainPath()).value_or(""), before) << "left as it is";
            EXPECT_FALSE(std::filesystem::exists(aside));
        } else {
            EXPECT_FALSE(q->inMemory());
            TSRSqdbConnection::close();
            EXPECT_EQ(platform::files::read(aside).value_or(""), before) << "kept aside, untouched";
        }
        // The next start opens the file as it now is, and says nothing more.
        q = TSRSqdbConnection::setup();
        q->inDatabase([&](TSRDatabase& db) { rows = db.intForQuery("select count(*) as c from tsr_friend_list", {}, "c"); });
        runUntilIdle();
        // After the unreadable case the original file opens again with its 400 rows, since "new"
        // was written to memory alone. In the other cases the remade file on disk holds "new",
        // which gives 1.
        EXPECT_EQ(rows, c.fault == Fault::Unreadable ? 400 : 1);
        EXPECT_EQ(told.size(), 1u);
        // The queue is closed before its folder is deleted. The next round then calls setup()
        // without a kept queue or a file, and starts from a new copy of the seed.
        TSRSqdbConnection::close();
        std::error_code ec;
        std::filesystem::remove_all(platform::paths::documents(), ec);
    }
}

TEST_F(DatabaseQueueTest, RollbackLeavesTheDatabaseAsItWas) {
    auto q = scratchQueue();
    EXPECT_TRUE(q->inTransaction([](TSRDatabase& db, bool&) {
        EXPECT_TRUE(db.executeUpdate("insert into t (k, v) values (:k, :v)", {{"k", "a"}, {"v", "1"}}));
    }));
    // Setting `rollback` undoes the insert of "b" and the delete of "a" together. The call still
    // returns true, so its result does not tell a caller whether the changes were kept.
    EXPECT_TRUE(q->inTransaction([](TSRDatabase& db, bool& rollback) {
        EXPECT_TRUE(db.executeUpdate("insert into t (k, v) values (:k, :v)", {{"k", "b"}, {"v", "2"}}));
        EXPECT_TRUE(db.executeUpdate("delete from t where k = :k", {{"k", "a"}}));
        rollback = true;
    }));
    EXPECT_EQ(rowCount(*q), 1);
    // The count of 1 would also fit a table in which "b" had replaced "a", so the key of the
    // surviving row is checked as well.
    q->inDatabase([](TSRDatabase& db) {
        auto rows = db.executeQuery("select * from t");
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn("k"), "a");
    });
}

TEST_F(DatabaseQueueTest, AWriteTransactionCommitsOnlyWhatSucceeded) {
    auto q = scratchQueue();
    // Here the block's own return value decides: true commits, false rolls back, and the caller
    // gets the same answer. A block must therefore return the result of the statements it depends
    // on, as there is no separate rollback flag.
    EXPECT_TRUE(q->inWriteTransaction(
        [](TSRDatabase& db) { return db.executeUpdate("insert into t (k) values (:k)", {{"k", "kept"}}); }));
    // A later statement failing takes back what the same write did before it.
    EXPECT_FALSE(q->inWriteTransaction([](TSRDatabase& db) {
        EXPECT_TRUE(db.executeUpdate("insert into t (k) values (:k)", {{"k", "undone"}}));
        return db.executeUpdate("insert into missing_table values (1)");
    }));
    EXPECT_EQ(rowCount(*q), 1);
}

TEST_F(DatabaseQueueTest, SingleValueQueriesReadTheFirstRow) {
    auto q = scratchQueue();
    q->inDatabase([](TSRDatabase& db) {
        ASSERT_TRUE(db.executeStatements("insert into t values ('a', 'first', 3);"
                                         "insert into t values ('a', 'second', 4);"
                                         "insert into t values ('null', NULL, NULL)"));
        // Each query is run with a value for :k. The queries that look for a fixed key add `:k =
        // :k`, which holds for any value but NULL, so the parameter appears in the statement
        // without changing its rows.
        struct Case {
            const char* name;
            const char* sql;
            std::optional<std::string> text;
            int number;
        } cases[] = {
            {"first of two rows", "select v, n from t where k = :k order by n", "first", 3},
            {"no row", "select v, n from t where k = 'none' and :k = :k", std::nullopt, 0},
            {"NULL values", "select v, n from t where k = 'null' and :k = :k", std::nullopt, 0},
            {"a query that fails", "select v, n from missing_table where k = :k", std::nullopt, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // No row, a NULL and a failed query all read as nullopt for text and 0 for a number. A
            // caller who must tell them apart needs executeQuery() instead.
            EXPECT_EQ(db.stringForQuery(c.sql, {{"k", "a"}}, "v"), c.text);
            EXPECT_EQ(db.intForQuery(c.sql, {{"k", "a"}}, "n"), c.number);
        }
    });
}

TEST_F(DatabaseQueueTest, NamedAndPositionalParametersAndColumnReads) {
    auto q = scratchQueue();
    q->inTransaction([](TSRDatabase& db, bool&) {
        // A value that looks like SQL stays a value.
        EXPECT_TRUE(db.executeUpdateWithArguments("insert into t values (?, ?, ?)",
                                                  {"x'); drop table t; --", nullptr, 7}));
        EXPECT_TRUE(db.executeUpdate("insert into t values (:k, :v, :n)", {{"k", "y"}, {"v", "text"}, {"n", "12"}}));
        // An update that matches no row still ran.
        EXPECT_TRUE(db.executeUpdate("update t set v = :v where k = :k", {{"k", "none"}, {"v", "z"}}));
        // executeUpdate() says whether the statement ran, not whether it changed anything;
        // changes() gives the number of rows, here 0.
        EXPECT_EQ(db.changes(), 0);
    });
    q->inDatabase([](TSRDatabase& db) {
        // Finding the row by the same odd text shows that it was stored character for character
        // and that the table is still there.
        auto rows = db.executeQueryWithArguments("select * from t where k = ?", {"x'); drop table t; --"});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn("v"), std::nullopt);
        EXPECT_TRUE(rows->columnIsNull("v"));
        EXPECT_EQ(rows->intForColumn("N"), 7);   // names match regardless of case
        // A NULL reads as 0 through the integer getter, so columnIsNull() is what separates it
        // from a stored 0.
        EXPECT_EQ(rows->intForColumn("v"), 0);
        EXPECT_EQ(rows->stringForColumn("no such column"), std::nullopt);
        EXPECT_FALSE(rows->next());
        // The n of this row was bound as the text "12". The column is declared INTEGER, so SQLite
        // turns it into a number on storing. The extra name in the arguments does no harm, whereas
        // a missing one makes the statement fail.
        rows = db.executeQuery("select * from t where k = :k", {{"k", "y"}, {"unused", "ignored"}});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->longLongIntForColumn("n"), 12);
        EXPECT_EQ(rows->stringForColumn("v"), "text");
    });
}

TEST_F(DatabaseQueueTest, StatementsThatCannotRunReportFailure) {
    auto q = scratchQueue();
    q->inDatabase([](TSRDatabase& db) {
        EXPECT_FALSE(db.executeQuery("select * from missing_table"));
        // hadError() speaks of the latest statement: it is true right after the failed query and
        // false again once an insert succeeds, so it has to be asked before the next statement
        // runs.
        EXPECT_TRUE(db.hadError());
        EXPECT_FALSE(db.executeUpdate("insert into t (k) values (:k)", {}));        // no value for :k
        EXPECT_FALSE(db.executeUpdateWithArguments("insert into t (k) values (?)", {}));
        EXPECT_FALSE(db.executeUpdate("insert into missing_table values (1)"));
        // The connection is still usable afterwards.
        EXPECT_TRUE(db.executeUpdate("insert into t (k) values (:k)", {{"k", "ok"}}));
        EXPECT_FALSE(db.hadError());
    });
}

TEST_F(DatabaseQueueTest, NestedQueriesOnOneStatementTextBothRead) {
    auto q = scratchQueue();
    q->inDatabase([](TSRDatabase& db) {
        db.executeUpdate("insert into t (k) values ('a')");
        db.executeUpdate("insert into t (k) values ('b')");
        // Both result sets are open at once on the same SQL text. If they shared one prepared
        // statement, the two steps of the inner one would move the outer one too; instead the
        // inner stands on "b" while the outer still stands on "a".
        auto outer = db.executeQuery("select k from t order by k");
        ASSERT_TRUE(outer && outer->next());
        auto inner = db.executeQuery("select k from t order by k");
        ASSERT_TRUE(inner && inner->next() && inner->next());
        EXPECT_EQ(inner->stringForColumn("k"), "b");
        EXPECT_EQ(outer->stringForColumn("k"), "a");
    });
}

TEST_F(DatabaseQueueTest, ReenteringTheQueueEndsTheProcess) {
    // In this style GoogleTest starts the test program anew for the death check instead of just
    // forking it, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto q = scratchQueue();
    // The inner call would have to wait for the block it is called from, so the queue stops the
    // process with a failed check rather than hang. The death happens in the child process, and
    // the test run goes on.
    EXPECT_DEATH(q->inTransaction([&](TSRDatabase&, bool&) { q->inDatabase([](TSRDatabase&) {}); }), "CHECK failed");
}
