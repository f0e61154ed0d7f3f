/*
 * Runs TSRUserProfileDao against its database: profiles go in as JSON and come back as records,
 * whose fields are compared with what was sent. Profile values carry their key and a tag, so a
 * field read from the wrong column or left from an older write shows up. Return values are checked
 * too; for updates and deletes they tell whether the statement ran, not whether it changed a row.
 * The last test mixes the operations at random beside an in-memory model.
 */
#include "CoreTest.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Log.h"
#include "platform/testing/SeededRandom.h"

#include <map>

namespace {

// bkname is not listed, since a profile is accepted without it; one that lacks userSalary is
// refused.
const char* const kProfileKeys[] = {
    "userId", "userNickName", "userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
    "userVIPState", "userVIPExpireDate", "userCity", "userSex", "userEducation", "userSchool", "userSignature",
    "userIndustry", "userCompany", "userJob", "userFavorites", "userSalary", "loveValue", "totalLikeNumber",
    "userTotalGrowthValue", "orchardForbiddenFlag", "circleOfFriendsForbiddenFlag",
    "dontSeeHisCircleOfFriendsFlag", "mutualCount", "followMeCount", "iFollowCount", "relationType",
    "userAlipay", "alipayRealName",
};

nlohmann::json profile(const std::string& userId, const std::string& tag) {
    nlohmann::json p = nlohmann::json::object();
    for (const char* k : kProfileKeys) p[k] = std::string(k) + "-" + tag;
    // Set after the loop, which has just stored "userId-" plus the tag here; lookups need the
    // plain id.
    p["userId"] = userId;
    p["bkname"] = "note-" + tag;
    return p;
}

class UserProfileDaoTest : public CoreTest {};

}  // namespace

TEST_F(UserProfileDaoTest, AddGetAndUpdateRoundTripEveryColumn) {
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("200", "a")));
    auto e = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->userId, "200");
    EXPECT_EQ(e->userNote, "note-a");
    EXPECT_EQ(e->userSalary, "userSalary-a");
    EXPECT_EQ(e->alipayRealName, "alipayRealName-a");
    EXPECT_EQ(e->dontSeeHisCircleOfFriendsFlag, "dontSeeHisCircleOfFriendsFlag-a");
    EXPECT_EQ(e->userDream, "");       // not stored: keeps the new record's value
    EXPECT_EQ(e->likeTime, "");

    ASSERT_TRUE(TSRUserProfileDao::updateUserBaseInfoWithDictionary(profile("200", "b")));
    e = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200"));
    EXPECT_EQ(e->userNickName, "userNickName-b");
    EXPECT_EQ(e->userNote, "note-b");
    EXPECT_EQ(TSRUserProfileDao::getUserNickNameWithTargetUserId(std::string("200")), "userNickName-b");
}

// Three unusual inputs end differently: a missing bkname gives an empty note, a JSON null comes
// back as no value, and the number 12 comes back as text.
TEST_F(UserProfileDaoTest, MissingAndNullValues) {
    platform::LogCapture log;
    auto p = profile("201", "a");
    p.erase("bkname");
    p["userCity"] = nullptr;
    p["loveValue"] = 12;
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(p));
    auto e = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("201"));
    EXPECT_EQ(e->userNote, "");
    EXPECT_EQ(e->userCity, std::nullopt);
    EXPECT_EQ(e->loveValue, "12");

    // Cleared so that the log check below covers the refused add alone, which must leave no row
    // and write no log line.
    log.clear();
    auto incomplete = profile("202", "a");
    incomplete.erase("userSalary");
    EXPECT_FALSE(TSRUserProfileDao::addUserBaseInfoWithDictionary(incomplete));
    EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("202")));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(TSRUserProfileDao::updateUserBaseInfoWithDictionary(incomplete));
    EXPECT_FALSE(TSRUserProfileDao::addUserBaseInfoWithDictionary(nullptr));
}

// A row is identified by the logged-in user together with the profile's id, so id 300 can be held
// once for each login. Lookups see the rows of the current login: after the switch to 777 the
// first row is hidden, not replaced.
TEST_F(UserProfileDaoTest, RowsBelongToTheLoggedInUser) {
    // Before any login rows go under "100001".
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("300", "first")));
    TSRSystemInfoTool::setCurrentLoginUserId("777");
    EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("300")));
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("300", "second")));
    EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("300"))->userNote, "note-second");
    TSRSystemInfoTool::setCurrentLoginUserId("100001");
    EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("300"))->userNote, "note-first");
    // A second add of the same pair is refused and rolled back.
    EXPECT_FALSE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("300", "again")));
    EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("300"))->userNote, "note-first");
}

TEST_F(UserProfileDaoTest, StateNoteAndDeleteOperations) {
    ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("400", "a")));
    TSRUserElement e;
    e.userId = "400";
    e.userNickName = "新名字";
    e.userNote = "";
    // This writes part of the row. relationType, not set by the test, goes from "relationType-a"
    // to "0", while userSalary is not written and keeps its value.
    EXPECT_TRUE(TSRUserProfileDao::updateStateForUserElement(&e));
    auto stored = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("400"));
    EXPECT_EQ(stored->userNickName, "新名字");
    EXPECT_EQ(stored->relationType, "0");
    EXPECT_EQ(stored->userSalary, "userSalary-a");

    // A field without a value makes the whole update fail, whereas the empty note above was
    // accepted.
    e.userJob = std::nullopt;
    EXPECT_FALSE(TSRUserProfileDao::updateStateForUserElement(&e));
    EXPECT_FALSE(TSRUserProfileDao::updateStateForUserElement(nullptr));

    EXPECT_TRUE(TSRUserProfileDao::updateUserNoteForUserWithUserId(std::string("400"), std::string("备注")));
    EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("400"))->userNote, "备注");
    EXPECT_FALSE(TSRUserProfileDao::updateUserNoteForUserWithUserId(std::string("400"), std::nullopt));
    // Matching no row still counts as run.
    EXPECT_TRUE(TSRUserProfileDao::updateUserBaseInfoWithDictionary(profile("999", "x")));
    EXPECT_TRUE(TSRUserProfileDao::deleteUserBaseInfoWithUserId(std::string("400")));
    EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("400")));
    EXPECT_FALSE(TSRUserProfileDao::getUserNickNameWithTargetUserId(std::string("400")));
}

// Random adds, updates, note changes and deletes against a model, reopening the database
// every so often; every read is compared with the model.
TEST_F(UserProfileDaoTest, AgreesWithAModelUnderRandomOperations) {
    platform::testing::SeededRandom rng;
    // The model starts empty, so the table must hold no rows for ids 0 to 24 when the test begins.
    std::map<std::string, std::pair<std::string, std::string>> model;   // userId -> (nickname, note)
    for (int step = 0; step < 600; ++step) {
        // With 25 ids over 600 steps an id comes up about 24 times on average, so operations meet
        // both present and absent rows.
        const std::string id = std::to_string(rng() % 25);
        const std::string tag = std::to_string(step);
        // Taken before the switch, because the add and delete cases change the model.
        const bool exists = model.count(id) > 0;
        switch (rng() % 5) {
        case 0:
            EXPECT_EQ(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile(id, tag)), !exists);
            if (!exists) model[id] = {"userNickName-" + tag, "note-" + tag};
            break;
        case 1:
            // True is expected even when the id has no row; the model then stays as it is, so a
            // later read would catch an update that inserted one.
            EXPECT_TRUE(TSRUserProfileDao::updateUserBaseInfoWithDictionary(profile(id, tag)));
            if (exists) model[id] = {"userNickName-" + tag, "note-" + tag};
            break;
        case 2:
            EXPECT_TRUE(TSRUserProfileDao::updateUserNoteForUserWithUserId(id, "n" + tag));
            if (exists) model[id].second = "n" + tag;
            break;
        case 3:
            EXPECT_TRUE(TSRUserProfileDao::deleteUserBaseInfoWithUserId(id));
            model.erase(id);
            break;
        default: {
            auto e = TSRUserProfileDao::getUserBaseInfoWithUserId(id);
            ASSERT_EQ(bool(e), exists) << "step " << step;
            if (e) {
                EXPECT_EQ(e->userNickName, model[id].first);
                EXPECT_EQ(e->userNote, model[id].second);
            }
        }
        }
        // Closes after steps 149, 299, 449 and 599. When steps follow, the next call has to work
        // on a reopened database, and later reads show whether earlier writes survived the close.
        if (step % 150 == 149) TSRSqdbConnection::close();
    }
}
