// What the shared managers and stores hand on holds to the member it was asked for: an answer that
// comes once that member has logged out and another has logged in reaches neither the screens nor
// the stores of the next member.

#include "tests/core/CoreTest.h"
#include "tests/feed/FeedTest.h"

#include "core/MemberScope.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "feed/meet/TSRMeetDataManager.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/UsableFruit.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/testing/RecordingProbe.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;

namespace {

// The feed screen showing a list, as the manager's delegate.
class FeedScreen : public platform::testing::RecordingProbe<TSRMeetDataManagerDelegate> {
public:
    void loadAllCircleOfFriendsMessageListFinishWithResult(const MessageList&) override { record(__func__); }
    void loadAllCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadMyInterestedCircleOfFriendsMessageListFinishWithResult(const MessageList&) override { record(__func__); }
    void loadMyInterestedCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadCircleOfFriendsMessageListFinishWithResult(const MessageList&, const std::optional<std::string>&) override {
        record(__func__);
    }
    void loadCircleOfFriendsMessageListFailed() override { record(__func__); }
};

// The contact face of the messages tab, as the friend manager's delegate.
class ContactScreen : public platform::testing::RecordingProbe<TSRSaroletDataManagerDelegate> {
public:
    void loadFriendListSucceedWithFriendList(const std::vector<std::shared_ptr<TSRUserElement>>&) override {
        record(__func__);
    }
    void loadFriendListFailed() override { record(__func__); }
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

template <class List>
std::string idsOf(const List& list, std::optional<std::string> (*id)(const typename List::value_type&)) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(id(e).value_or("?"));
    return joined(ids);
}

// A friend's whole profile as the server gives it (the profile store takes only a whole one).
json friendProfile() {
    json body = {{"resultCode", "0"}, {"userId", "7"}, {"userNickName", "老王"}, {"relationType", "1"}};
    for (const char* key : {"bkname", "userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
                            "userVIPState", "userVIPExpireDate", "userCity", "userSex", "userEducation", "userSchool",
                            "userSignature", "userIndustry", "userCompany", "userJob", "userFavorites", "userSalary",
                            "loveValue", "totalLikeNumber", "userTotalGrowthValue", "orchardForbiddenFlag",
                            "circleOfFriendsForbiddenFlag", "dontSeeHisCircleOfFriendsFlag", "mutualCount",
                            "followMeCount", "iFollowCount", "userAlipay", "alipayRealName"}) {
        body[key] = "";
    }
    return body;
}

std::optional<std::string> statusId(const std::shared_ptr<TSRCircleOfFriendMessageElement>& s) { return s->messageId; }
std::optional<std::string> userId(const std::shared_ptr<TSRUserElement>& u) { return u->userId; }

class MemberAnswersTest : public platform::testing::ApiServerTest<CoreTest> {
protected:
    MemberAnswersTest() {
        TSRMeetDataManager::shareInstance()->setDelegate(feedScreen_);
        TSRSaroletDataManager::shareInstance()->setDelegate(contactScreen_);
        fruitObserver_ = UsableFruit::observe([this](const std::string& count) { fruitHeard_.push_back(count); });
    }

    static void logIn(const std::string& member) {
        MemberScope::loggedOut();
        TSRSystemInfoTool::setCurrentLoginUserId(member);
        MemberScope::loggedIn(member);
    }

    // What the screens heard and the stores hold for the member logged in now, as `shown` reads it.
    std::string heard() const {
        return joined(feedScreen_->names()) + joined(contactScreen_->names()) + joined(fruitHeard_);
    }
    void forget() {
        feedScreen_->calls.clear();
        contactScreen_->calls.clear();
        fruitHeard_.clear();
    }

    std::shared_ptr<FeedScreen> feedScreen_ = std::make_shared<FeedScreen>();
    std::shared_ptr<ContactScreen> contactScreen_ = std::make_shared<ContactScreen>();
    std::vector<std::string> fruitHeard_;
    platform::ObserverToken fruitObserver_;
};

// Each shared manager or store asks for 100, who logs out while the answer is on its way; 101 logs
// in, and the answer comes: nothing of it shows or is stored. The same answer for 100 while 100
// is still logged in shows (what the case reads would see it).
TEST_F(MemberAnswersTest, AnAnswerForAMemberWhoLoggedOutReachesNoSharedManagerOrStore) {
    const auto square = [] { return std::make_shared<TSRSquareHttpRequest>(); };
    const auto orchard = [] { return TSRSquareDataManager::shareInstance()->myOrchardInfo(); };
    const auto market = [] { return TSRSquareDataManager::shareInstance()->employeeMarketInfo(); };
    const json friendEntry = {{"userId", "7"},        {"userNickName", "老王"}, {"userAvatar", ""},
                              {"vipState", "0"},      {"userIndustry", ""},   {"userCompany", ""},
                              {"userJob", ""},        {"userNote", ""}};
    const struct {
        const char* name;
        const char* script;
        const char* mod;
        json body;
        std::function<void()> ask;            // for 100, logged in
        std::function<std::string()> stored;  // what the stores hold for the member logged in
    } cases[] = {
        {"the followed feed (好友萨动)", "friend", "getfriendmessage",
         {{"resultCode", "0"}, {"messageList", {statusDic("31", "7")}}},
         [] { (void)TSRMeetDataManager::shareInstance()->loadMyInterestedCircleOfFriendsMessageListWithLoadType("1", true); },
         [] { return idsOf(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList(), statusId); }},
        {"the own timeline (我的萨动)", "friend", "getafriendmessage",
         {{"resultCode", "0"}, {"loveValue", "5"}, {"messageList", {statusDic("32", "100")}}},
         [] { (void)TSRMeetDataManager::shareInstance()->loadCircleOfFriendsMessageListWithLoadType("1", "100", true); },
         [] { return idsOf(TSRMeetDao::getCircleOfFriendsMessageListWithUserId("100"), statusId); }},
        {"everyone's feed", "friend", "getallmessage", {{"resultCode", "0"}, {"messageList", {statusDic("33", "7")}}},
         [] { (void)TSRMeetDataManager::shareInstance()->loadAllCircleOfFriendsMessageListWithLoadType("1", true); },
         [] { return idsOf(TSRMeetDao::getAllCircleOfFriendsMessageList(), statusId); }},
        {"the friend list", "member", "getfriend",
         {{"resultCode", "0"}, {"currentTime", "1400000000"}, {"mutualConcernList", {friendEntry}}},
         [] { (void)TSRSaroletDataManager::shareInstance()->loadFriendListWithRelationType("1", true); },
         [] { return idsOf(TSRSaroletDao::getAllFriends(), userId); }},
        {"a friend's profile", "member", "getinfo", friendProfile(),
         [] {
             auto request = std::make_shared<TSRUserProfileHttpRequest>();
             request->loadUserProfileWithUserId("100", "7", "");
         },
         [] {
             auto profile = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("7"));
             return profile ? profile->userNickName.value_or("?") : std::string();
         }},
        {"the own orchard", "fruit", "getorchard", {{"resultCode", "0"}, {"userTotalGainsFruitNumber", "77"}},
         [square] { square()->loadOrchardInfoWithUserId("100", "100"); },
         [orchard] { return orchard()->userTotalGainsFruitNumber.value_or(""); }},
        {"the usable fruit", "fruit", "fruitplate", {{"resultCode", "0"}, {"userUsableFruitNumber", "88"}},
         [] { UsableFruit::refresh(); }, [] { return std::string(); }},
        {"the employee market", "employ", "getemployee", {{"resultCode", "0"}, {"userUsableFruitNumber", "99"}},
         [square] { square()->loadLongtermEmployeeMarketInfoWithUserId("100"); },
         [market] { return market()->userUsableFruitNumber.value_or(""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/api/") + c.script + ".php";
        logIn("100");
        forget();
        server_.replyOnce(path, c.mod, FixtureReply::heldUntilReleased(envelopeReply(c.body)));
        c.ask();
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        logIn("101");
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(heard(), "");
        EXPECT_EQ(c.stored(), "");
        logIn("100");
        EXPECT_EQ(c.stored(), "");

        // 100 still logged in when it comes: it shows.
        server_.replyOnce(path, c.mod, envelopeReply(c.body));
        c.ask();
        ASSERT_TRUE(settleNetwork());
        EXPECT_NE(heard() + c.stored(), "");
    }
}

}  // namespace
