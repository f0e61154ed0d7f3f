/*
 * Drives the shared TSRMeetDataManager from a load call through the fixture server and the store
 * to the delegate. A refresh sends one request, merges the reply into the tables of TSRMeetDao and
 * then hands the screen the whole list read back from there, not just the new page. Load type "1"
 * asks for the newest page and "2" for the page older than what is stored. Replies have to be
 * queued before the load starts, and tests that expect no callback wait for the network to settle
 * instead.
 */
#include "FeedTest.h"

#include "feed/meet/TSRMeetDataManager.h"

#include "platform/testing/RecordingProbe.h"

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// A feed screen: records each list it is handed as the ids it holds.
class ListProbe : public platform::testing::RecordingProbe<TSRMeetDataManagerDelegate> {
public:
    // Starts as a text and not as nullopt, so a callback that passed no love value can be told
    // from one that did not run.
    std::optional<std::string> loveValue = "unset";

    // __func__ gives the bare method name, so a call is recorded as the name followed by the ids
    // in brackets, such as "loadAllCircleOfFriendsMessageListFinishWithResult(12 11)".
    void loadAllCircleOfFriendsMessageListFinishWithResult(const MessageList& l) override { record(__func__, ids(l)); }
    void loadAllCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadMyInterestedCircleOfFriendsMessageListFinishWithResult(const MessageList& l) override {
        record(__func__, ids(l));
    }
    void loadMyInterestedCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadCircleOfFriendsMessageListFinishWithResult(const MessageList& l,
                                                        const std::optional<std::string>& love) override {
        // Kept beside the recorded call, so the expected texts hold just the ids and the love
        // value is checked on its own.
        loveValue = love;
        record(__func__, ids(l));
    }
    void loadCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadCircleOfFriendsMessageDetailWithElement(const std::shared_ptr<TSRCircleOfFriendMessageElement>&) override {
        record(__func__);
    }
    void loadCircleOfFriendsMessageDetailFailed() override { record(__func__); }

    // Joins the ids with single spaces in list order; an empty list gives an empty text. Tests
    // also use it on lists they read from the store themselves.
    static std::string ids(const MessageList& l) {
        std::string out;
        for (const auto& s : l) out += (out.empty() ? "" : " ") + s->messageId.value_or("?");
        return out;
    }
};

// Builds a reply body whose statuses are all by author 7. Passing a code other than "0" makes a
// refusal that still carries a page, to show that the page is then ignored.
json page(std::initializer_list<const char*> ids, const char* code = "0") {
    json list = json::array();
    for (const char* id : ids) list.push_back(statusDic(id, "7"));
    return {{"resultCode", code}, {"messageList", list}};
}

class MeetDataManagerTest : public FeedTest {
protected:
    // Members are initialised before this body runs, so both pointers are ready although they are
    // declared further down. The manager is shared between tests and needs the new probe each
    // time.
    MeetDataManagerTest() { manager_->setDelegate(probe_); }

    // Starts a load, answered with `body`, and waits until the screen hears.
    template <class Load>
    void load(const char* mod, const json& body, Load start) {
        // Calls left from an earlier load would end the wait below too soon.
        probe_->calls.clear();
        reply("friend", mod, body);
        start();
        // A fatal assertion leaves this helper and not the test that called it, so the test goes
        // on to its own checks.
        ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    }
    // Writes through the DAO directly, which sends no request and leaves the server's count
    // untouched.
    static void store(const char* id, const char* mode) {
        ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic(id, "7"), mode));
    }

    std::shared_ptr<TSRMeetDataManager> manager_ = TSRMeetDataManager::shareInstance();
    std::shared_ptr<ListProbe> probe_ = std::make_shared<ListProbe>();
};

TEST_F(MeetDataManagerTest, ALoadWithoutRefreshOnlyReadsTheStore) {
    store("5", "4");
    const auto list = manager_->loadAllCircleOfFriendsMessageListWithLoadType("1", false);
    // The stored list is the return value of the call. The delegate is not told about it, as the
    // last check of this test confirms.
    EXPECT_EQ(ListProbe::ids(list), "5");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(probe_->calls.empty());
}

// The id sent as currentMessageId comes from the stored list that is being loaded. The rows are
// laid out so that a wrong filter shows: 99 and 100 for everyone, 40 for the followed feed of user
// 100, and 3 for the timeline of author 7.
TEST_F(MeetDataManagerTest, RefreshesAskForTheNewestPageOrThePageOlderThanTheListsSmallestId) {
    store("100", "4");
    store("99", "4");
    store("40", "0");
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    store("10", "0");   // another account's followed feed on the same device
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    store("3", "1");
    struct Case {
        const char* name;
        std::function<void()> load;
        const char* mod;
        // The fields that matter for the case; others in the request are not compared.
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {"everyone, newest", [&] { (void)manager_->loadAllCircleOfFriendsMessageListWithLoadType("1", true); },
         "getallmessage", {{"loadType", "1"}, {"currentMessageId", ""}}},
        {"everyone, older", [&] { (void)manager_->loadAllCircleOfFriendsMessageListWithLoadType("2", true); },
         "getallmessage", {{"loadType", "2"}, {"currentMessageId", "99"}}},
        {"followed, older: the user's own rows only",
         [&] { (void)manager_->loadMyInterestedCircleOfFriendsMessageListWithLoadType("2", true); },
         "getfriendmessage", {{"userId", "100"}, {"loadType", "2"}, {"currentMessageId", "40"}}},
        {"timeline, older", [&] { (void)manager_->loadCircleOfFriendsMessageListWithLoadType("2", "7", true); },
         "getafriendmessage", {{"userId", "7"}, {"loadType", "2"}, {"currentMessageId", "3"}}},
        {"timeline of nobody stored, older",
         [&] { (void)manager_->loadCircleOfFriendsMessageListWithLoadType("2", "8", true); }, "getafriendmessage",
         {{"userId", "8"}, {"loadType", "2"}, {"currentMessageId", ""}}},
        {"about me, older", [&] { (void)manager_->loadCircleOfFriendsCommentListWithLoadType("2", "100", true); },
         "getafriendwords", {{"userId", "100"}, {"minWordsId", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests add up over the cases, so each one waits for one more than there were before
        // it.
        const auto before = server_.requestCount();
        c.load();
        ASSERT_TRUE(waitForRequests(before + 1));
        const auto sent = lastRequest("friend", c.mod);
        ASSERT_TRUE(sent);
        for (const auto& [key, value] : c.fields) EXPECT_EQ(sent->field(key), value) << key;
        // The list of words about the user is the one request that goes out without a load type.
        EXPECT_EQ(sent->hasField("loadType"), std::string(c.mod) != "getafriendwords");
    }
}

// The steps share one store and build on each other, so their order matters. Page 12, 11 first
// replaces 9 and 8. The older page 10, 11 is then added: 11 is stored a second time and moves to
// the end, which gives 12, 10, 11. The remaining steps must not change that list.
TEST_F(MeetDataManagerTest, MergesEachReplyIntoTheStoreAndHandsOverTheWholeList) {
    store("9", "4");
    store("8", "4");
    struct Step {
        const char* name;
        const char* loadType;
        json body;
        const char* heard;
    };
    const Step steps[] = {
        {"a newest page takes the list's place", "1", page({"12", "11"}),
         "loadAllCircleOfFriendsMessageListFinishWithResult(12 11)"},
        {"an older page adds to it", "2", page({"10", "11"}),
         "loadAllCircleOfFriendsMessageListFinishWithResult(12 10 11)"},
        {"an empty newest page keeps it", "1", page({}), "loadAllCircleOfFriendsMessageListFinishWithResult(12 10 11)"},
        {"no page at all keeps it", "1", json{{"resultCode", "0"}},
         "loadAllCircleOfFriendsMessageListFinishWithResult(12 10 11)"},
        {"a refusal leaves the store", "1", page({"1"}, "1"), "loadAllCircleOfFriendsMessageListFailed()"},
        {"a code that is no text is no success", "1", json{{"messageList", json::array()}},
         "loadAllCircleOfFriendsMessageListFailed()"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        load("getallmessage", step.body, [&] { (void)manager_->loadAllCircleOfFriendsMessageListWithLoadType(step.loadType, true); });
        // Comparing the whole record also shows that each reply leads to exactly one callback.
        EXPECT_EQ(probe_->heard(), std::vector<std::string>{step.heard});
    }
}

TEST_F(MeetDataManagerTest, ANewestPageOfEveryoneTakesItsStatusesOutOfTheFollowedFeed) {
    store("5", "0");
    store("6", "0");
    store("5", "4");
    load("getallmessage", page({"7"}), [&] { (void)manager_->loadAllCircleOfFriendsMessageListWithLoadType("1", true); });
    // The newest page replaces the ids of everyone's list, here 5, and deleting a status removes
    // it under every mode. Status 6 was not in that list and stays in the followed feed.
    EXPECT_EQ(ListProbe::ids(TSRMeetDao::getMyInterestedCircleOfFriendsMessageList()), "6");
}

TEST_F(MeetDataManagerTest, ATimelineReplyKeepsTheLoveValueEvenWithoutStatuses) {
    load("getafriendmessage", json{{"resultCode", "0"}, {"loveValue", "15"}, {"messageList", json::array()}},
         [&] { (void)manager_->loadCircleOfFriendsMessageListWithLoadType("1", "7", true); });
    EXPECT_EQ(probe_->heard(), std::vector<std::string>{"loadCircleOfFriendsMessageListFinishWithResult()"});
    EXPECT_EQ(probe_->loveValue, "15");
    // The love value is stored for the author whose timeline was asked for, even though the reply
    // has no status to store.
    EXPECT_EQ(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue, "15");

    load("getafriendmessage", json{{"resultCode", "0"}, {"messageList", json::array({statusDic("3", "7")})}},
         [&] { (void)manager_->loadCircleOfFriendsMessageListWithLoadType("1", "7", true); });
    EXPECT_EQ(probe_->heard(), std::vector<std::string>{"loadCircleOfFriendsMessageListFinishWithResult(3)"});
    EXPECT_FALSE(probe_->loveValue);   // absent in the reply, absent for the screen
    EXPECT_FALSE(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue);

    // The stored value is unset at this point, so a 99 taken over from the refused reply would be
    // noticed below.
    load("getafriendmessage", json{{"resultCode", "1"}, {"loveValue", "99"}},
         [&] { (void)manager_->loadCircleOfFriendsMessageListWithLoadType("1", "7", true); });
    EXPECT_EQ(probe_->heard(), std::vector<std::string>{"loadCircleOfFriendsMessageListFailed()"});
    EXPECT_FALSE(TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(std::string("7"))->loveValue);
}

TEST_F(MeetDataManagerTest, RepliesAreMergedWhileNobodyListensAndOnlyTheListeningPairIsCalled) {
    // Limits the probe to a single method, so the manager finds no listener for the other
    // callbacks.
    probe_->answered = {TSRMeetDataManagerDelegate::Method::LoadMyInterestedCircleOfFriendsMessageListFinishWithResult};
    reply("friend", "getallmessage", page({"5"}));
    (void)manager_->loadAllCircleOfFriendsMessageListWithLoadType("1", true);
    // No callback is expected, so there is nothing on the probe to wait for.
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());
    EXPECT_EQ(TSRMeetDao::getAllCircleOfFriendsMessage(), std::vector<std::string>{"5"});

    server_.replyOnce("/api/friend.php", "getfriendmessage", platform::testing::FixtureReply::withStatus(500));
    (void)manager_->loadMyInterestedCircleOfFriendsMessageListWithLoadType("1", true);
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());   // the failure is not among what it listens to

    // The delegate is cleared when the pointer given is the current one; a null pointer does not
    // match the probe.
    manager_->clearDelegateIfItIs(nullptr);
    EXPECT_TRUE(manager_->delegate());    // another screen's leaving does not clear it
    manager_->clearDelegateIfItIs(probe_.get());
    EXPECT_FALSE(manager_->delegate());
}

TEST_F(MeetDataManagerTest, ADetailComesFromTheFollowedFeedOrIsAskedForWithoutAnAnswer) {
    store("5", "0");
    // Status 5 is in the followed feed, so the call returns it at once and the server sees no
    // request.
    EXPECT_TRUE(manager_->loadCircleOfFriendsMessageDetailWithMessageId("5"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), 0u);

    reply("friend", "getmessage", {{"resultCode", "0"}});
    // Status 6 is not stored, so the call returns nothing and asks the server with getmessage. The
    // reply queued above is not passed on to the screen.
    EXPECT_FALSE(manager_->loadCircleOfFriendsMessageDetailWithMessageId("6"));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastRequest("friend", "getmessage")->field("messageId"), "6");
    EXPECT_TRUE(probe_->calls.empty());
}

}  // namespace
