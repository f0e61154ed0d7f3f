/*
 * Drives TSRSaroletHttpRequest against a fixture server and checks both sides of an exchange: the
 * fields and file parts that go out, and the delegate callback or record change that comes back. A
 * reply is queued first, then the call is made, then the test waits on the probe. The probe's call
 * log is shared by the rounds of a loop and is compared as a whole list, so it has to be emptied
 * between them. Where no callback can come, the tests wait for the network to settle instead.
 * Publish tests also look at the record object, since an accepted publish writes into it.
 */
#include "FriendsTest.h"
#include "SaroletProbe.h"

#include "friends/TSRSaroletHttpRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/RecordingProbe.h"

using platform::testing::FixtureFilePart;
using platform::testing::FixtureReply;
using nlohmann::json;

namespace {

// Makes a new record for each publish, because an accepted one is written into. The chat id,
// publish time, file name and both data fields stay unset, so a test can compare with std::nullopt
// to show that a failure wrote nothing. The avatar, the receiver's nickname and messageMode are
// set here but are not among the fields the multipart test expects to be sent.
std::shared_ptr<TSRUserChatInfoElement> giftRecord() {
    auto e = std::make_shared<TSRUserChatInfoElement>();
    e->fromUserId = "100";
    e->fromUserNickName = "我";
    e->fromUserAvatar = "";
    e->toUserId = "200";
    e->toUserNickName = "你";
    e->messageType = "6";
    e->messageContentType = "1";
    e->messageContent = "5|";
    e->messageMode = "1";
    return e;
}

class SaroletHttpRequestTest : public FriendsTest {
protected:
    std::shared_ptr<SaroletProbe> probe_ = std::make_shared<SaroletProbe>();
    // Has to be declared after probe_: members are built in declaration order, and this
    // initializer passes probe_ on as the delegate.
    std::shared_ptr<TSRSaroletHttpRequest> request_ = [this] {
        auto r = std::make_shared<TSRSaroletHttpRequest>();
        r->setDelegate(probe_);
        return r;
    }();

    // Queues a raw reply, for cases such as a bad status, broken JSON or a dropped connection that
    // do not fit the result body taken by reply().
    void answer(const std::string& mod, FixtureReply reply) { server_.replyOnce("/api/member.php", mod, reply); }

    // A fatal assertion leaves only the function it stands in, so after a timeout here the calling
    // test still runs on to its own expectations.
    void waitForProbe() { ASSERT_TRUE(waitFor([&] { return probe_->done(); })); }
    // Publishes the record with the owner's log emptied, and waits until the owner hears.
    void publishAndWait(const std::shared_ptr<TSRUserChatInfoElement>& e) {
        // Tests that publish in a loop expect exactly one name per round, so a callback left from
        // the round before would break the comparison.
        probe_->calls.clear();
        request_->publishChatMessage(e);
        waitForProbe();
    }
};

TEST_F(SaroletHttpRequestTest, SearchSendsTheKeywordAsTyped) {
    reply("member", "searchall", {{"resultCode", "0"}, {"userList", json::array()}});
    // The spaces would show trimming, and the & and = would show missing escaping: unescaped in a
    // form body, the keyword would end at the & and x would arrive as a field of its own.
    request_->userSearch(" 138 0000&x=1 ", "mobile");
    waitForProbe();
    auto r = server_.lastRequest();
    EXPECT_EQ(r->path, "/api/member.php");
    EXPECT_EQ(r->fields, (platform::testing::FixtureFields{{"mod", "searchall"},
                                                           {"keyword", " 138 0000&x=1 "},
                                                           {"field", "mobile"},
                                                           {"clientType", "1"},
                                                           {"clientVersion", TSRSystemInfoTool::getClientVersion()}}));
}

TEST_F(SaroletHttpRequestTest, FriendListSendsTheUserAndWatermark) {
    reply("member", "getfriend", {{"resultCode", "0"}});
    // An empty watermark is still sent, as oldestTime with an empty value, and not left out.
    request_->loadFriendListWithUserId("100", "");
    waitForProbe();
    auto r = server_.lastRequest();
    EXPECT_EQ(r->fields, (platform::testing::FixtureFields{{"mod", "getfriend"},
                                                           {"userId", "100"},
                                                           {"oldestTime", ""},
                                                           {"clientType", "1"},
                                                           {"clientVersion", TSRSystemInfoTool::getClientVersion()}}));
}

// One server reply and the callback that each of the two calls must end in when it gets that
// reply.
struct ReplyCase {
    const char* name;
    FixtureReply reply;
    const char* search;
    const char* friends;
};

TEST_F(SaroletHttpRequestTest, SearchAndFriendListRepliesReachTheRightCallback) {
    // The line is drawn at the envelope. A resultBody that arrives is handed over even when its
    // resultCode is "1", which leaves the owner to read the code. An envelope error, a missing
    // body, a bad status, text that does not parse or a lost connection ends in the failure call,
    // which carries no reason.
    const ReplyCase cases[] = {
        {"success", envelopeReply({{"resultCode", "0"}}), "userSearchWithResultBody",
         "loadFriendListWithResultBody"},
        {"refused in the body", envelopeReply({{"resultCode", "1"}}), "userSearchWithResultBody",
         "loadFriendListWithResultBody"},
        {"envelope error", FixtureReply::json(R"({"standardCode":"3","standardMsg":"boom"})"), "userSearchWithFailed",
         "loadFriendListFailed"},
        {"no resultBody", FixtureReply::json(R"({"standardCode":"0"})"), "userSearchWithFailed", "loadFriendListFailed"},
        {"http 500", FixtureReply::withStatus(500), "userSearchWithFailed", "loadFriendListFailed"},
        {"not json", FixtureReply::text("<html>", "text/html"), "userSearchWithFailed", "loadFriendListFailed"},
        {"truncated", FixtureReply::cutShort(R"({"standardCode":"0","res)", 200), "userSearchWithFailed",
         "loadFriendListFailed"},
        {"connection dropped", FixtureReply::dropConnection(), "userSearchWithFailed", "loadFriendListFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe_->calls.clear();
        answer("searchall", c.reply);
        request_->userSearch("k", "uid");
        waitForProbe();
        EXPECT_EQ(probe_->names(), std::vector<std::string>{c.search});

        // Emptied a second time within the round, so that the search callback is not counted with
        // the friend list's.
        probe_->calls.clear();
        answer("getfriend", c.reply);
        request_->loadFriendListWithUserId("100", "1");
        waitForProbe();
        EXPECT_EQ(probe_->names(), std::vector<std::string>{c.friends});
    }
}

// Two searches meet the same upgrade envelope. Each still reports its own failure to the owner,
// while the prompt appears once for the pair.
TEST_F(SaroletHttpRequestTest, AnUpgradeEnvelopePromptsOnceAndFailsTheSearch) {
    int prompts = 0;
    TSRBaseHttpRequest::platformHooks().showUpgradePrompt = [&](std::shared_ptr<TSRBaseHttpRequest>) { ++prompts; };
    server_.setReply("/api/member.php", FixtureReply::json(R"({"standardCode":"1","standardMsg":"u"})"));
    request_->userSearch("k", "uid");
    request_->userSearch("k", "uid");
    // Waits for two calls, so that the prompt count is read only after both searches have ended.
    ASSERT_TRUE(waitFor([&] { return probe_->calls.size() == 2; }));
    EXPECT_EQ(probe_->names(), (std::vector<std::string>{"userSearchWithFailed", "userSearchWithFailed"}));
    EXPECT_EQ(prompts, 1);
}

TEST_F(SaroletHttpRequestTest, RepliesReachOnlyAPresentListeningOwner) {
    reply("member", "searchall", {{"resultCode", "0"}});
    request_->userSearch("k", "uid");
    // The owner is detached after the search has started, so the delegate that counts is the one
    // set when the reply is handled.
    request_->setDelegate({});
    // With no callback to wait for, the network has to go quiet first; an empty log checked at
    // once would prove nothing, as the reply might still be on its way.
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());

    // An owner that has gone gets nothing, and nothing else needs to hold the request.
    auto owner = std::make_shared<SaroletProbe>();
    auto request = std::make_shared<TSRSaroletHttpRequest>();
    request->setDelegate(owner);
    // Kept so that the pending count can still be read once the request object has been let go.
    auto client = request->manager();
    reply("member", "searchall", {{"resultCode", "0"}});
    request->userSearch("k", "uid");
    request.reset();
    owner.reset();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(client->pendingCount(), 0u);

    // An owner that implements nothing is left alone.
    auto silent = std::make_shared<SaroletProbe>();
    // This owner stays alive and attached, unlike the two above, so only its not answering can
    // explain the empty log.
    silent->answersNothing = true;
    request_->setDelegate(silent);
    reply("member", "searchall", {{"resultCode", "0"}});
    request_->userSearch("k", "uid");
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(silent->calls.empty());
}

TEST_F(SaroletHttpRequestTest, PublishPostsTheRecordsFieldsAsMultipart) {
    reply("member", "conversation", {{"resultCode", "0"}, {"chatId", "42"}, {"pubTime", "1400000000"}});
    publishAndWait(giftRecord());
    auto r = server_.lastRequest();
    // Searched for instead of compared, because a multipart content type also carries a boundary
    // parameter.
    EXPECT_NE(r->contentType.find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(r->fields, (platform::testing::FixtureFields{{"mod", "conversation"},
                                                           {"fromUserId", "100"},
                                                           {"fromUserNickName", "我"},
                                                           {"toUserId", "200"},
                                                           {"messageType", "6"},
                                                           {"messageContentType", "1"},
                                                           {"messageContent", "5|"},
                                                           {"clientType", "1"},
                                                           {"clientVersion", TSRSystemInfoTool::getClientVersion()}}));
    // A text record travels in the same multipart form, just without a file part.
    EXPECT_TRUE(r->files.empty());
}

// The data fields are optional so that a case can leave them unset. An empty expected list means
// that the record is posted without a file part.
struct FilePartCase {
    const char* name;
    const char* contentType;
    std::optional<std::string> fileData;
    std::optional<std::string> amrData;
    std::vector<FixtureFilePart> expected;
};

TEST_F(SaroletHttpRequestTest, TheFilePartFollowsTheContentKindAndData) {
    // The content kind picks the bytes. "1" sends no file even when data is set, "2" sends the
    // file data as a JPEG, and "3" sends the AMR data in place of the wav data. Voice still needs
    // the file data to be present: with AMR data alone the record is posted, but without a file
    // part.
    const FilePartCase cases[] = {
        {"text with data", "1", "bytes", std::nullopt, {}},
        {"image", "2", "jpeg-bytes", std::nullopt,
         {{"messageContentFile", "messageContentFile.jpg", "image/jpeg", "jpeg-bytes"}}},
        {"image without data", "2", std::nullopt, std::nullopt, {}},
        {"voice goes up as AMR", "3", "wav-bytes", "#!AMR\nxx",
         {{"messageContentFile", "messageContentFile.amr", "audio/basic", "#!AMR\nxx"}}},
        {"voice with AMR data only", "3", std::nullopt, "#!AMR\nxx", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal keeps the record from being completed and its file from being stored, as only
        // the upload matters here.
        reply("member", "conversation", {{"resultCode", "9"}});
        auto e = giftRecord();
        e->messageContentType = c.contentType;
        e->messageContentFileData = c.fileData;
        e->messageContentFileAmrVoiceData = c.amrData;
        publishAndWait(e);
        EXPECT_EQ(server_.lastRequest()->files, c.expected);
    }
}

// The reverse of the last case above: file data without AMR data stops the publish before a
// request is made. The owner still hears a failure, so it is not left waiting.
TEST_F(SaroletHttpRequestTest, AVoiceWithoutAmrDataIsNotSent) {
    auto e = giftRecord();
    e->messageContentType = "3";
    e->messageContentFileData = "wav";
    publishAndWait(e);
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"publishChatMessageFailed"});
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(SaroletHttpRequestTest, AnAcceptedPublishCompletesTheSameRecord) {
    platform::LogCapture log;
    reply("member", "conversation", {{"resultCode", "0"}, {"chatId", "42"}, {"pubTime", "1400000000"}, {"secret", "x"}});
    auto e = giftRecord();
    publishAndWait(e);
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"publishChatMessageWithResultBody"});
    // Compares the pointers, so the owner must be handed the very object it published and not an
    // equal copy.
    EXPECT_EQ(probe_->published, e);
    EXPECT_EQ(e->chatId, "42");
    EXPECT_EQ(e->messagePubTime, "1400000000");
    // Text has no file, yet an accepted publish sets the name to empty, whereas a failed one
    // leaves it unset.
    EXPECT_EQ(e->messageContentFileName, "");
    EXPECT_EQ(e->messageContent, "5|");
    EXPECT_EQ(platform::services::AnalyticsClient::shared().eventIds(),
              std::vector<std::string>{"tsr_sarolet_chat_publishMessage"});
    EXPECT_TRUE(log.contains("Success"));
    // The success is logged without the reply body, whose extra key would show up here.
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(SaroletHttpRequestTest, AnAcceptedImageOrVoiceIsStoredInItsChatFolder) {
    // The extension follows the content kind. A voice record's content also gains a prefix, so
    // "caption" becomes "noUsedFiled|caption", while an image's content stays as it was.
    struct Case {
        const char* type;
        const char* fileName;
        const char* content;
    } cases[] = {{"2", "77.jpg", "caption"}, {"3", "77.wav", "noUsedFiled|caption"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        reply("member", "conversation", {{"resultCode", "0"}, {"chatId", "77"}, {"pubTime", "1"}});
        auto e = giftRecord();
        e->messageContentType = c.type;
        e->messageContent = "caption";
        // Gives "local-bytes-2" and "local-bytes-3", both unlike the AMR bytes, so that reading
        // the file back shows which data was stored.
        e->messageContentFileData = std::string("local-bytes-") + c.type;
        e->messageContentFileAmrVoiceData = "#!AMR\n";
        publishAndWait(e);
        // The chat id names both the folder and the file: id 77 with an image gives
        // userChat/77/77.jpg.
        const auto expected = platform::paths::documents() / "userChat" / "77" / c.fileName;
        EXPECT_EQ(e->messageContentFileName, expected.string());
        EXPECT_EQ(e->messageContent, c.content);
        // The local copy holds the file data even for voice, where the upload carries the AMR
        // data.
        EXPECT_EQ(platform::files::read(expected).value(), *e->messageContentFileData);
    }
}

TEST_F(SaroletHttpRequestTest, ARefusedPublishLeavesTheRecordAsItWas) {
    // The refusal brings a chat id and a time on purpose: values that are present must still not
    // reach the record unless the code is "0".
    reply("member", "conversation", {{"resultCode", "2"}, {"chatId", "42"}, {"pubTime", "1"}});
    auto e = giftRecord();
    publishAndWait(e);
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"publishChatMessageFailed"});
    EXPECT_EQ(e->chatId, std::nullopt);
    EXPECT_EQ(e->messagePubTime, std::nullopt);
    EXPECT_TRUE(platform::services::AnalyticsClient::shared().eventIds().empty());
}

TEST_F(SaroletHttpRequestTest, APublishWithoutABodyOrConnectionFails) {
    const FixtureReply replies[] = {FixtureReply::json(R"({"standardCode":"2","standardMsg":"x"})"),
                                    FixtureReply::withStatus(502), FixtureReply::dropConnection()};
    // Inside the loop this name hides the reply() helper, so the answers are queued through
    // answer().
    for (const auto& reply : replies) {
        answer("conversation", reply);
        publishAndWait(giftRecord());
        EXPECT_EQ(probe_->names(), std::vector<std::string>{"publishChatMessageFailed"});
    }
}

TEST_F(SaroletHttpRequestTest, AChatIdThatIsNotAPlainIdNeverBecomesAPath) {
    // The id comes from the server and would name a folder and a file. Joined as it stands,
    // "../../escape" would climb out of userChat and the documents folder, "7/8" would add a
    // level, and an empty id would add none. "12a" shows that digits mixed with a letter are
    // refused too.
    for (const char* chatId : {"../../escape", "7/8", "", "12a"}) {
        SCOPED_TRACE(chatId);
        reply("member", "conversation", {{"resultCode", "0"}, {"chatId", chatId}, {"pubTime", "1"}});
        auto e = giftRecord();
        e->messageContentType = "2";
        e->messageContentFileData = "jpeg";
        publishAndWait(e);
        // The reply says "0", yet a bad id turns the whole publish into a failure and the record
        // stays unfilled.
        EXPECT_EQ(probe_->names(), std::vector<std::string>{"publishChatMessageFailed"});
        EXPECT_EQ(e->chatId, std::nullopt);
        EXPECT_EQ(e->messageContentFileName, std::nullopt);
    }
    // Checked after all the ids: not even the parent folder may have been made, nor anything at
    // the place the climbing id aims for.
    EXPECT_FALSE(platform::files::exists(platform::paths::documents() / "userChat"));
    EXPECT_FALSE(platform::files::exists(platform::paths::home() / "escape"));
}

TEST_F(SaroletHttpRequestTest, APublishCompletesTheRecordEvenWhenTheOwnerHasGone) {
    reply("member", "conversation", {{"resultCode", "0"}, {"chatId", "5"}, {"pubTime", "9"}});
    auto e = giftRecord();
    e->messageContentType = "2";
    e->messageContentFileData = "jpeg";
    auto client = request_->manager();
    request_->publishChatMessage(e);
    // The fixture lets go of owner and request before the reply is handled. The record is filled
    // in and its image stored all the same, so completing a record does not depend on anyone
    // listening.
    probe_.reset();
    request_.reset();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(e->chatId, "5");
    EXPECT_TRUE(platform::files::exists(platform::paths::documents() / "userChat" / "5" / "5.jpg"));
}

}  // namespace
