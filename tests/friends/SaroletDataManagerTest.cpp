/*
 * Checks how TSRSaroletDataManager merges a getfriend reply into the stored friend rows. A test
 * queues a reply on the fixture's server, starts a load, waits for the delegate or for the network
 * to settle, and then reads the outcome through TSRSaroletDao. Relation "1" is a mutual friend,
 * "2" someone the user follows and "3" a fan. Full lists add missing users, operation lists move
 * existing relations, and the server's time is kept as a watermark that goes out with the next
 * request. The manager is a shared instance, so each test installs its own probe as the delegate.
 */
#include "FriendsTest.h"

#include "core/TSRUserProfileDao.h"

#include "platform/testing/RecordingProbe.h"

using platform::testing::FixtureReply;
using nlohmann::json;

namespace {

class ProbeManagerDelegate : public platform::testing::RecordingProbe<TSRSaroletDataManagerDelegate> {
public:
    // Grows on success callbacks only, so its indexes match the recorded calls only as long as no
    // failure came in between.
    std::vector<TSRSaroletDao::UserList> lists;

    void loadFriendListSucceedWithFriendList(const std::vector<std::shared_ptr<TSRUserElement>>& list) override {
        lists.push_back(list);
        // __func__ yields the bare method name, which is the string the tests compare with
        // names().
        record(__func__);
    }
    void loadFriendListFailed() override { record(__func__); }
};

// Without a nickname the entry gets one made from its id, so entry("7") carries "nick7". Tests
// rely on that to see whose profile was stored.
json entry(const std::string& id, const std::string& nick = "") {
    return {{"userId", id},           {"userAvatar", "http://img.test/" + id},
            {"userNickName", nick.empty() ? "nick" + id : nick},
            {"vipState", "0"},        {"userIndustry", "ind"},
            {"userCompany", "co"},    {"userJob", "job"}};
}

json operation(const std::string& id, const std::string& op) {
    json e = entry(id);
    e["operation"] = op;
    return e;
}

json body(json extra = json::object(), const std::string& currentTime = "1400000000") {
    json b = {{"resultCode", "0"}, {"currentTime", currentTime}};
    // Extras are written last and so replace a default of the same name.
    for (auto& [k, v] : extra.items()) b[k] = v;
    return b;
}

class SaroletDataManagerTest : public FriendsTest {
protected:
    std::shared_ptr<TSRSaroletDataManager> manager_ = TSRSaroletDataManager::shareInstance();
    std::shared_ptr<ProbeManagerDelegate> probe_ = std::make_shared<ProbeManagerDelegate>();

    // Both members are initialised before this body runs, so the manager and the probe exist when
    // they are joined.
    SaroletDataManagerTest() { manager_->setDelegate(probe_); }

    // One refresh of `relation` answered with `body`; waits for the delegate.
    void sync(const json& body, const std::string& relation = "1") {
        // The reply must be queued before the load starts, or the request would find no answer.
        reply("member", "getfriend", body);
        // Counting from the current number of calls lets a test sync several times. A failure
        // callback ends the wait as well, so refused replies can use this helper too.
        const auto before = probe_->calls.size();
        manager_->loadFriendListWithRelationType(relation, true);
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() > before; }));
    }

    void store(const std::string& id, const std::string& relation) {
        auto e = user(id);
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, relation));
    }
};

TEST_F(SaroletDataManagerTest, TheWatermarkGoesFromEmptyToTheServersTime) {
    sync(body({}, "1400000000"));
    auto first = server_.lastRequest();
    EXPECT_EQ(first->mod(), "getfriend");
    EXPECT_EQ(first->field("userId"), "100");
    // The key must be sent even while there is no watermark, which is why its presence is checked
    // apart from its empty value.
    EXPECT_TRUE(first->hasField("oldestTime"));
    EXPECT_EQ(first->field("oldestTime"), "");
    EXPECT_EQ(first->field("clientType"), "1");
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "1400000000");

    sync(body({}, "1400000500"));
    // The second request carries the time from the first reply, not the one it is about to
    // receive.
    EXPECT_EQ(server_.lastRequest()->field("oldestTime"), "1400000000");
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "1400000500");

    // A body without a time keeps the watermark.
    json noTime = {{"resultCode", "0"}};
    sync(noTime);
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "1400000500");
}

TEST_F(SaroletDataManagerTest, LoadReturnsTheStoredRowsAtOnceAndTheMergedRowsLater) {
    store("1", "1");
    reply("member", "getfriend", body({{"mutualConcernList", {entry("2")}}}));
    // The return value is the state before the reply: user 2 is already queued on the server but
    // reaches the caller only through the delegate.
    EXPECT_EQ(ids(manager_->loadFriendListWithRelationType("1", true)), std::vector<std::string>{"1"});
    ASSERT_TRUE(waitFor([&] { return !probe_->calls.empty(); }));
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"loadFriendListSucceedWithFriendList"});
    EXPECT_EQ(ids(probe_->lists[0]), (std::vector<std::string>{"1", "2"}));
    // Without refresh nothing is asked.
    server_.clearRequests();
    manager_->loadFriendListWithRelationType("2", false);
    runUntilIdle();
    EXPECT_EQ(server_.requestCount(), 0u);
    // The relation is remembered even when no refresh is asked for.
    EXPECT_EQ(manager_->currentRelationType(), "2");
}

TEST_F(SaroletDataManagerTest, FullListsOnlyAddAndTheFirstListNamingAUserWins) {
    store("5", "2");
    // User 1 is in all three lists and ends as "2", from followList. The order in the body cannot
    // decide this, since nlohmann::json sorts object keys and puts fansList first, so the
    // precedence is the manager's own. User 5 already has a row and keeps "2" although the mutual
    // list names them. User 100 is the one logged in.
    sync(body({{"followList", {entry("1"), entry("100"), entry("5")}},
               {"fansList", {entry("3"), entry("1")}},
               {"mutualConcernList", {entry("1"), entry("2"), entry("5")}}}));
    EXPECT_EQ(relationOf("1"), "2");
    EXPECT_EQ(relationOf("2"), "1");
    EXPECT_EQ(relationOf("3"), "3");
    EXPECT_EQ(relationOf("5"), "2");
    // The user never becomes their own friend.
    EXPECT_EQ(relationOf("100"), std::nullopt);
}

struct OperationCase {
    const char* name;
    const char* list;
    // Unset means no row: before the operation here, and after it in `expected`.
    std::optional<std::string> stored;
    const char* operation;   // "1" unfollow, anything else follow
    std::optional<std::string> expected;
};

const OperationCase kOperationCases[] = {
    {"I unfollow someone I only follow", "myOperationList", "2", "1", std::nullopt},
    {"I unfollow a mutual friend", "myOperationList", "1", "1", "3"},
    {"I unfollow a fan: nothing", "myOperationList", "3", "1", "3"},
    {"I unfollow a stranger: nothing", "myOperationList", std::nullopt, "1", std::nullopt},
    {"I follow someone I follow: nothing", "myOperationList", "2", "0", "2"},
    {"I follow a mutual friend: nothing", "myOperationList", "1", "", "1"},
    {"I follow a fan", "myOperationList", "3", "0", "1"},
    {"I follow a stranger", "myOperationList", std::nullopt, "0", "2"},
    {"a fan unfollows me", "operationMeList", "3", "1", std::nullopt},
    {"a mutual friend unfollows me", "operationMeList", "1", "1", "2"},
    {"someone I follow unfollows me: nothing", "operationMeList", "2", "1", "2"},
    {"a stranger unfollows me: nothing", "operationMeList", std::nullopt, "1", std::nullopt},
    {"a fan follows me: nothing", "operationMeList", "3", "0", "3"},
    {"a mutual friend follows me: nothing", "operationMeList", "1", "0", "1"},
    {"someone I follow follows me", "operationMeList", "2", "0", "1"},
    {"a stranger follows me", "operationMeList", std::nullopt, "2", "3"},
};

TEST_F(SaroletDataManagerTest, OperationListsMoveRelationsByTheirTables) {
    for (const auto& c : kOperationCases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind. It succeeds on the first pass too, because
        // deleting an absent row returns true.
        ASSERT_TRUE(TSRSaroletDao::deleteFriendFromFriendListWithUserId(std::string("7")));
        if (c.stored) store("7", *c.stored);
        json op = operation("7", c.operation);
        // An empty operation in the table stands for an entry without the key, which must count as
        // a follow.
        if (std::string(c.operation).empty()) op.erase("operation");
        // Differs from the nickname that store() wrote, so the check below shows the profile being
        // copied even in cases where the relation stays as it was.
        op["userNickName"] = "renamed";
        sync(body({{c.list, {op}}}));
        EXPECT_EQ(relationOf("7"), c.expected);
        // A row that stays takes the entry's profile.
        if (c.expected) {
            EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("7"))->userNickName, "renamed");
        }
    }
}

TEST_F(SaroletDataManagerTest, ARelationChangeRefreshesTheCachedProfileWithTheNewRelation) {
    json profile = {{"userId", "7"}, {"userNickName", "old"}, {"userAvatar", ""}, {"relationType", "3"}};
    for (const char* key :
         {"userRealName", "mobileNumber", "mobileNumberVisibleFlag", "userVIPState", "userVIPExpireDate", "userCity",
          "userSex", "userEducation", "userSchool", "userSignature", "userIndustry", "userCompany", "userJob",
          "userFavorites", "userSalary", "loveValue", "totalLikeNumber", "userTotalGrowthValue",
          "orchardForbiddenFlag", "circleOfFriendsForbiddenFlag", "dontSeeHisCircleOfFriendsFlag", "mutualCount",
          "followMeCount", "iFollowCount", "userAlipay", "alipayRealName"}) {
        // Plain filler. The checks below look at the nickname and the relation alone.
        profile[key] = "0";
    }
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile));
    store("7", "3");
    // Following a fan turns "3" into "1", and the cached profile has to show the same change along
    // with the entry's nickname.
    sync(body({{"myOperationList", {operation("7", "0")}}}));
    auto cached = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("7"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->userNickName, "nick7");
    EXPECT_EQ(cached->relationType, "1");
}

TEST_F(SaroletDataManagerTest, ARefusedReplyChangesNothing) {
    ASSERT_TRUE(TSRSaroletDao::addFriendListRecentAccessTime(std::string("1300000000")));
    json refused = body({{"mutualConcernList", {entry("1")}}});
    // The body otherwise holds a valid list and a newer time, so unchanged rows and an unchanged
    // watermark show that the result code alone stops the merge.
    refused["resultCode"] = "1";
    sync(refused);
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"loadFriendListFailed"});
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), "1300000000");
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
}

TEST_F(SaroletDataManagerTest, TransportFailuresAndEmptyEnvelopesAreFailures) {
    const FixtureReply replies[] = {
        FixtureReply::withStatus(500),
        FixtureReply::json(R"({"standardCode":"2","standardMsg":"x"})"),
        FixtureReply::dropConnection(),
    };
    for (const auto& r : replies) {
        // One reply for each load. The sync() helper does not fit here, since it can queue only a
        // JSON body.
        server_.replyOnce("/api/member.php", "getfriend", r);
        const auto before = probe_->calls.size();
        manager_->loadFriendListWithRelationType("1", true);
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() > before; }));
        EXPECT_EQ(probe_->calls.back().name, "loadFriendListFailed");
    }
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
}

TEST_F(SaroletDataManagerTest, ANullListIsSkippedAndTheOthersStillApply) {
    store("7", "2");
    // A null and a plain string stand where lists belong. User 7 must still move from "2" to "1"
    // through the remaining valid list.
    sync(body({{"myOperationList", nullptr}, {"followList", "not a list"}, {"operationMeList", {operation("7", "0")}}}));
    EXPECT_EQ(relationOf("7"), "1");
}

TEST_F(SaroletDataManagerTest, AnEntryMissingAKeyIsStillStored) {
    json partial = entry("8");
    partial.erase("userJob");
    partial.erase("vipState");
    json withNull = entry("9");
    withNull["userCompany"] = nullptr;
    // The third entry has no userId and cannot be stored, which leaves three rows at the end: 8, 9
    // and 10.
    sync(body({{"mutualConcernList", {partial, withNull, json{{"userNickName", "no id"}}}},
               {"operationMeList", {[] {
                    json e = operation("10", "0");
                    e.erase("userAvatar");
                    return e;
                }()}}}));
    auto row = TSRSaroletDao::getFriendWithUserId(std::string("8"));
    ASSERT_TRUE(row);
    // A missing key is stored as an empty string, while an explicit null in the reply stays unset.
    EXPECT_EQ(row->userJob, "");
    EXPECT_EQ(row->userVIPState, "");
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("9"))->userCompany, std::nullopt);
    EXPECT_EQ(relationOf("10"), "3");
    EXPECT_EQ(TSRSaroletDao::getAllFriends().size(), 3u);
}

TEST_F(SaroletDataManagerTest, OverlappingRefreshesDeliverTheRelationAskedLast) {
    store("1", "1");
    store("3", "3");
    reply("member", "getfriend", body());
    reply("member", "getfriend", body());
    manager_->loadFriendListWithRelationType("1", true);
    manager_->loadFriendListWithRelationType("3", true);
    ASSERT_TRUE(waitFor([&] { return probe_->calls.size() == 2; }));
    // Both callbacks carry the list for "3", including the one answering the request for "1", so a
    // late reply cannot bring back a list the user has left.
    for (const auto& list : probe_->lists) EXPECT_EQ(ids(list), std::vector<std::string>{"3"});
}

TEST_F(SaroletDataManagerTest, AReplyForAUserWhoLoggedOutIsDropped) {
    reply("member", "getfriend", body({{"mutualConcernList", {entry("1")}}}));
    manager_->loadFriendListWithRelationType("1", true);
    // The login changes while the request is still under way, so the reply belongs to a user who
    // is no longer current.
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    // No delegate call is expected, so there is no callback to wait for and the test waits for the
    // network instead.
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
    // Switching back checks the other side too: the reply must not have been stored for the user
    // who asked.
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    EXPECT_TRUE(TSRSaroletDao::getAllFriends().empty());
    EXPECT_EQ(TSRSaroletDao::getFriendListRecentAccessTime(), std::nullopt);
}

TEST_F(SaroletDataManagerTest, WithoutASessionNothingIsAskedOrStored) {
    // With the stored login id gone there is no current user, so neither a request nor a callback
    // may follow.
    platform::UserDefaults::standard().remove("login_userId");
    EXPECT_TRUE(manager_->loadFriendListWithRelationType("1", true).empty());
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(probe_->calls.empty());
}

TEST_F(SaroletDataManagerTest, WithoutAListeningDelegateTheMergeStillRuns) {
    probe_->answersNothing = true;
    reply("member", "getfriend", body({{"mutualConcernList", {entry("1")}}}));
    manager_->loadFriendListWithRelationType("1", true);
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());
    EXPECT_EQ(relationOf("1"), "1");

    // The first half had a delegate that does not answer; here there is none at all, and the fan
    // must be stored all the same.
    manager_->setDelegate({});
    reply("member", "getfriend", body({{"fansList", {entry("2")}}}));
    manager_->loadFriendListWithRelationType("1", true);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(relationOf("2"), "3");
}

TEST_F(SaroletDataManagerTest, TheSingleInstanceLastsUntilCleared) {
    EXPECT_EQ(TSRSaroletDataManager::shareInstance(), manager_);
    TSRSaroletDataManager::clearInstance();
    // manager_ still holds the old instance, so its address cannot be reused and the comparison
    // proves that a new object was made.
    EXPECT_NE(TSRSaroletDataManager::shareInstance(), manager_);
}

TEST_F(SaroletDataManagerTest, RecentChatPartnersComeFromTheChatInfoRecordsNewestFirst) {
    store("7", "1");
    store("8", "3");
    TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([](TSRDatabase& db, bool&) {
        const char* sql =
            "insert into tsr_user_chatInfo(chatId,messageMode,fromUserId,toUserId,messagePubTime) "
            "values(:c,:m,:f,:t,:p)";
        db.executeUpdate(sql, {{"c", "1"}, {"m", "2"}, {"f", "7"}, {"t", "100"}, {"p", "900"}});
        db.executeUpdate(sql, {{"c", "2"}, {"m", "1"}, {"f", "100"}, {"t", "8"}, {"p", "1000"}});
        db.executeUpdate(sql, {{"c", "3"}, {"m", "1"}, {"f", "100"}, {"t", "7"}, {"p", "950"}});
        db.executeUpdate(sql, {{"c", "4"}, {"m", "2"}, {"f", "9"}, {"t", "100"}, {"p", "990"}});   // not a friend
        db.executeUpdate(sql, {{"c", "5"}, {"m", "2"}, {"f", "8"}, {"t", "300"}, {"p", "2000"}});  // someone else's
    });
    // User 7 has messages at 900 and 950 but appears once, placed by the newer one. User 8 comes
    // first with the message at 1000. User 9 at 990 would stand between them but has no friend
    // row.
    EXPECT_EQ(ids(manager_->getRecentChatUserList()), (std::vector<std::string>{"8", "7"}));
}

}  // namespace
