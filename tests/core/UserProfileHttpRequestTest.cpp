/*
 * Drives the profile, follow, note and report requests against a fixture server and checks what
 * each reply leaves behind: callbacks, stored profile, friend rows, session defaults, avatar file
 * and short invite address. The fixture logs in member 100. A typical test sets a reply, starts a
 * request with a ProbeDelegate, waits for the callback and then reads the stores. Where no
 * callback is expected, a test waits on a store or lets network and main loop go quiet. Held
 * replies let a test change the logged-in member between a request and its answer, so the order of
 * hold, switch and release matters.
 */
#include "RequestTestSupport.h"

#include "core/MemberScope.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"

#include <filesystem>

using platform::testing::FixtureReply;

namespace {

// Gives a full reply body whose nickname is built from the id, so user 200 gets "昵称200" and a test
// can tell whose data was written. The avatar is left empty; tests that need a download put in an
// address of the fixture server. Code "0" is the one that lets the reply be applied.
nlohmann::json profileBody(const std::string& userId, const std::string& code = "0") {
    nlohmann::json b = {
        {"resultCode", code}, {"userId", userId}, {"userNickName", "昵称" + userId}, {"bkname", "备注"},
        {"userAvatar", ""}, {"userRealName", "r"}, {"mobileNumber", "13800000000"},
        {"mobileNumberVisibleFlag", "1"}, {"userVIPState", "2"}, {"userVIPExpireDate", "0"}, {"userCity", "c"},
        {"userSex", "1"}, {"userEducation", "e"}, {"userSchool", "s"}, {"userSignature", "sig"},
        {"userIndustry", "i"}, {"userCompany", "co"}, {"userJob", "j"}, {"userFavorites", "f"},
        {"userSalary", "sa"}, {"loveValue", "5"}, {"totalLikeNumber", "6"}, {"userTotalGrowthValue", "7"},
        {"orchardForbiddenFlag", "0"}, {"circleOfFriendsForbiddenFlag", "0"},
        {"dontSeeHisCircleOfFriendsFlag", "0"}, {"mutualCount", "1"}, {"followMeCount", "2"},
        {"iFollowCount", "3"}, {"relationType", "1"}, {"userAlipay", "pay@x"}, {"alipayRealName", "实名"},
    };
    return b;
}

class UserProfileHttpRequestTest : public RequestTest {
protected:
    // Runs before each test body, so tests start as member 100 with the nickname handler pointing
    // at their own list. The shortener answers successfully by default; a test that needs it to
    // fail sets another reply afterwards.
    UserProfileHttpRequestTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        TSRUserProfileHttpRequest::setPushNicknameHandler([this](const std::string& n) { pushNicknames_.push_back(n); });
        server_.setReply("/short/create.php", FixtureReply::json(R"({"tinyurl":"https://t.test/abc"})"));
    }

    // Sets the reply first, then sends as member 100 and returns once the probe has its callback,
    // so callers can check results straight away. The wait uses EXPECT because a gtest ASSERT
    // returns without a value and would not compile in a function that returns the probe.
    std::shared_ptr<ProbeDelegate> loadProfile(const std::string& target, const nlohmann::json& body) {
        reply("member", "getinfo", body);
        auto probe = std::make_shared<ProbeDelegate>();
        // The last argument has no effect on what is sent: the visit flag follows the stored
        // switch and the target, as the first test shows by passing "1" and seeing "0" go out.
        makeRequest(probe)->loadUserProfileWithUserId("100", target, "ignored");
        EXPECT_TRUE(waitFor([&] { return probe->done(); }));
        return probe;
    }

    // Names the row "friend" plus the id, unlike the "昵称" plus id of a reply, so a changed
    // nickname shows that a reply reached the row. A failed ASSERT here leaves this helper, not
    // the test that called it.
    void addFriend(const std::string& id, const std::string& relation) {
        TSRUserElement e;
        e.userId = id;
        e.userNickName = "friend" + id;
        ASSERT_TRUE(TSRFriendStore::shared().addFriendToFriendList(e, relation));
    }

    // Gives nullopt when there is no row, which keeps "not in the list" apart from a row holding
    // some relation value.
    std::optional<std::string> relationOf(const std::string& id) {
        auto row = TSRFriendStore::shared().getFriendWithUserId(id);
        if (!row) return std::nullopt;
        return row->relationType;
    }

    std::vector<std::string> pushNicknames_;
};

}  // namespace

TEST_F(UserProfileHttpRequestTest, InvisibleVisitFlagFollowsTheSwitchExceptForTheOwnProfile) {
    // The code is non-zero, so the reply is not applied and needs no profile fields; this test
    // looks at the outgoing request alone.
    server_.setReply("/api/member.php", envelopeReply({{"resultCode", "9"}}));
    // Passes "1" on each call, so a "0" in the sent field can't have come from the argument.
    auto sentFlag = [&](const std::string& target) {
        auto probe = std::make_shared<ProbeDelegate>();
        makeRequest(probe)->loadUserProfileWithUserId("100", target, "1");
        EXPECT_TRUE(waitFor([&] { return probe->done(); }));
        return server_.lastRequest()->field("invisibleVisitFlag");
    };
    // With the switch not yet set, a visit to 200 sends "0" while the own profile sends "1".
    // Turning the switch on changes the flag for 200 to "1"; turning it off again leaves the own
    // profile at "1".
    EXPECT_EQ(sentFlag("200"), "0");
    EXPECT_EQ(sentFlag("100"), "1");
    defaults().setBool("invisible_visit_flag", true);
    EXPECT_EQ(sentFlag("200"), "1");
    defaults().setBool("invisible_visit_flag", false);
    EXPECT_EQ(sentFlag("100"), "1");
    // This is the request of the sentFlag("100") call just above, which is why user and target are
    // both 100.
    auto req = server_.lastRequest();
    EXPECT_EQ(req->mod(), "getinfo");
    EXPECT_EQ(req->field("userId"), "100");
    EXPECT_EQ(req->field("targetUserId"), "100");
    EXPECT_EQ(req->field("clientType"), "1");
}

TEST_F(UserProfileHttpRequestTest, AnotherUsersProfileUpdatesTheStoresOnly) {
    // Starts at relation "2" while the reply carries "1", so the later check on the row proves
    // that the relation was overwritten too.
    addFriend("200", "2");
    // Must be in place before the request, or log lines written while the reply is handled would
    // be missed.
    platform::LogCapture log;
    auto probe = loadProfile("200", profileBody("200"));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"loadUserProfileWithResultBody"});
    auto stored = TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userAlipay, "pay@x");
    auto row = TSRFriendStore::shared().getFriendWithUserId("200");
    EXPECT_EQ(row->userNickName, "昵称200");
    EXPECT_EQ(row->userNote, "备注");
    EXPECT_EQ(row->relationType, "1");
    // Session keys, push nickname and short address belong to the logged-in member, so a profile
    // of 200 must leave them untouched.
    EXPECT_FALSE(defaults().has("login_userNickName"));
    EXPECT_TRUE(pushNicknames_.empty());
    EXPECT_TRUE(server_.requestsTo("/short/create.php").empty());
    // Personal data stays out of the log.
    EXPECT_FALSE(log.contains("pay@x"));
    EXPECT_FALSE(log.contains("13800000000"));

    // A second reply updates the existing row.
    auto changed = profileBody("200");
    // Only the signature differs from the first reply, so the new value can come from nothing but
    // the second one.
    changed["userSignature"] = "new";
    loadProfile("200", changed);
    EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200"))->userSignature, "new");
}

// The profile store takes any user's profile, but the friend list is only updated where a row
// exists; creating one here would put a stranger among the friends.
TEST_F(UserProfileHttpRequestTest, AProfileOfSomeoneNotInTheFriendListAddsNoFriendRow) {
    loadProfile("300", profileBody("300"));
    EXPECT_TRUE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("300")));
    EXPECT_FALSE(TSRFriendStore::shared().getFriendWithUserId("300"));
}

TEST_F(UserProfileHttpRequestTest, ANonZeroCodeChangesNothingButStillCallsBack) {
    // Asks for the own profile because that is the case with the most effects: with code "0" it
    // would also write session keys and ask for a short address. The delegate still gets the
    // ordinary callback, so owners have to look at resultCode themselves.
    auto probe = loadProfile("100", profileBody("100", "1"));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"loadUserProfileWithResultBody"});
    EXPECT_EQ(probe->lastBody()["resultCode"], "1");
    EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("100")));
    EXPECT_FALSE(defaults().has("login_userNickName"));
    EXPECT_TRUE(server_.requestsTo("/short/create.php").empty());
}

TEST_F(UserProfileHttpRequestTest, TheOwnProfileRefreshesSessionAvatarAndShortUrl) {
    // A real one-pixel PNG is needed, since a body that is not an image is not kept as the avatar.
    platform::media::Bitmap pixel{1, 1, {255, 0, 0, 255}};
    server_.setReply("/avatar/100.png", FixtureReply::text(*platform::media::encodePng(pixel), "image/png"));
    auto body = profileBody("100");
    body["userAvatar"] = server_.url("/avatar/100.png");
    auto probe = loadProfile("100", body);
    EXPECT_EQ(probe->names(), std::vector<std::string>{"loadUserProfileWithResultBody"});
    // Checked without another wait: session keys and push nickname have to be in place by the time
    // the callback has been seen.
    EXPECT_EQ(defaults().string("login_userNickName"), "昵称100");
    EXPECT_EQ(defaults().string("login_userVIPState"), "2");
    EXPECT_EQ(defaults().string("login_userAvatar"), server_.url("/avatar/100.png"));
    EXPECT_EQ(pushNicknames_, std::vector<std::string>{"昵称100"});

    const auto avatar = *TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    // The avatar and the short address come from requests of their own that can finish after the
    // profile callback, so both results are waited for here.
    ASSERT_TRUE(waitFor([&] {
        return std::filesystem::exists(avatar) && defaults().string("shortInviteUrl100").has_value();
    }));
    EXPECT_EQ(defaults().string("shortInviteUrl100"), "https://t.test/abc");
    auto shortener = server_.requestsTo("/short/create.php");
    ASSERT_EQ(shortener.size(), 1u);
    EXPECT_EQ(shortener[0].field("url"), TSRSystemInfoTool::getUserInviteUrl());

    // A stored avatar and short address are kept: nothing is asked again.
    server_.clearRequests();
    loadProfile("100", body);
    // Gives an unwanted second download or shortener call time to go out; without it the two
    // checks below could pass too early.
    runUntilIdle();
    EXPECT_TRUE(server_.requestsTo("/avatar/100.png").empty());
    EXPECT_TRUE(server_.requestsTo("/short/create.php").empty());
}

// An own profile whose answer comes after its member logged out, another member logged in, is
// not the next member's: their session and the profile store stay as they were, nothing is
// asked after it, and its owner hears nothing either (the answer is dropped whole).
TEST_F(UserProfileHttpRequestTest, AnOwnProfileAnsweredAfterALogoutIsNobodysSession) {
    MemberScope::loggedIn("100");
    server_.replyOnce("/api/member.php", "getinfo", FixtureReply::heldUntilReleased(envelopeReply(profileBody("100"))));
    auto probe = std::make_shared<ProbeDelegate>();
    makeRequest(probe)->loadUserProfileWithUserId("100", "100", "1");
    // The request must have reached the server before the log-out, so that it was truly asked by
    // member 100 and only its answer comes late.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    MemberScope::loggedOut();
    TSRSystemInfoTool::setCurrentLoginUserId("101");
    MemberScope::loggedIn("101");
    server_.releaseHeld();
    // A dropped answer gives no callback to wait for, so the test lets the network and the main
    // loop run dry before checking that nothing happened.
    ASSERT_TRUE(settleNetwork());
    runUntilIdle();
    EXPECT_TRUE(probe->names().empty());
    EXPECT_FALSE(defaults().has("login_userNickName"));
    EXPECT_FALSE(defaults().has("login_userVIPState"));
    EXPECT_TRUE(pushNicknames_.empty());
    EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("100")));
    EXPECT_TRUE(server_.requestsTo("/short/create.php").empty());
}

TEST_F(UserProfileHttpRequestTest, AFailedAvatarOrShortenerLeavesNothingBehind) {
    server_.setReply("/avatar/100.png", FixtureReply::text("<html>not found</html>", "text/html"));
    server_.setReply("/short/create.php", FixtureReply::withStatus(500));
    // Seeds the key with an empty value so that its removal can be seen. Without it the key would
    // be absent from the start and the wait below would show nothing about the failed shortener.
    defaults().setString("shortInviteUrl100", "");
    auto body = profileBody("100");
    body["userAvatar"] = server_.url("/avatar/100.png");
    loadProfile("100", body);
    const auto avatar = *TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    ASSERT_TRUE(waitFor([&] {
        return !server_.requestsTo("/avatar/100.png").empty() && !defaults().has("shortInviteUrl100");
    }));
    // The wait above ends once the avatar request has been seen, perhaps before its answer is
    // handled; only after settling does the missing file mean that the HTML body was refused.
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(std::filesystem::exists(avatar));
}

// A profile asked for by a member who has logged out by the time it comes (another member, or
// nobody, logged in now) is theirs no more to keep: no store, no session key and no push nickname
// takes it, and the owner hears nothing of it.
TEST_F(UserProfileHttpRequestTest, AProfileThatComesOnceItsMemberLoggedOutKeepsNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> loggedIn;   // when the reply comes
        const char* target;
    };
    const Case cases[] = {
        {"another member's friend", std::string("101"), "200"},
        {"the own profile, another member logged in", std::string("101"), "100"},
        {"nobody logged in", std::nullopt, "200"},
    };
    // The friend row is added with 101 as the current member, and each pass makes 101 current
    // again before reading it, so both look at the same member's list.
    TSRSystemInfoTool::setCurrentLoginUserId("101");
    addFriend("200", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass has to go back to 100, because the one before it ended with 101 as the current
        // member.
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        MemberScope::loggedIn("100");
        server_.replyOnce("/api/member.php", "getinfo", FixtureReply::heldUntilReleased(envelopeReply(profileBody(c.target))));
        auto probe = std::make_shared<ProbeDelegate>();
        makeRequest(probe)->loadUserProfileWithUserId("100", c.target, "");
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        // The first branch goes straight from 100 to 101 with no loggedOut call between, unlike
        // the test above that logs out first; a late answer must be dropped either way.
        if (c.loggedIn) {
            TSRSystemInfoTool::setCurrentLoginUserId(*c.loggedIn);
            MemberScope::loggedIn(*c.loggedIn);
        } else {
            defaults().remove("login_userId");
            MemberScope::loggedOut();
        }
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        runUntilIdle();
        // Dropped whole: the screen that asked hears nothing either.
        EXPECT_TRUE(probe->names().empty());
        EXPECT_FALSE(TSRUserProfileDao::getUserBaseInfoWithUserId(std::string(c.target)));
        EXPECT_FALSE(defaults().has("login_userNickName"));
        EXPECT_TRUE(pushNicknames_.empty());
        TSRSystemInfoTool::setCurrentLoginUserId("101");
        // Still "friend200" rather than the "昵称200" a reply for 200 carries, so the late answer
        // did not reach the row.
        EXPECT_EQ(TSRFriendStore::shared().getFriendWithUserId("200")->userNickName, "friend200");
    }
}

TEST_F(UserProfileHttpRequestTest, AnOwnerThatHasGoneGetsNothingButTheStoresAreWritten) {
    reply("member", "getinfo", profileBody("200"));
    auto probe = std::make_shared<ProbeDelegate>();
    auto r = makeRequest(probe);
    r->loadUserProfileWithUserId("100", "200", "");
    std::weak_ptr<ProbeDelegate> weakProbe = probe;
    probe.reset();
    // Proves that the request does not keep its delegate alive. If it did, the owner would not
    // really be gone and the test would show nothing.
    ASSERT_TRUE(weakProbe.expired());
    // With no owner left to call back, the stored profile is the sign that the reply was handled.
    ASSERT_TRUE(waitFor([&] { return TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200")) != nullptr; }));
}

TEST_F(UserProfileHttpRequestTest, CallbacksTheOwnerDoesNotImplementAreSkipped) {
    auto owner = std::make_shared<ProbeDelegate>();
    // The probe answers the failure callback alone, so the successful load must skip its callback
    // and is noticed through the store instead.
    owner->answered = {ProbeDelegate::Method::LoadUserProfileFailed};
    auto r = makeRequest(owner);
    reply("member", "getinfo", profileBody("200"));
    r->loadUserProfileWithUserId("100", "200", "");
    ASSERT_TRUE(waitFor([&] { return TSRUserProfileDao::getUserBaseInfoWithUserId(std::string("200")) != nullptr; }));
    // Takes the place of the standing reply for one call. The single recorded name at the end
    // shows both that the failure was reported and that the earlier success was not.
    server_.replyOnce("/api/member.php", "getinfo", FixtureReply::withStatus(502));
    r->loadUserProfileWithUserId("100", "200", "");
    ASSERT_TRUE(waitFor([&] { return owner->done(); }));
    EXPECT_EQ(owner->names(), std::vector<std::string>{"loadUserProfileFailed"});
}

TEST_F(UserProfileHttpRequestTest, FollowAndUnfollowMoveTheFriendRelation) {
    struct Case {
        const char* mod;
        std::optional<std::string> before;
        std::optional<std::string> after;
    };
    // Following turns no row into "2" and "3" into "1"; unfollowing undoes this, turning "1" into
    // "3" and removing a "2" row. The other pairs stay as they are, including "9", a value neither
    // action moves.
    const Case cases[] = {
        {"attention", std::nullopt, "2"}, {"attention", "1", "1"}, {"attention", "2", "2"},
        {"attention", "3", "1"},          {"attention", "9", "9"}, {"cancelattention", std::nullopt, std::nullopt},
        {"cancelattention", "1", "3"},    {"cancelattention", "2", std::nullopt}, {"cancelattention", "3", "3"},
        {"cancelattention", "9", "9"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh id for each case, 500 to 509, keeps a row left by one case from becoming the
        // starting state of another.
        const std::string id = std::to_string(500 + n++);
        SCOPED_TRACE(std::string(c.mod) + " from " + c.before.value_or("no row"));
        if (c.before) addFriend(id, *c.before);
        reply("member", c.mod, {{"resultCode", "0"}});
        auto probe = std::make_shared<ProbeDelegate>();
        auto r = makeRequest(probe);
        if (std::string(c.mod) == "attention") {
            // Following takes a whole element, since it may have to create the friend row;
            // unfollowing needs just the id.
            auto target = std::make_shared<TSRUserElement>();
            target->userId = id;
            target->userNickName = "目标";
            r->followWithUserId("100", target);
        } else {
            r->cancelFollowWithUserId("100", id);
        }
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        EXPECT_EQ(relationOf(id), c.after);
        EXPECT_EQ(server_.lastRequest()->field("targetUserId"), id);
    }
}

TEST_F(UserProfileHttpRequestTest, FollowReportsTheTargetAndLeavesTheListOnOtherCodes) {
    // A resultCode other than "0" still arrives through the ordinary callback, with the target's
    // id, but adds no friend row.
    reply("member", "attention", {{"resultCode", "2"}});
    auto probe = std::make_shared<ProbeDelegate>();
    auto target = std::make_shared<TSRUserElement>();
    target->userId = "600";
    makeRequest(probe)->followWithUserId("100", target);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"followWithResultBody"});
    EXPECT_EQ(probe->calls.back().args, std::vector<std::string>{"600"});
    EXPECT_FALSE(relationOf("600"));

    // Here the code sits in standardCode outside a result body, and the same "2" leads to the
    // failure callback instead.
    server_.replyOnce("/api/member.php", "attention", FixtureReply::json(R"({"standardCode":"2"})"));
    auto failed = std::make_shared<ProbeDelegate>();
    makeRequest(failed)->followWithUserId("100", target);
    ASSERT_TRUE(waitFor([&] { return failed->done(); }));
    EXPECT_EQ(failed->names(), std::vector<std::string>{"followFailed"});
}

TEST_F(UserProfileHttpRequestTest, TheNoteReachesTheFriendListOnlyOnceTheServerTookIt) {
    addFriend("700", "1");
    server_.replyOnce("/api/member.php", "updatebkname", FixtureReply::withStatus(500));
    auto probe = std::make_shared<ProbeDelegate>();
    makeRequest(probe)->addNoteWithUserId("100", "700", "老同学");
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"addNoteFailed"});
    // The row still has the empty note it was added with, although the request did carry the new
    // text: the note is written after the server's answer, not when it is sent.
    EXPECT_EQ(TSRFriendStore::shared().getFriendWithUserId("700")->userNote, "");
    EXPECT_EQ(server_.lastRequest()->field("noteContent"), "老同学");

    reply("member", "updatebkname", {{"resultCode", "0"}});
    auto ok = std::make_shared<ProbeDelegate>();
    makeRequest(ok)->addNoteWithUserId("100", "700", "老同学");
    ASSERT_TRUE(waitFor([&] { return ok->done(); }));
    EXPECT_EQ(TSRFriendStore::shared().getFriendWithUserId("700")->userNote, "老同学");
}

TEST_F(UserProfileHttpRequestTest, ReportSendsFixedChatIdsAndStubsSendNothing) {
    server_.setReply("/api/member.php", envelopeReply({{"resultCode", "0"}}));
    auto probe = std::make_shared<ProbeDelegate>();
    auto r = makeRequest(probe);
    r->userReportWithUserId("100", "800", "spam", "5|6|7");
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    auto req = server_.lastRequest();
    EXPECT_EQ(req->mod(), "report");
    // Whatever chat ids are passed, the report names the same two.
    EXPECT_EQ(req->field("chatIds"), "0|1");
    EXPECT_EQ(req->field("reportReason"), "spam");

    // Taken after the report has finished, so any increase would come from the three calls below,
    // which must neither send a request nor call back.
    const auto before = server_.requestCount();
    probe->calls.clear();
    r->addCircleOfFriendsForbiddenUserWithUserId("100", {"1"});
    r->deleteCircleOfFriendsForbiddenUserWithUserId("100", {"1"});
    r->deleteBlackListUserWithUserId("100", "2");
    runUntilIdle();
    EXPECT_EQ(server_.requestCount(), before);
    EXPECT_TRUE(probe->calls.empty());

    r->addOrchardForbiddenUserWithUserId("100", {});
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(server_.lastRequest()->field("forbiddenUserList"), "");
    // An empty list is still sent as an empty field; this check tells that apart from a field left
    // out of the request.
    EXPECT_TRUE(server_.lastRequest()->hasField("forbiddenUserList"));
}
