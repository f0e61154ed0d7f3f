#include "FriendsTest.h"

#include "friends/TSRFriendNameCheck.h"

#include "platform/foundation/NotificationCenter.h"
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

// The session user "100" with the friend "200", stored as 老王; the server's profile of 200 is
// what each test makes it. Names the check posts as changed are kept in `changed_`.
class FriendNameCheckTest : public FriendsTest {
protected:
    FriendNameCheckTest() {
        storeFriend("100", "200", "老王");
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            TSRFriendNameCheck::kFriendNameChangedNotification, [this](const platform::Notification& n) {
                if (const auto* id = std::any_cast<std::string>(&n.value)) changed_.push_back(*id);
            });
    }

    static void storeFriend(const std::string& login, const std::string& id, const std::string& nick) {
        TSRSystemInfoTool::setCurrentLoginUserId(login);
        auto e = user(id, nick);
        e.userNote = "";
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, "1"));
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    // The server's profile of 200 as the viewer sees it, for the next ask.
    static json profile(const std::string& nick) {
        return {{"resultCode", "0"}, {"userId", "200"}, {"userNickName", nick}, {"userVIPState", "0"},
                {"relationType", "1"}};
    }
    std::size_t asks() const { return requestCount("member", "getinfo"); }
    static std::optional<std::string> storedName() { return TSRSaroletDao::getUserNickNameWithTargetUserId("200"); }
    static TSRFriendNameCheck& check() { return *TSRFriendNameCheck::shared(); }

    std::vector<std::string> changed_;
    platform::ObserverToken observer_;
};

// Only a friend the store holds under another name is asked about; the ask is the viewer's own
// profile request of that friend.
TEST_F(FriendNameCheckTest, OnlyAStoredFriendNamedOtherwiseIsAskedAbout) {
    struct Case {
        const char* name;
        std::string userId;
        std::string claimed;
        bool loggedIn;
        bool asks;
    };
    const Case cases[] = {
        {"the stored name", "200", "老王", true, false},
        {"a stranger", "300", "陌生人", true, false},
        {"the system account", "admin", "小特萨", true, false},
        {"the user", "100", "我自己", true, false},
        {"no name", "200", "", true, false},
        {"nobody logged in", "200", "新名字", false, false},
        {"another name", "200", "新名字", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.loggedIn) platform::UserDefaults::standard().remove("login_userId");
        const auto before = asks();
        server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("老王")));
        check().noticeName(c.userId, c.claimed);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(asks() - before, c.asks ? 1u : 0u);
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    auto sent = lastRequest("member", "getinfo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("targetUserId"), "200");
}

// The store, and whoever shows the friend's name, take the server's answer: the name it holds
// comes in and is posted as changed; a name it does not hold changes nothing.
TEST_F(FriendNameCheckTest, TheStoreTakesTheServersNameNotTheMessages) {
    struct Case {
        const char* name;
        const char* claimed;
        FixtureReply answer;
        const char* stored;
        bool posted;
    };
    const Case cases[] = {
        {"renamed", "果农小新", envelopeReply(profile("果农小新")), "果农小新", true},
        {"a claim the server does not hold", "小特萨", envelopeReply(profile("果农小新")), "果农小新", false},
        {"refused", "别的名字", envelopeReply({{"resultCode", "1"}}), "果农小新", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changed_.clear();
        server_.setReply("/api/member.php", "getinfo", c.answer);
        check().noticeName("200", c.claimed);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(storedName(), c.stored);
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
    check().noticeName("200", "小新");
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    check().noticeName("200", "小新");
    EXPECT_EQ(check().pendingCount(), 1u);
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("小新")));
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    check().noticeName("200", "小新");
    check().noticeName("200", "小特萨");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 2u);

    server_.setReply("/api/member.php", "getinfo", FixtureReply::withStatus(500));
    check().noticeName("200", "果农");
    ASSERT_TRUE(settleNetwork());
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("果农")));
    check().noticeName("200", "果农");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 4u);
    EXPECT_EQ(storedName(), "果农");
    EXPECT_EQ(check().pendingCount(), 0u);
}

// An answer that comes once the member who asked has logged out, and another has logged in,
// writes nothing into either member's store and tells nobody.
TEST_F(FriendNameCheckTest, AnAnswerForAMemberNoLongerLoggedInChangesNothing) {
    storeFriend("101", "200", "王哥");
    server_.setReply("/api/member.php", "getinfo", FixtureReply::heldUntilReleased(envelopeReply(profile("果农小新"))));
    check().noticeName("200", "果农小新");
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    TSRSystemInfoTool::setCurrentLoginUserId("101");
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(storedName(), "王哥");
    EXPECT_TRUE(changed_.empty());
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    EXPECT_EQ(storedName(), "老王");
}

// An answer that comes on a full disk is still taken: the store keeps the name in memory until
// there is room, so the name follows at once and the next message of that name asks nothing.
TEST_F(FriendNameCheckTest, AnAnswerThatComesOnAFullDiskIsTakenAllTheSame) {
    server_.setReply("/api/member.php", "getinfo", FixtureReply::heldUntilReleased(envelopeReply(profile("果农小新"))));
    check().noticeName("200", "果农小新");
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    {
        platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
    }
    EXPECT_EQ(storedName(), "果农小新");
    EXPECT_EQ(changed_, std::vector<std::string>{"200"});
    check().noticeName("200", "果农小新");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 1u);
}

// Watching the instant-messaging client: what a friend's message, received now or handed over
// from while the device was away, says of its sender is checked; what the user's own messages
// and group messages say is not.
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
    bed.sendText("friend", "100", "你不在", {{"userNickName", "小新"}, {"userAvatar", ""}});
    bed.settle();
    server_.setReply("/api/member.php", "getinfo", envelopeReply(profile("小新")));
    ASSERT_TRUE(loginSharedIm(bed));
    bed.settle();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(asks(), 2u);
    EXPECT_EQ(storedName(), "小新");
}

}  // namespace
