/*
 * Runs the static TSRSaroletDao calls against a SQLite database and reads the results back through
 * the same DAO. Friend rows, the recent access time and the unread counters belong to the user
 * currently logged in, so changing that id through TSRSystemInfoTool redirects the calls that
 * follow. Many tests seed rows with add(), act, then read again. Return values carry rules of
 * their own: false is a refused or failed write, while true can also mean that no row matched.
 * Later tests compare the DAO with an in-memory model and reach it through the TSRFriendStore
 * interface.
 */
#include "FriendsTest.h"

#include "core/TSRSqdbConnection.h"
#include "friends/TSRSaroletFriendStore.h"

#include "platform/foundation/Log.h"
#include "platform/testing/SeededRandom.h"

#include <map>

namespace {

class SaroletDaoTest : public FriendsTest {
protected:
    // ASSERT_TRUE returns from this helper alone, so after a failed insert the test is marked as
    // failed but its body carries on. The value_or keeps the message printable for an element
    // without an id.
    void add(const TSRUserElement& e, const std::string& relation) {
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, relation)) << e.userId.value_or("?");
    }

    // Makes later friend-list statements fail with a genuine database error while the connection
    // stays open.
    void dropFriendTable() {
        TSRSqdbConnection::setup()->inDatabase([](TSRDatabase& db) { db.executeStatements("drop table tsr_friend_list"); });
    }
};

TEST_F(SaroletDaoTest, AddingAUserWhoHasARowChangesNothing) {
    auto first = user("1", "甲", "2");
    first.userNote = "老板";
    add(first, "2");
    // Nickname, VIP state and relation all differ from the first add, so a column overwritten by
    // the second call would show up in the checks below.
    auto again = user("1", "乙", "5");
    EXPECT_FALSE(TSRSaroletDao::addFriendToFriendList(&again, std::string("1")));
    auto row = TSRSaroletDao::getFriendWithUserId(std::string("1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->userNickName, "甲");
    EXPECT_EQ(row->userVIPState, "2");
    EXPECT_EQ(row->userNote, "老板");
    EXPECT_EQ(row->relationType, "2");
    // Only the nine friend fields are read; the rest keep a new record's values.
    EXPECT_EQ(row->loveValue, "0");
    EXPECT_EQ(row->userSignature, "");
}

TEST_F(SaroletDaoTest, MissingArgumentsWriteNothing) {
    auto e = user("1");
    EXPECT_FALSE(TSRSaroletDao::addFriendToFriendList(nullptr, std::string("1")));
    EXPECT_FALSE(TSRSaroletDao::addFriendToFriendList(&e, std::nullopt));
    // The element itself is present here and only its id is unset, which must be refused just like
    // a null element.
    TSRUserElement noId = user("2");
    noId.userId.reset();
    EXPECT_FALSE(TSRSaroletDao::addFriendToFriendList(&noId, std::string("1")));
    // False comes from the missing argument, not from the absent row: with both arguments given,
    // changing a user who has no row returns true.
    EXPECT_FALSE(TSRSaroletDao::changeFriendRelationTypeWithUserId(std::nullopt, std::string("1")));
    EXPECT_FALSE(TSRSaroletDao::changeFriendRelationTypeWithUserId(std::string("1"), std::nullopt));
    EXPECT_FALSE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(std::nullopt));
    EXPECT_FALSE(TSRSaroletDao::updateNoteForTargetUserId(std::string("1"), std::nullopt));
    EXPECT_FALSE(TSRSaroletDao::updateStateForUserElement(nullptr));
    EXPECT_FALSE(TSRSaroletDao::addFriendListRecentAccessTime(std::nullopt));
    EXPECT_FALSE(TSRSaroletDao::addNotReadedMsgNumberOfTargetUserId(std::nullopt));
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
}

TEST_F(SaroletDaoTest, EmptyNicknamesReadAsAnonymousOnlyInWholeRows) {
    TSRUserElement blank = user("1");
    // A nickname can be missing in two ways, as an empty string (user 1) or as an unset value
    // (user 2). Whole-row reads turn both into the placeholder.
    blank.userNickName = "";
    add(blank, "1");
    TSRUserElement none = user("2");
    none.userNickName.reset();
    add(none, "1");

    for (const auto& e : TSRSaroletDao::getAllFriends()) EXPECT_EQ(e->userNickName, "匿名");
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("1"))->userNickName, "匿名");
    // The single-column getter returns the stored value without the placeholder, so "" and unset
    // stay distinct. Unset is also the answer for user 9, who has no row, so nullopt does not tell
    // a null nickname from an unknown user.
    EXPECT_EQ(TSRSaroletDao::getUserNickNameWithTargetUserId(std::string("1")), "");
    EXPECT_EQ(TSRSaroletDao::getUserNickNameWithTargetUserId(std::string("2")), std::nullopt);
    EXPECT_EQ(TSRSaroletDao::getUserNickNameWithTargetUserId(std::string("9")), std::nullopt);
    EXPECT_EQ(TSRSaroletDao::getUserDisplayNameWithTargetUserId(std::string("1")), "");
}

TEST_F(SaroletDaoTest, NotesReadAsStoredAndEmptyWithoutARow) {
    auto e = user("1");
    e.userNote.reset();
    add(e, "1");
    // An unset note and an absent row both read as "", so this getter cannot be used to find out
    // whether a user has a row.
    EXPECT_EQ(TSRSaroletDao::getUserNoteWithTargetUserId(std::string("1")), "");
    EXPECT_EQ(TSRSaroletDao::getUserNoteWithTargetUserId(std::string("9")), "");
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string("1"), std::string("同事")));
    EXPECT_EQ(TSRSaroletDao::getUserNoteWithTargetUserId(std::string("1")), "同事");
}

TEST_F(SaroletDaoTest, ListsAreOrderedByVipThenNickname) {
    add(user("1", "b", "0"), "1");
    add(user("2", "a", "0"), "3");
    add(user("3", "z", "5"), "1");
    add(user("4", "c", "1"), "2");
    add(user("5", "a", "1"), "1");
    // VIP state sorts descending and nickname ascending within it: 3 has VIP 5, then 5 ("a") and 4
    // ("c") share VIP 1, then 2 ("a") and 1 ("b") share VIP 0.
    EXPECT_EQ(ids(TSRSaroletDao::getAllFriends()), (std::vector<std::string>{"3", "5", "4", "2", "1"}));
    EXPECT_EQ(ids(TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"))),
              (std::vector<std::string>{"3", "5", "1"}));
    // Relations 1 and 3 are combined here, so user 4 with relation 2 drops out while the order of
    // the rest is kept.
    EXPECT_EQ(ids(TSRSaroletDao::getAllFriendAndFans()), (std::vector<std::string>{"3", "5", "2", "1"}));
    EXPECT_TRUE(TSRSaroletDao::getAllFriendsWithRelationType(std::string("4")).empty());
    // The count comes back as text, and a relation without rows gives "0" rather than an unset
    // value.
    EXPECT_EQ(TSRSaroletDao::getTotalFriendsNumberWithRelationType(std::string("1")), "3");
    EXPECT_EQ(TSRSaroletDao::getTotalFriendsNumberWithRelationType(std::string("4")), "0");
}

TEST_F(SaroletDaoTest, EachLoggedInUserSeesOnlyTheirOwnRows) {
    add(user("1"), "1");
    ASSERT_TRUE(TSRSaroletDao::addFriendListRecentAccessTime(std::string("111")));
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
    EXPECT_FALSE(TSRSaroletDao::getFriendWithUserId(std::string("1")));
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
    // Another user's row neither blocks nor is touched by this user's writes.
    add(user("1", "mine"), "3");
    // Both logins now hold a row for user 1. A delete that matched on the friend id alone would
    // also remove the row of login 100, which is checked after switching back.
    EXPECT_TRUE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(std::string("1")));
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    EXPECT_EQ(relationOf("1"), "1");
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "111");
}

TEST_F(SaroletDaoTest, ChangingOrDeletingAUserWithoutARowSucceedsAndChangesNothing) {
    add(user("1"), "1");
    // True says that the statement ran, not that it found a row. Callers that need to know whether
    // the user exists must read the row.
    EXPECT_TRUE(TSRSaroletDao::changeFriendRelationTypeWithUserId(std::string("9"), std::string("3")));
    EXPECT_TRUE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(std::string("9")));
    EXPECT_EQ(ids(TSRSaroletDao::getAllFriends()), std::vector<std::string>{"1"});
    EXPECT_EQ(relationOf("1"), "1");
}

TEST_F(SaroletDaoTest, UpdatingStateFillsAMissingNoteAndKeepsTheRelation) {
    add(user("1", "old"), "3");
    TSRUserElement e = user("1", "new", "4");
    // The call fills the unset note in the caller's own element, as the check on e.userNote shows,
    // so the pointer is an output as well as an input.
    e.userNote.reset();
    e.userAvatar = "http://img.test/a.png";
    // Differs from the stored "3" on purpose: this form must ignore the relation it is handed.
    e.relationType = "1";
    ASSERT_TRUE(TSRSaroletDao::updateStateForUserElement(&e));
    EXPECT_EQ(e.userNote, "");
    auto row = TSRSaroletDao::getFriendWithUserId(std::string("1"));
    EXPECT_EQ(row->userNickName, "new");
    EXPECT_EQ(row->userVIPState, "4");
    EXPECT_EQ(row->userAvatar, "http://img.test/a.png");
    EXPECT_EQ(row->relationType, "3");

    // The second form leaves the avatar alone and writes the relation.
    TSRUserElement v2 = user("1", "v2", "1");
    v2.userAvatar = "http://img.test/b.png";
    v2.relationType = "1";
    ASSERT_TRUE(TSRSaroletDao::updateStateForUserElementV2(&v2));
    row = TSRSaroletDao::getFriendWithUserId(std::string("1"));
    EXPECT_EQ(row->userNickName, "v2");
    EXPECT_EQ(row->userAvatar, "http://img.test/a.png");
    EXPECT_EQ(row->relationType, "1");
    // Without a relation the second form would wipe it: refused.
    v2.relationType.reset();
    EXPECT_FALSE(TSRSaroletDao::updateStateForUserElementV2(&v2));
    EXPECT_EQ(relationOf("1"), "1");
}

TEST_F(SaroletDaoTest, AnUnsetProfileFieldIsStoredAsNullAndReadsUnset) {
    TSRUserElement e = user("1");
    e.userJob.reset();
    e.userCompany.reset();
    add(e, "1");
    auto row = TSRSaroletDao::getFriendWithUserId(std::string("1"));
    EXPECT_EQ(row->userJob, std::nullopt);
    EXPECT_EQ(row->userCompany, std::nullopt);
    // userIndustry was not reset, so it shows the contrast: an empty string stays empty and an
    // unset field stays unset, with no placeholder as there is for nicknames.
    EXPECT_EQ(row->userIndustry, "");
}

TEST_F(SaroletDaoTest, WatermarkIsKeptPerUser) {
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
    // Capturing has to begin before the write, because the expected line is logged while that call
    // runs.
    platform::LogCapture log;
    ASSERT_TRUE(TSRSaroletDao::addFriendListRecentAccessTime(std::string("1400000000")));
    EXPECT_TRUE(log.contains("add addFriendListRecentAccessTime succeed"));
    ASSERT_TRUE(TSRSaroletDao::updateFriendListRecentAccessTime(std::string("1400000100")));
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "1400000100");
}

TEST_F(SaroletDaoTest, DatabaseErrorsOfRelationChangesAndDeletesShowTheErrorAlert) {
    add(user("1"), "1");
    struct Alert {
        std::string title, message, button;
    };
    std::vector<Alert> alerts;
    // Records the alerts instead of showing them, so their number and text can be checked.
    TSRSaroletDao::setErrorAlertPresenter(
        [&](const std::string& t, const std::string& m, const std::string& b) { alerts.push_back({t, m, b}); });
    // The row for user 1 is added before this point, so the failures below come from the lost
    // table and not from a missing user.
    dropFriendTable();

    // Reads end quietly; other writes fail without an alert.
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
    EXPECT_FALSE(TSRSaroletDao::getFriendWithUserId(std::string("1")));
    EXPECT_FALSE(TSRSaroletDao::updateNoteForTargetUserId(std::string("1"), std::string("n")));
    auto e = user("2");
    EXPECT_FALSE(TSRSaroletDao::addFriendToFriendList(&e, std::string("1")));
    // Checked before the next two calls, so that the two alerts counted afterwards can only come
    // from the relation change and the delete.
    EXPECT_TRUE(alerts.empty());

    EXPECT_FALSE(TSRSaroletDao::changeFriendRelationTypeWithUserId(std::string("1"), std::string("3")));
    EXPECT_FALSE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(std::string("1")));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "SQLiteException");
    // SQLite names the missing table in its error text, so finding the name shows that the
    // database's own message reaches the alert.
    EXPECT_NE(alerts[0].message.find("tsr_friend_list"), std::string::npos);
    EXPECT_EQ(alerts[0].button, "ok");
}

// Random operations against the store and a map of what it should hold, for two users who
// take turns on one installation.
TEST_F(SaroletDaoTest, AgreesWithAModelUnderRandomOperations) {
    platform::testing::SeededRandom rng;
    // Keyed by login and friend id together, because the same friend id may exist once under each
    // login.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> model;   // → relation, note
    const std::vector<std::string> logins = {"100", "200"};
    std::string login;
    for (int step = 0; step < 600; ++step) {
        // Switching users writes the defaults store; do it every few steps.
        if (step % 25 == 0) {
            // Step 0 is a multiple of 25, so a login is chosen before the first operation uses it.
            login = logins[rng() % 2];
            TSRSystemInfoTool::setCurrentLoginUserId(login);
        }
        // Twelve ids across 600 steps make repeated adds, deletes of absent rows and re-adds
        // frequent. Relations run from 1 to 3.
        const std::string id = std::to_string(rng() % 12);
        const std::string relation = std::to_string(1 + rng() % 3);
        const auto key = std::make_pair(login, id);
        const bool exists = model.count(key) > 0;
        switch (rng() % 5) {
        case 0: {
            auto e = user(id);
            // An add succeeds exactly when the model has no such row. A refused add must leave the
            // stored relation and note alone, so the model is not changed either.
            EXPECT_EQ(TSRSaroletDao::addFriendToFriendList(&e, relation), !exists);
            if (!exists) model[key] = {relation, ""};
            break;
        }
        case 1:
            // Relation changes, deletes and note updates return true with or without a row, so the
            // model is edited under its own exists check and the return value is no guide.
            EXPECT_TRUE(TSRSaroletDao::changeFriendRelationTypeWithUserId(id, relation));
            if (exists) model[key].first = relation;
            break;
        case 2:
            EXPECT_TRUE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(id));
            model.erase(key);
            break;
        case 3:
            EXPECT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(id, "n" + std::to_string(step)));
            if (exists) model[key].second = "n" + std::to_string(step);
            break;
        default: {
            auto row = TSRSaroletDao::getFriendWithUserId(id);
            // Stops the test at the first disagreement about existence. Going on would let the
            // later steps pile up follow-on failures.
            ASSERT_EQ(row != nullptr, exists);
            if (row) {
                EXPECT_EQ(row->relationType, model[key].first);
                EXPECT_EQ(row->userNote, model[key].second);
            }
        }
        }
        // Holds at steps 199, 399 and 599, so the last comparison covers the complete run.
        if (step % 200 == 199) {
            TSRSqdbConnection::close();   // reopen from the file
            for (const auto& l : logins) {
                TSRSystemInfoTool::setCurrentLoginUserId(l);
                std::size_t expected = 0;
                // The comparison adds 0 or 1, which counts the model's rows for this login.
                for (const auto& [k, v] : model) expected += k.first == l;
                EXPECT_EQ(TSRSaroletDao::getAllFriends().size(), expected);
            }
            // The model's keys are built from `login`, so the logged-in user must match it again
            // before the loop goes on. The next step happens to be a multiple of 25 and chooses
            // anew, but other intervals would depend on this line.
            TSRSystemInfoTool::setCurrentLoginUserId(login);
        }
    }
}

TEST_F(SaroletDaoTest, TheProfileRequestsWriteThroughThisStore) {
    // Has to come before shared() is called, so that the reference below is to the store backed by
    // this DAO.
    TSRFriendStore::setShared(std::make_shared<TSRSaroletFriendStore>());
    auto& store = TSRFriendStore::shared();
    // Read before the add to have a base value. The test asks only that the generation grows, not
    // by how much.
    const auto before = TSRSaroletDao::friendListGeneration();
    ASSERT_TRUE(store.addFriendToFriendList(user("5", "甲"), "2"));
    EXPECT_GT(TSRSaroletDao::friendListGeneration(), before);
    EXPECT_EQ(relationOf("5"), "2");
    ASSERT_TRUE(store.changeFriendRelationTypeWithUserId("5", "1"));
    EXPECT_EQ(TSRSaroletDao::getAllFriendsWithRelationType(std::string("1")).size(), 1u);
    ASSERT_TRUE(store.updateNoteForTargetUserId("5", "老同学"));
    EXPECT_EQ(store.getFriendWithUserId("5")->userNote, "老同学");
    ASSERT_TRUE(store.deleteFriendFromFriendListWithUserId("5"));
    EXPECT_FALSE(store.getFriendWithUserId("5"));
}

TEST_F(SaroletDaoTest, UnreadCountersCountPerPeer) {
    EXPECT_FALSE(TSRSaroletDao::isExistNotReadedMsgNumberOfTargetUserId(std::string("7")));
    EXPECT_EQ(TSRSaroletDao::getTotalNotReadedMsgNumber(), 0);
    ASSERT_TRUE(TSRSaroletDao::addNotReadedMsgNumberOfTargetUserId(std::string("7")));
    ASSERT_TRUE(TSRSaroletDao::updateNotReadedMsgNumberOfTargetUserId(std::string("7")));
    ASSERT_TRUE(TSRSaroletDao::addNotReadedMsgNumberOfTargetUserId(std::string("8")));
    EXPECT_TRUE(TSRSaroletDao::isExistNotReadedMsgNumberOfTargetUserId(std::string("7")));
    // The add starts the counter at 1 and the update raises it to 2. With one message from user 8
    // the total is 3, and resetting user 7 leaves 1.
    EXPECT_EQ(TSRSaroletDao::getNotReadedMsgNumberOfTargetUserId(std::string("7")), 2);
    EXPECT_EQ(TSRSaroletDao::getTotalNotReadedMsgNumber(), 3);
    ASSERT_TRUE(TSRSaroletDao::resetNotReadedMsgNumberOfTargetUserId(std::string("7")));
    EXPECT_EQ(TSRSaroletDao::getTotalNotReadedMsgNumber(), 1);
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    EXPECT_EQ(TSRSaroletDao::getTotalNotReadedMsgNumber(), 0);
    EXPECT_EQ(TSRSaroletDao::getNotReadedMsgNumberOfTargetUserId(std::string("8")), 0);
}

}  // namespace
