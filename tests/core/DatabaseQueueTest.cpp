#include "CoreTest.h"

#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <filesystem>
#include <fstream>

namespace {

class DatabaseQueueTest : public CoreTest {
protected:
    std::filesystem::path mainPath() const { return platform::paths::documents() / "tessaro_db4.sqlite"; }

    // A queue on a private file with one small table.
    std::shared_ptr<TSRDatabaseQueue> scratchQueue() {
        auto q = TSRDatabaseQueue::databaseQueueWithPath(home() / "scratch.sqlite");
        q->inDatabase([](TSRDatabase& db) {
            ASSERT_TRUE(db.executeStatements("CREATE TABLE t (k TEXT, v TEXT, n INTEGER)"));
        });
        return q;
    }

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
    platform::LogCapture log;
    auto first = TSRSqdbConnection::setup();
    EXPECT_TRUE(log.contains("sqlite sourcePath: "));
    EXPECT_TRUE(log.contains("copy to: " + mainPath().string() + " succeed"));
    EXPECT_EQ(first, TSRSqdbConnection::setup());
    EXPECT_NE(first, TSRSqdbConnection::userChatInfoDBSetup());

    // The seed's tables are usable at once.
    bool ran = false;
    first->inTransaction([&](TSRDatabase& db, bool&) {
        ran = db.executeUpdate("INSERT INTO tsr_friend_list(loginUserId,userId) VALUES (:a,:b)", {{"a", "1"}, {"b", "2"}});
    });
    EXPECT_TRUE(ran);
    TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([&](TSRDatabase& db, bool&) {
        EXPECT_TRUE(db.executeQuery("select * from tsr_user_chatInfo"));
    });
}

TEST_F(DatabaseQueueTest, AnExistingFileIsNeitherCopiedOverNorLoggedAbout) {
    std::filesystem::create_directories(platform::paths::documents());
    { std::ofstream(mainPath()) << ""; }
    platform::LogCapture log;
    auto q = TSRSqdbConnection::setup();
    EXPECT_FALSE(log.contains("sourcePath"));
    // An empty file is an empty database: the store's statements fail, nothing ends.
    q->inTransaction([](TSRDatabase& db, bool&) { EXPECT_FALSE(db.executeQuery("select * from tsr_user_baseInfo")); });
}

TEST_F(DatabaseQueueTest, ADamagedFileFailsStatementsWithoutEndingTheProcess) {
    std::filesystem::create_directories(platform::paths::documents());
    { std::ofstream(mainPath()) << std::string(4096, 'x'); }
    auto q = TSRSqdbConnection::setup();
    bool ran = false;
    EXPECT_FALSE(q->inTransaction([&](TSRDatabase&, bool&) { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(DatabaseQueueTest, RollbackLeavesTheDatabaseAsItWas) {
    auto q = scratchQueue();
    EXPECT_TRUE(q->inTransaction([](TSRDatabase& db, bool&) {
        EXPECT_TRUE(db.executeUpdate("insert into t (k, v) values (:k, :v)", {{"k", "a"}, {"v", "1"}}));
    }));
    EXPECT_TRUE(q->inTransaction([](TSRDatabase& db, bool& rollback) {
        EXPECT_TRUE(db.executeUpdate("insert into t (k, v) values (:k, :v)", {{"k", "b"}, {"v", "2"}}));
        EXPECT_TRUE(db.executeUpdate("delete from t where k = :k", {{"k", "a"}}));
        rollback = true;
    }));
    EXPECT_EQ(rowCount(*q), 1);
    q->inDatabase([](TSRDatabase& db) {
        auto rows = db.executeQuery("select * from t");
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn("k"), "a");
    });
}

TEST_F(DatabaseQueueTest, AWriteTransactionCommitsOnlyWhatSucceeded) {
    auto q = scratchQueue();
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
        EXPECT_EQ(db.changes(), 0);
    });
    q->inDatabase([](TSRDatabase& db) {
        auto rows = db.executeQueryWithArguments("select * from t where k = ?", {"x'); drop table t; --"});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn("v"), std::nullopt);
        EXPECT_TRUE(rows->columnIsNull("v"));
        EXPECT_EQ(rows->intForColumn("N"), 7);   // names match regardless of case
        EXPECT_EQ(rows->intForColumn("v"), 0);
        EXPECT_EQ(rows->stringForColumn("no such column"), std::nullopt);
        EXPECT_FALSE(rows->next());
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
        auto outer = db.executeQuery("select k from t order by k");
        ASSERT_TRUE(outer && outer->next());
        auto inner = db.executeQuery("select k from t order by k");
        ASSERT_TRUE(inner && inner->next() && inner->next());
        EXPECT_EQ(inner->stringForColumn("k"), "b");
        EXPECT_EQ(outer->stringForColumn("k"), "a");
    });
}

TEST_F(DatabaseQueueTest, ReenteringTheQueueEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto q = scratchQueue();
    EXPECT_DEATH(q->inTransaction([&](TSRDatabase&, bool&) { q->inDatabase([](TSRDatabase&) {}); }), "CHECK failed");
}
