#include "FriendsTest.h"

#include "friends/TSRFriendNameCheck.h"

#include "core/MemberScope.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatManager.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/ResourceLimit.h"

#include <any>
#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;

namespace {

// The session user "100" with the friend "200", stored as 老王 with the picture kOldPicture; the
// server's profile of 200 is what each test makes it. Friends the check posts as changed are kept
// in `changed_`.
class FriendNameCheckTest : public FriendsTest {
protected:
    static constexpr const char* kOldPicture = "https://site.test/avatars/200-old.jpg";
    static constexpr const char* kNewPicture = "https://site.test/avatars/200.jpg";

    FriendNameCheckTest() {
        platform::settings::set("site.baseUrl", "https://site.test/");
        storeFriend("100", "200", "老王");
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            TSRFriendNameCheck::kFriendChangedNotification, [this](const platform::Notification& n) {
                if (const auto* id = std::any_cast<std::string>(&n.value)) changed_.push_back(*id);
            });
    }

    static void storeFriend(const std::string& login, const std::string& id, const std::string& nick) {
        TSRSystemInfoTool::setCurrentLoginUserId(login);
        auto e = user(id, nick);
        e.userNote = "";
        e.userAvatar = kOldPicture;
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, "1"));
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    // The server's profile of 200 as the viewer sees it, for the next ask.
    static json profile(const std::string& nick, const std::string& picture = kOldPicture) {
        return {{"resultCode", "0"}, {"userId", "200"},       {"userNickName", nick},
                {"userAvatar", picture}, {"userVIPState", "0"}, {"relationType", "1"}};
    }
    // A message of `userId` names its sender `claimed`.
    static void noticeName(const std::string& userId, const std::string& claimed) {
        check().notice(userId, {claimed, std::nullopt});
    }
    std::size_t asks() const { return requestCount("member", "getinfo"); }
    static std::optional<std::string> storedName() { return TSRSaroletDao::getUserNickNameWithTargetUserId("200"); }
    static std::optional<std::string> storedPicture() {
        const auto row = TSRSaroletDao::getFriendWithUserId("200");
        return row ? row->userAvatar : std::nullopt;
    }
    static TSRFriendNameCheck& check() { return *TSRFriendNameCheck::shared(); }

    std::vector<std::string> changed_;
    platform::ObserverToken observer_;
};

// Only a friend the store holds under another name or picture is asked about (a picture only
// from the service's own site); the ask is the viewer's own profile request of that friend.
TEST_F(FriendNameCheckTest, OnlyAStoredFriendNamedOrPicturedOtherwiseIsAskedAbout) {
    struct Case {
        const char* name;
        std::string userId;
        TSRFriendNameCheck::Identity claimed;
        bool loggedIn;
        bool asks;
    };
    const Case cases[] = {
        {"the stored name", "200", {"老王", std::nullopt}, true, false},
        {"the stored name and picture", "200", {"老王", kOldPicture}, true, false},
        {"a stranger", "300", {"陌生人", "https://site.test/avatars/300.jpg"}, true, false},
        {"the system account", "admin", {"小特萨", std::nullopt}, true, false},
        {"the user", "100", {"我自己", std::nullopt}, true, false},
        {"no name", "200", {"", ""}, true, false},
        {"a picture of another site", "200", {"老王", "https://evil.test/200.jpg"}, true, false},
        {"nobody logged in", "200", {"新名字", std::nullopt}, false, false},
        {"another name", "200", {"新名字", std::nullopt}, true, true},
        {"another picture", "200", {"老王", kNewPicture}, true, true},
        {"another picture without a name", "200", {std::nullopt, "https://site.test/avatars/200-2.jpg"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.loggedIn) platform::UserDefaults::standard().remove("login_userId");
        const auto before = asks();
        server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("老王")));
        check().notice(c.userId, c.claimed);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(asks() - before, c.asks ? 1u : 0u);
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    auto sent = lastRequest("member", "getinfo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("targetUserId"), "200");
}

// The store, and whoever shows the friend's name and picture, take the server's answer: the name
// and picture it holds come in and are posted as changed; what it does not hold changes nothing.
TEST_F(FriendNameCheckTest, TheStoreTakesTheServersNameAndPictureNotTheMessages) {
    struct Case {
        const char* name;
        TSRFriendNameCheck::Identity claimed;
        FixtureReply answer;
        const char* storedName;
        const char* storedPicture;
        bool posted;
    };
    const Case cases[] = {
        {"renamed", {"果农小新", std::nullopt}, envelopeReply(profile("果农小新")), "果农小新", kOldPicture, true},
        {"a name the server does not hold", {"小特萨", std::nullopt}, envelopeReply(profile("果农小新")), "果农小新",
         kOldPicture, false},
        {"a new picture", {"果农小新", kNewPicture}, envelopeReply(profile("果农小新", kNewPicture)), "果农小新",
         kNewPicture, true},
        {"a picture the server does not hold", {"果农小新", "https://site.test/avatars/someone.jpg"},
         envelopeReply(profile("果农小新", kNewPicture)), "果农小新", kNewPicture, false},
        {"renamed and pictured anew", {"小新", kOldPicture}, envelopeReply(profile("小新", kOldPicture)), "小新",
         kOldPicture, true},
        {"refused", {"别的名字", "https://site.test/avatars/other.jpg"}, envelopeReply({{"resultCode", "1"}}), "小新",
         kOldPicture, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changed_.clear();
        server_.setReply("/api/member.php", "getinfo", c.answer);
        check().notice("200", c.claimed);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(storedName(), c.storedName);
        EXPECT_EQ(storedPicture(), c.storedPicture);
        EXPECT_EQ(changed_, c.posted ? std::vector<std::string>{"200"} : std::vector<std::string>{});
    }
    // The relation and the rest of the row stay as they were.
    EXPECT_EQ(relationOf("200"), "1");
}

// One ask a name, however many messages carry it, while the ask is on its way and after its
// answer; another name is asked about; an ask that got no answer is made again at the next
// message of that name.
TEST_F(FriendNameCheckTest, EachNameIsAskedAboutOnceUnlessNoAnswerCame) {
    server_.setReply("/api/member.php", "getinfo", FixtureReply::heldUntilReleased(envelopeReply(profile("小新"))));
    noticeName("200", "小新");
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    noticeName("200", "小新");
    EXPECT_EQ(check().pendingCount(), 1u);
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("小新")));
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    noticeName("200", "小新");
    noticeName("200", "小特萨");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 2u);

    server_.setReply("/api/member.php", "getinfo", FixtureReply::withStatus(500));
    noticeName("200", "果农");
    ASSERT_TRUE(settleNetwork());
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("果农")));
    noticeName("200", "果农");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 4u);
    EXPECT_EQ(storedName(), "果农");
    EXPECT_EQ(check().pendingCount(), 0u);
}

// An answer that comes once the member who asked has logged out, and another has logged in,
// writes nothing into either member's store and tells nobody; the asker's next message of the
// same claim, once they are back, asks again.
TEST_F(FriendNameCheckTest, AnAnswerForAMemberNoLongerLoggedInChangesNothing) {
    storeFriend("101", "200", "王哥");
    MemberScope::loggedIn("100");
    server_.setReply("/api/member.php", "getinfo",
                     FixtureReply::heldUntilReleased(envelopeReply(profile("果农小新", kNewPicture))));
    check().notice("200", {"果农小新", kNewPicture});
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    MemberScope::loggedOut();
    TSRSystemInfoTool::setCurrentLoginUserId("101");
    MemberScope::loggedIn("101");
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(storedName(), "王哥");
    EXPECT_EQ(storedPicture(), kOldPicture);
    EXPECT_TRUE(changed_.empty());
    EXPECT_EQ(check().pendingCount(), 0u);

    TSRSystemInfoTool::setCurrentLoginUserId("100");
    MemberScope::loggedIn("100");
    EXPECT_EQ(storedName(), "老王");
    EXPECT_EQ(storedPicture(), kOldPicture);
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("果农小新", kNewPicture)));
    check().notice("200", {"果农小新", kNewPicture});
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 2u);
    EXPECT_EQ(storedName(), "果农小新");
    EXPECT_EQ(storedPicture(), kNewPicture);
    EXPECT_EQ(changed_, std::vector<std::string>{"200"});
}

// An answer that comes on a full disk is still taken: the store keeps the name and picture in
// memory until there is room, so they follow at once and the next message of them asks nothing.
TEST_F(FriendNameCheckTest, AnAnswerThatComesOnAFullDiskIsTakenAllTheSame) {
    server_.setReply("/api/member.php", "getinfo",
                     FixtureReply::heldUntilReleased(envelopeReply(profile("果农小新", kNewPicture))));
    check().notice("200", {"果农小新", kNewPicture});
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    {
        platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
    }
    EXPECT_EQ(storedName(), "果农小新");
    EXPECT_EQ(storedPicture(), kNewPicture);
    EXPECT_EQ(changed_, std::vector<std::string>{"200"});
    check().notice("200", {"果农小新", kNewPicture});
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 1u);
}

// Watching the instant-messaging client: what a friend's message, received now or handed over
// from while the device was away, says of its sender (name and picture) is checked; what the
// user's own messages and group messages say is not.
TEST_F(FriendNameCheckTest, WatchingHearsWhatFriendsMessagesCallThem) {
    platform::testing::ImTestBed bed(home() / "im");
    ASSERT_TRUE(loginSharedIm(bed));
    auto& shared = platform::im::ImClient::shared();
    check().watch(shared.chatManager());
    check().watch(shared.chatManager());
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("果农小新")));

    ASSERT_TRUE(bed.login("friend", "200"));
    bed.sendText("friend", "100", "我改名了", {{"userNickName", "果农小新"}, {"userAvatar", ""}});
    bed.sendText("friend", "100", "还是我", {{"userNickName", "果农小新"}, {"userAvatar", ""}});
    bed.settle();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 1u);
    EXPECT_EQ(storedName(), "果农小新");

    // Sent while the user's device was away: handed over at its next login.
    bool off = false;
    shared.chatManager().asyncLogoffWithUnbindDeviceToken(false, [&](const json&, const auto&) { off = true; });
    ASSERT_TRUE(waitFor([&] { return off; }));
    bed.sendText("friend", "100", "你不在", {{"userNickName", "小新"}, {"userAvatar", kNewPicture}});
    bed.settle();
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("小新", kNewPicture)));
    ASSERT_TRUE(loginSharedIm(bed));
    bed.settle();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 2u);
    EXPECT_EQ(storedName(), "小新");
    EXPECT_EQ(storedPicture(), kNewPicture);
}

}  // namespace
