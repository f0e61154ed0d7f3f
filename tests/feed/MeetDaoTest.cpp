/*
 * Runs TSRMeetDao's calls against the database behind TSRSqdbConnection and checks them from two
 * sides, through the DAO's own reads and through row counts in SQL. Statuses go in as JSON objects
 * built by statusDic and are stored under a mode: "4" is read back as everyone's list, "0" as the
 * followed feed of the logged-in user and "1" as an author's timeline. Some tests switch the login
 * user between writes, because a row of the followed feed belongs to the user who was logged in
 * when it was stored. Database errors end up as texts in alerts_, where a test can compare them.
 */
#include "FeedTest.h"

#include "feed/meet/TSRMeetDao.h"

#include "core/TSRDatabaseErrorAlert.h"
#include "core/TSRSqdbConnection.h"

#include <string>
#include <vector>

using nlohmann::json;

namespace {

class MeetDaoTest : public FeedTest {
protected:
    // The presenter writes into this object's alerts_, so it has to be installed anew for each
    // test. Joining title, message and button with "|" lets one string comparison cover all three.
    MeetDaoTest() {
        TSRDatabaseErrorAlert::setPresenter(
            [this](const std::string& title, const std::string& message, const std::string& button) {
                alerts_.push_back(title + "|" + message + "|" + button);
            });
    }

    // Keeps the order of the list, which several tests rely on. A status without an id shows up as
    // "?", so the comparison fails readably.
    static std::vector<std::string> ids(const TSRMeetDao::MessageList& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s->messageId.value_or("?"));
        return out;
    }
    // Rows of a table, counted in SQL.
    static int rows(const std::string& table) {
        // Starts at -1, which no count can give, so a block that did not run is not mistaken for
        // an empty table.
        int n = -1;
        TSRSqdbConnection::setup()->inDatabase([&](TSRDatabase& db) {
            // SQL parameters stand for values and not for table names, so the name is joined into
            // the text. Callers pass literals.
            n = db.intForQuery("select count(*) as n from " + table, {}, "n");
        });
        return n;
    }
    // Adds up the status table and the four tables of its parts. Zero therefore means that no
    // picture, comment, liker or mentioned user was left behind without its status. The love index
    // table is not included and is counted on its own.
    static int allRows() {
        return rows("tsr_circleOfFriends_message") + rows("tsr_circleOfFriends_messageContentPic") +
               rows("tsr_circleOfFriends_comment") + rows("tsr_circleOfFriends_likeUser") +
               rows("tsr_circleOfFriends_mentionedUser");
    }

    // Alerts in the order they were raised. A test that looks at several stores in turn has to
    // clear it in between.
    std::vector<std::string> alerts_;
};

TEST_F(MeetDaoTest, AStatusIsStoredWholeAndReadBackWithItsParts) {
    // Three pictures, two comments of which the first has two replies, and one liker, user 9.
    auto dic = statusDic("5", "7", "hello [em:3:]", 3, {2, 0}, {"9"});
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(dic, "4"));
    // One status, three pictures, two comments and one liker make 7 rows. The two replies add no
    // row in these tables.
    EXPECT_EQ(allRows(), 1 + 3 + 2 + 1);

    const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
    ASSERT_EQ(list.size(), 1u);
    const auto& s = *list[0];
    EXPECT_EQ(s.messageId, "5");
    EXPECT_EQ(s.userId, "7");
    EXPECT_EQ(s.userNickName, "n7");
    EXPECT_EQ(s.messageContent, "hello [em:3:]");
    EXPECT_EQ(s.pubTimeValue(), "1709265600");
    EXPECT_EQ(s.messageMode, "4");
    EXPECT_EQ(s.likeState, "0");
    // Compared as whole vectors, so the pictures must come back in the order they were sent.
    EXPECT_EQ(s.messageContentPics, dic["messageContentPic"].get<std::vector<std::string>>());
    ASSERT_EQ(s.commentCount(), 2u);   // first-level comments only
    const auto& comments = std::get<TSRCircleOfFriendMessageElement::StoredComments>(s.commentList);
    EXPECT_EQ(comments[0]->commentId, "5c1");
    EXPECT_EQ(comments[0]->messageId, "5");
    ASSERT_EQ(s.likeUserList.size(), 1u);
    EXPECT_EQ(s.likeUserList[0]->userNickName, "n9");
    EXPECT_FALSE(s.commentListCount);   // the reads leave the counts unset

    // The stored count has to be read with SQL because the element does not carry it. It differs
    // from commentCount(), which gives 2 for the same status.
    int count = -1;
    TSRSqdbConnection::setup()->inDatabase([&](TSRDatabase& db) {
        count = db.intForQuery("select commentListCount as c from tsr_circleOfFriends_message", {}, "c");
    });
    EXPECT_EQ(count, 4);   // two comments and their two replies
}

// The same status under two modes is two independent rows. A like names the mode it applies to, so
// liking status 5 in "4" must leave its copy in "0" at "0".
TEST_F(MeetDaoTest, ListsAreKeptPerModeAndLikedPerMode) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7"), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7"), "0"));
    ASSERT_TRUE(TSRMeetDao::addLikeWith(std::string("5"), "4", std::string("100")));
    EXPECT_EQ(TSRMeetDao::getAllCircleOfFriendsMessageList()[0]->likeState, "1");
    EXPECT_EQ(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList()[0]->likeState, "0");
    ASSERT_TRUE(TSRMeetDao::deleteLikeWith(std::string("5"), "4", std::string("100")));
    EXPECT_EQ(TSRMeetDao::getAllCircleOfFriendsMessageList()[0]->likeState, "0");

    // A status not stored in that list: nothing changes, and that is no failure.
    EXPECT_TRUE(TSRMeetDao::addLikeWith(std::string("6"), "4", std::string("100")));
    EXPECT_TRUE(TSRMeetDao::addLikeWith(std::string("5"), "1", std::string("100")));
}

TEST_F(MeetDaoTest, DeletingAStatusRemovesItFromEveryListOfEveryUser) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "t", 2, {1}, {"8"}), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "t", 2, {1}, {"8"}), "1"));
    // The next two statuses go into the followed feed of a second user, so the delete below has to
    // reach rows that the first user did not store.
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7"), "0"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("6", "7"), "0"));

    ASSERT_TRUE(TSRMeetDao::deleteMessageWithMessageId(std::string("5")));
    EXPECT_EQ(rows("tsr_circleOfFriends_message"), 1);
    // The one row left is status 6, which brings no parts. An equal total over the five tables
    // shows that the pictures, comments and likers of status 5 went with it.
    EXPECT_EQ(allRows(), 1);
    // Without an id there is nothing to delete, and that is reported as a failure.
    EXPECT_FALSE(TSRMeetDao::deleteMessageWithMessageId(std::nullopt));
}

TEST_F(MeetDaoTest, AStatusStoredAgainReplacesItsRowsInsteadOfDoublingThem) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "old", 2, {1}, {"8"}), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("6", "7"), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "new", 2, {1}, {"8"}), "4"));

    const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
    // The list follows the order of storing and not the ids. Storing 5 again removes its old row
    // and adds a new one, so it moves behind 6.
    EXPECT_EQ(ids(list), (std::vector<std::string>{"6", "5"}));
    EXPECT_EQ(list[1]->messageContent, "new");
    // The second store brings the same two pictures, one comment and one liker. Had the old parts
    // stayed, these counts would be 4, 2 and 2.
    EXPECT_EQ(list[1]->messageContentPics.size(), 2u);
    EXPECT_EQ(list[1]->commentCount(), 1u);
    EXPECT_EQ(list[1]->likeUserList.size(), 1u);
}

TEST_F(MeetDaoTest, AtMostNinePicturesAreKept) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "t", 12), "4"));
    const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
    ASSERT_EQ(list[0]->messageContentPics.size(), 9u);
    // Index 8 is the ninth picture. Of the twelve sent, numbered 0 to 11, the first nine are kept
    // and the last three dropped.
    EXPECT_EQ(list[0]->messageContentPics[8], "pics://test/5_8_thumbnail.jpg");
}

// The DAO works out likeState while storing, by looking for the logged-in user among the likers.
// User 100 is among those of status 5, which gives "1"; status 6 has only user 9, which gives "0".
TEST_F(MeetDaoTest, TheUsersOwnLikeIsTakenFromTheLikers) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "t", 0, {}, {"9", "100"}), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("6", "7", "t", 0, {}, {"9"}), "4"));
    const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
    EXPECT_EQ(list[0]->likeState, "1");
    EXPECT_EQ(list[1]->likeState, "0");
}

// Each case takes one required value out of a status that could otherwise be stored. The whole
// status is one unit: a fault in a comment or liker must also undo the status row and its
// pictures.
TEST_F(MeetDaoTest, AMissingValueStoresNothingOfTheStatusAndShowsTheAlert) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        // The name the alert gives for the missing value; for a value inside a part it is the
        // list's key, a dot and the member.
        const char* key;
    };
    const Case cases[] = {
        {"comment without id", [](json& d) { d["commentList"][0].erase("id"); }, "commentList.id"},
        {"liker without name", [](json& d) { d["likeUserList"][0].erase("username"); }, "likeUserList.username"},
        {"status without text", [](json& d) { d.erase("message"); }, "message"},
        {"mentioned user without id", [](json& d) { d["mentionedUserList"] = json::array({{{"username", "x"}}}); },
         "mentionedUserList.uid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_.clear();
        auto dic = statusDic("5", "7", "t", 2, {1}, {"8"});
        c.spoil(dic);
        EXPECT_FALSE(TSRMeetDao::addMessageWithElementDic(dic, "4"));
        // Also shows that the cases before this one left no rows, since the tables are not emptied
        // between them.
        EXPECT_EQ(allRows(), 0);
        EXPECT_EQ(alerts_, std::vector<std::string>{std::string("SQLiteException|missing value for :") + c.key + "|ok"});
    }
    // A null the server sent is stored as NULL and reads back unset; it is no error.
    auto dic = statusDic("5", "7");
    // The key is present with a null value here, unlike in the cases above, where it is missing
    // altogether.
    dic["userAvatar"] = nullptr;
    dic["mentionedUserList"] = json::array({{{"uid", "3"}, {"username", "m"}}, {{"uid", "4"}, {"username", "k"}}});
    alerts_.clear();
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(dic, "4"));
    EXPECT_TRUE(alerts_.empty());
    const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
    EXPECT_FALSE(list[0]->userAvatar);
    ASSERT_EQ(list[0]->mentionedUserList.size(), 2u);
    EXPECT_EQ(list[0]->mentionedUserList[1]->userNickName, "k");
    // JSON that is not an object is refused before anything can be read from it.
    EXPECT_FALSE(TSRMeetDao::addMessageWithElementDic(json("not a status"), "4"));
}

TEST_F(MeetDaoTest, EmptyTablesReadAsNothing) {
    EXPECT_TRUE(TSRMeetDao::getAllCircleOfFriendsMessageList().empty());
    EXPECT_TRUE(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList().empty());
    EXPECT_TRUE(TSRMeetDao::getCircleOfFriendsMessageListWithUserId(std::string("7")).empty());
    EXPECT_TRUE(TSRMeetDao::getMyCircleOfFriendsCommentList().empty());
    EXPECT_TRUE(TSRMeetDao::getAllCircleOfFriendsMessage().empty());
    EXPECT_FALSE(TSRMeetDao::getMinIdOfAllCircleOfFriendsMessage());
    EXPECT_FALSE(TSRMeetDao::getMaxIdOfAllCircleOfFriendsMessage());
    EXPECT_FALSE(TSRMeetDao::getMinIdOfFriendsMessageListWithUserId(std::string("7")));
    EXPECT_FALSE(TSRMeetDao::getMessageWithMessageId(std::string("5")));
    EXPECT_FALSE(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7")));
    // The one read here that answers an empty table with a value: the largest id of a timeline is
    // the text "0", while the smallest is unset. A caller cannot tell an empty timeline by testing
    // this result for presence.
    EXPECT_EQ(TSRMeetDao::getMaxIdOfFriendsMessageListWithUserId(std::string("7")), "0");
}

TEST_F(MeetDaoTest, PagingIdsCompareAsNumbersAndTheFollowedFeedCountsOnlyTheUsersRows) {
    // Chosen so that text order would give other answers: as text "100" is the smallest and "99"
    // the largest, as numbers 99 and 250 are.
    for (const char* id : {"100", "99", "250"}) ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic(id, "7"), "4"));
    EXPECT_EQ(TSRMeetDao::getMinIdOfAllCircleOfFriendsMessage(), "99");
    EXPECT_EQ(TSRMeetDao::getMaxIdOfAllCircleOfFriendsMessage(), "250");
    EXPECT_EQ(TSRMeetDao::getAllCircleOfFriendsMessage(), (std::vector<std::string>{"100", "99", "250"}));

    // User 100 follows one feed, user 200 on the same device another.
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("40", "7"), "0"));
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("10", "8"), "0"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("90", "8"), "0"));
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    EXPECT_EQ(ids(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList()), std::vector<std::string>{"40"});
    EXPECT_EQ(TSRMeetDao::getAllIdOfMyInterestedCircleOfFriendsMessage(), std::vector<std::string>{"40"});
    // If user 200's rows were counted, the smallest id would be 10 and the largest 90. Getting 40
    // for both shows that the login user limits the query.
    EXPECT_EQ(TSRMeetDao::getMinIdOfMyInterestedCircleOfFriendsMessage(), "40");
    EXPECT_EQ(TSRMeetDao::getMaxIdOfMyInterestedCircleOfFriendsMessage(), "40");

    // Timelines are per author.
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("3", "7"), "1"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("4", "8"), "1"));
    // Author 8 also wrote 10 and 90, but those are stored in mode "0" and so do not belong to the
    // timeline.
    EXPECT_EQ(ids(TSRMeetDao::getCircleOfFriendsMessageListWithUserId(std::string("8"))), std::vector<std::string>{"4"});
    EXPECT_EQ(TSRMeetDao::getMinIdOfFriendsMessageListWithUserId(std::string("7")), "3");
}

TEST_F(MeetDaoTest, OneStatusIsReadFromTheFollowedFeedOfAnyUser) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "everybody"), "4"));
    // The status is stored in everyone's list alone, and this read does not look there.
    EXPECT_FALSE(TSRMeetDao::getMessageWithMessageId(std::string("5")));
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("5", "7", "followed", 2), "0"));
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    const auto s = TSRMeetDao::getMessageWithMessageId(std::string("5"));
    ASSERT_TRUE(s);
    // The two copies of status 5 differ in their text, which tells which row was read. It is the
    // one stored by user 200, although user 100 is logged in again.
    EXPECT_EQ(s->messageContent, "followed");
    EXPECT_EQ(s->messageContentPics.size(), 2u);
}

TEST_F(MeetDaoTest, TheLoveIndexIsAddedThenUpdated) {
    EXPECT_FALSE(TSRMeetDao::addUserInfoOfCircleOfFriendsWithUserId(std::nullopt, {{"loveValue", "3"}}));
    EXPECT_EQ(rows("tsr_circleOfFriends_userBaseInfo"), 0);
    ASSERT_TRUE(TSRMeetDao::addUserInfoOfCircleOfFriendsWithUserId(std::string("7"), {{"loveValue", "3"}}));
    EXPECT_EQ(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue, "3");
    // The value arrives as a number this time and must read back as the text "12".
    ASSERT_TRUE(TSRMeetDao::updateUserInfoOfCircleOfFriendsWithUserId(std::string("7"), {{"loveValue", 12}}));
    EXPECT_EQ(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue, "12");
    ASSERT_TRUE(TSRMeetDao::updateUserInfoOfCircleOfFriendsWithUserId(std::string("7"), {{"resultCode", "0"}}));
    // A reply without loveValue clears the stored one instead of keeping 12. The record itself
    // stays, so the arrow still has something to point to.
    EXPECT_FALSE(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue);
    EXPECT_EQ(rows("tsr_circleOfFriends_userBaseInfo"), 1);
}

TEST_F(MeetDaoTest, APageReplacesTheListedIdsAndKeepsTheStatusesItCanStore) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("1", "7"), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("1", "7"), "0"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("2", "7"), "4"));
    auto bad = statusDic("4", "7", "t", 0, {1});
    bad["commentList"][0].erase("id");
    auto worse = statusDic("6", "7");
    worse.erase("uid");
    // Two good statuses, 3 and 5, stand between ones that cannot be stored: 4 lacks a comment id
    // and appears twice, 6 lacks its author.
    const json page = json::array({statusDic("3", "7"), bad, statusDic("5", "7"), worse, bad});

    // The result says whether the whole page could be stored, so it is false even though 3 and 5
    // were kept. The first argument lists the ids to delete before the page goes in.
    EXPECT_FALSE(TSRMeetDao::storePage({"1", "2"}, page, "4"));
    EXPECT_EQ(ids(TSRMeetDao::getAllCircleOfFriendsMessageList()), (std::vector<std::string>{"3", "5"}));
    EXPECT_TRUE(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList().empty());   // deleted from every list
    // One alert for the page, naming the first status's missing value.
    EXPECT_EQ(alerts_, std::vector<std::string>{"SQLiteException|missing value for :commentList.id|ok"});
}

}  // namespace
