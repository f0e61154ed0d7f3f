/*
 * Checks the message store directly, with a random run against a plain in-memory list, and through
 * simulated phones and a service whose stores are damaged on disk. The direct tests depend on
 * inserts being queued until the main loop runs or the store is closed. The damage tests share one
 * order: send messages and settle so they reach alice, restart her phone so the file is closed,
 * alter the file, then log in again. What is then checked is which messages load, which error is
 * reported and what the service still holds.
 */
#include "platform/services/ImAccount.h"
#include "platform/services/ImError.h"
#include "platform/services/ImMessageStore.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;
using platform::testing::textOf;

namespace {

class ImMessageStoreTest : public platform::testing::MainLoopTest {};

// Reads the bytes unchanged, in binary mode, so that contents can be compared with ==. A file that
// cannot be opened gives an empty string rather than an error.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seeded random inserts, removals, read marks and pages against a plain list, the store
// reopened every 150 operations.
TEST_F(ImMessageStoreTest, PagesAgreeWithAModelAcrossReopening) {
    // A new seed for every run widens what is covered; the trace prints it with a failure, so the
    // same run can be repeated by putting that number here.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto file = home() / "model" / "im.sqlite";
    auto opened = ImMessageStore::open(file);
    ASSERT_TRUE(opened);
    auto store = opened->store;

    struct Row {
        std::int64_t seq;
        std::string id, chatter, sender;
        std::int64_t ts;
        bool read;
    };
    // Kept in insertion order. Removals and changed times leave the other rows where they are, so
    // position in the list can settle the order of messages with equal times.
    std::vector<Row> model;
    const char* chatters[] = {"bob", "carol", "g1"};
    std::int64_t nextSeq = 1;
    int nextId = 0;

    // Of ten kinds, 0 to 4 insert, 5 removes, 6 marks read, 7 changes a time and 8 or 9 compare.
    // An empty model forces an insert, which keeps the rng() % model.size() below from dividing by
    // zero.
    for (int op = 0; op < 1500; ++op) {
        int kind = rng() % 10;
        if (kind < 5 || model.empty()) {
            ImStoredMessage m;
            m.messageId = "m" + std::to_string(nextId++);
            m.chatter = chatters[rng() % 3];
            // About half the messages are sent by "me". These must not count as unread, and
            // marking a chat read leaves them alone in the model.
            m.sender = rng() % 2 ? "me" : m.chatter;
            m.receiver = "x";
            m.timestamp = 1000 + rng() % 200;   // many equal times
            m.bodies = "[]";
            store->insert(m);
            model.push_back({nextSeq++, m.messageId, m.chatter, m.sender, m.timestamp, false});
        } else if (kind < 6) {
            auto i = rng() % model.size();
            store->removeMessage(model[i].id);
            model.erase(model.begin() + long(i));
        } else if (kind < 7) {
            const char* c = chatters[rng() % 3];
            store->updateReadAll(c, "me", true);
            for (auto& r : model)
                if (r.chatter == c && r.sender != "me") r.read = true;
        } else if (kind < 8) {
            // The service's time for a message sent, which it takes in place of the device's.
            auto& r = model[rng() % model.size()];
            r.ts = 1000 + rng() % 200;
            store->updateTimestamp(r.id, r.ts);
        } else {
            const char* c = chatters[rng() % 3];
            // The count runs from 0 to 11, so empty pages are asked for too. The bound runs from
            // 1000 to 1219 while times stop at 1199, so some pages reach past the newest message.
            int count = int(rng() % 12);
            std::int64_t before = 1000 + rng() % 220;
            std::vector<Row> expect;
            for (auto& r : model)
                if (r.chatter == c && r.ts <= before) expect.push_back(r);
            // The sort has to be stable: messages with the same time must come back in the order
            // they were inserted, even after updateTimestamp has moved one of them among the
            // others.
            std::stable_sort(expect.begin(), expect.end(), [](auto& x, auto& y) { return x.ts < y.ts; });
            // A page is the newest `count` messages, oldest first. With 5 matches and a count of
            // 3, the first 2 are dropped; with a count of 0 nothing is left.
            if (int(expect.size()) > count) expect.erase(expect.begin(), expect.end() - count);
            // The main loop is not run anywhere in this test, so the page has to reflect inserts,
            // removals and changes that were made in this same turn.
            auto got = store->page(c, count, before);
            ASSERT_TRUE(got) << got.error().message;
            ASSERT_EQ(got->size(), expect.size()) << "op " << op;
            for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ((*got)[i].messageId, expect[i].id) << "op " << op;

            auto unread = store->unreadCounts("me");
            ASSERT_TRUE(unread);
            int expectUnread = 0;
            for (auto& r : model) expectUnread += r.chatter == c && r.sender != "me" && !r.read;
            // A chatter with nothing unread may be missing from the map, which counts as 0.
            EXPECT_EQ(unread->count(c) ? unread->at(c) : 0, expectUnread);
        }
        // Reopens after operations 149, 299 and so on up to 1499. The model carries on unchanged,
        // so later comparisons show that close() put the pending writes into the file without a
        // turn of the main loop.
        if (op % 150 == 149) {
            store->close();
            store.reset();
            auto again = ImMessageStore::open(file);
            ASSERT_TRUE(again);
            // A store that was closed in the ordinary way must not be taken for a damaged one and
            // set aside.
            ASSERT_TRUE(again->setAside.empty());
            store = again->store;
        }
    }
}

TEST_F(ImMessageStoreTest, WritesAreBatchedIntoOneTurn) {
    auto opened = ImMessageStore::open(home() / "b" / "im.sqlite");
    ASSERT_TRUE(opened);
    auto store = opened->store;
    for (int i = 0; i < 100; ++i) {
        ImStoredMessage m;
        m.messageId = "id" + std::to_string(i);
        m.chatter = "bob";
        m.bodies = "[]";
        store->insert(m);
    }
    // All the inserts are still waiting because no turn has run since the first. The count of rows
    // is read only after the queue has drained.
    EXPECT_EQ(store->queuedWrites(), 100u);
    runUntilIdle();
    EXPECT_EQ(store->queuedWrites(), 0u);
    auto n = store->messageCount();
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 100);
}

// Leaves alice with three stored messages, m0 to m2, and her phone restarted but not logged in, so
// that a test can alter the closed store file before logging in itself.
class ImDamagedStoreTest : public platform::testing::MainLoopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bed_.login("phoneA", "alice"));
        ASSERT_TRUE(bed_.login("phoneB", "bob"));
        for (int i = 0; i < 3; ++i) bed_.sendText("phoneB", "alice", "m" + std::to_string(i));
        bed_.settle();
        bed_.restart("phoneA");   // closes alice's store
    }
    std::filesystem::path storeFile() { return bed_.folderOf("phoneA") / "alice" / "im.sqlite"; }

    // home() is called while the fixture is being constructed, so the base class must have the
    // folder ready by then, not only in its SetUp.
    ImTestBed bed_{home() / "im"};
};

// The message store follows the rule of every store the person's client keeps. Damaged (not a
// store, or cut short), it is kept aside, untouched, and a fresh store takes its place; unreadable
// (a mode left by a run as another user), it is left exactly as it is, and a store in memory
// stands in for it for the run. Either way the person is told once, naming the file, logging in
// still works, messages keep flowing, and nothing the service holds is lost: what comes while the
// store is held in memory is not acknowledged, so it comes again at the next start that can read
// the file, beside the history the file kept.
TEST_F(ImMessageStoreTest, ADamagedOrUnreadableStoreIsToldOnceAndLocksNobodyOut) {
    enum class Fault { NotAStore, CutShort, Unreadable };
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"not a store", Fault::NotAStore},
        {"cut short", Fault::CutShort},
        {"a mode that lets this user not read it", Fault::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own bed in its own folder, so a damaged file or a held message from
        // one case cannot reach the next.
        ImTestBed bed(home() / c.name);
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        for (int i = 0; i < 3; ++i) bed.sendText("phoneB", "alice", "m" + std::to_string(i));
        bed.settle();
        bed.restart("phoneA");   // closes alice's store
        const auto file = bed.folderOf("phoneA") / "alice" / "im.sqlite";
        if (c.fault == Fault::NotAStore) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
            // The write-ahead log and its index belong to the old content. If they stayed, SQLite
            // could read them together with the overwritten file, and the case would no longer be
            // a plain file that is not a store.
            std::filesystem::remove(file.string() + "-wal");
            std::filesystem::remove(file.string() + "-shm");
        } else if (c.fault == Fault::CutShort) {
            // The first half, with SQLite's header, stays intact, so the damage lies in the
            // missing pages and not in an unrecognizable start.
            std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        }
        // Taken after the damage, since it is the damaged bytes that must be kept, and before the
        // unreadable case takes the read permission away.
        const std::string before = readAll(file);
        // Collects over the whole case, the second login included, which is what lets the last
        // check prove that the person was told only once.
        std::vector<std::string> told;
        auto observer = NotificationCenter::defaultCenter().addObserver(
            kUnreadFileNotification,
            [&](const Notification& n) { told.push_back(json::text(n.userInfo, "message").value_or("")); });
        {
            // The block limits how long the file is unreadable: the guard ends right after the
            // login, so the checks below can read the file, and so can the next start. The
            // optional leaves the file alone in the other cases.
            std::optional<platform::testing::UnreadableFile> unreadable;
            if (c.fault == Fault::Unreadable) {
                unreadable.emplace(file);
                ASSERT_TRUE(unreadable->ok());
            }
            ASSERT_TRUE(bed.login("phoneA", "alice")) << "nobody is locked out";
        }
        auto& a = bed.device("phoneA");
        bed.settle();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("alice/im.sqlite"), std::string::npos) << told[0];
        const auto aside = std::filesystem::path(file.string() + ".damaged-1");
        if (c.fault == Fault::Unreadable) {
            EXPECT_FALSE(std::filesystem::exists(aside));
            EXPECT_EQ(readAll(file), before) << "left as it is";
        } else {
            EXPECT_EQ(readAll(aside), before) << "kept aside, untouched";
            // Although a fresh store is already in place and working, loading still reports the
            // database error, so the client can learn that history was lost.
            auto loaded = a.chat().loadDataFromDatabase();
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error().status, kImErrorDatabase);
        }

        // Messages keep flowing; the other account lost nothing.
        bed.sendText("phoneB", "alice", "after");
        bed.settle();
        auto page = a.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(10, INT64_MAX);
        // Only the new message shows: m0 to m2 are in the file set aside, or in the one that could
        // not be read. Bob's own store still has all 4.
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(textOf(*page[0]), "after");
        EXPECT_EQ(bed.device("phoneB").chat().conversationForChatter("alice", false)->loadNumbersOfMessages(10, INT64_MAX).size(),
                  4u);
        EXPECT_EQ(bed.service().heldMessageCount("alice"), c.fault == Fault::Unreadable ? 1u : 0u)
            << "what a store in memory takes stays with the service";
        // Equal only in the unreadable case, where nothing may be written to the file. In the
        // other two a fresh store now stands at the same path.
        EXPECT_EQ(readAll(file) == before, c.fault == Fault::Unreadable);

        // The next start, with the file as it is now: the unreadable store, readable again, holds
        // its history, and what came meanwhile comes again into it.
        auto& again = bed.restart("phoneA");
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        bed.settle();
        auto history = again.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(10, INT64_MAX);
        std::vector<std::string> texts;
        for (const auto& m : history) texts.push_back(textOf(*m));
        if (c.fault == Fault::Unreadable) {
            EXPECT_EQ(texts, (std::vector<std::string>{"m0", "m1", "m2", "after"}));
        } else {
            EXPECT_EQ(texts, std::vector<std::string>{"after"});
        }
        // The message held during the in-memory run has now been stored in the file and
        // acknowledged, so the service lets go of it.
        EXPECT_EQ(bed.service().heldMessageCount("alice"), 0u);
        EXPECT_EQ(told.size(), 1u) << "told once";
        bed.restart("phoneA");
    }
}

// Damages rows inside a sound database: m0 gets cut-off JSON in its bodies and m2 gets an ext that
// is not JSON, which leaves m1 as the only message that can be read.
TEST_F(ImDamagedStoreTest, ADamagedMessageIsLeftOutAndTheRestLoads) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE im_message SET bodies='[{\"type\":' WHERE seq=(SELECT MIN(seq) FROM im_message);"
                           "UPDATE im_message SET ext='not json' WHERE seq=(SELECT MAX(seq) FROM im_message);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The direct connection is closed before the login, so the store opens the file with the edits
    // committed and no other connection on it.
    sqlite3_close(db);

    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    auto& a = bed_.device("phoneA");
    auto c = a.chat().conversationForChatter("bob", false);
    auto page = c->loadNumbersOfMessages(10, INT64_MAX);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(textOf(*page[0]), "m1");
    EXPECT_EQ(c->unreadMessagesCount(), 3) << "counts come from the rows, readable or not";

    auto loaded = a.chat().loadDataFromDatabase();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().status, kImErrorDatabase);
    // Both damaged rows are counted together, whichever column is at fault.
    EXPECT_NE(loaded.error().message.find("2 stored messages are damaged"), std::string::npos);
}

}  // namespace
