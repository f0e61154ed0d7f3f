/*
 * Checks TSRMeetHttpRequest against the fixture server: what each operation puts on the wire and
 * which delegate callback its reply leads to. Two tables describe the operations, and table-driven
 * tests run every entry, once for its exact fields and once for each kind of reply. Values given
 * at the start, such as a status id or load type, come back with the callback, so the owner can
 * tell what a reply belongs to. The other tests cover picture parts, parallel requests, the
 * contacts text and a request whose owner has gone.
 */
#include "FeedTest.h"
#include "MeetProbe.h"

#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/testing/RecordingProbe.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureFields;
using platform::testing::FixtureReply;

namespace {

TSRConnectionsElement contact(const std::string& name, const std::string& mobile) {
    TSRConnectionsElement c;
    c.contactName = name;
    c.mobileNumber = mobile;
    // The industry is empty while company and job are a single space. The contactupload entry
    // expects exactly these texts, so both places have to change together.
    c.userIndustry = "";
    c.userCompany = " ";
    c.userJob = " ";
    return c;
}

// One operation: how to start it, its script and mod, the fields it must send after "mod"
// (before "clientType" and "clientVersion"), whether it is a multipart post, and its two
// callbacks, the body callback as the owner hears it (with the values carried back).
struct Operation {
    // Shown in the trace when a check fails. It differs from the mod where two operations share
    // one, as with invitefriends.
    const char* name;
    // Takes the request as an argument, so the tables can be built before there is one.
    std::function<void(TSRMeetHttpRequest&)> start;
    const char* script;
    const char* mod;
    // The order counts, because the sent fields are compared as a list.
    FixtureFields fields;
    bool multipart;
    // The method name with the values carried back in brackets, such as
    // "likeCircleOfFriendsMessageWithResultBody(55)". Tests that need just the name cut it at the
    // bracket.
    std::string bodyCallback;
    // The bare name, since failures are compared by name without values. The spelling has to match
    // the delegate's method exactly, including the doubled word in
    // deleteAboutMeMessageMessageFailed.
    const char* failedCallback;
};

// The operations of the friend script. Some entries pin down details that are easy to break: the
// spaces around a published text are kept, a comment hears its upId back, and a timeline load
// hears the load type first and the user id second, the reverse of the order in which it was given
// them. The two picture uploads are multipart even without a picture.
std::vector<Operation> feedOperations() {
    return {
        {"sendmessage", [](auto& r) { r.publishCircleOfFriendsMessageWithUserId("100", "我", " 你好 ", {}); },
         "friend", "sendmessage", {{"userId", "100"}, {"userNickName", "我"}, {"textContent1", " 你好 "}}, true,
         "publishCircleOfFriendsMessageWithResultBody()", "publishCircleOfFriendsMessageFailed"},
        {"praise", [](auto& r) { r.likeCircleOfFriendsMessageWithUserId("100", "55", "7", "我"); }, "friend",
         "praise", {{"userId", "100"}, {"messageId", "55"}, {"messageUserId", "7"}, {"userNickName", "我"}}, false,
         "likeCircleOfFriendsMessageWithResultBody(55)", "likeCircleOfFriendsMessageFailed"},
        {"delpraise", [](auto& r) { r.unlikeCircleOfFriendsMessageWithUserId("100", "55"); }, "friend", "delpraise",
         {{"userId", "100"}, {"messageId", "55"}}, false, "unlikeCircleOfFriendsMessageWithResultBody(55)",
         "unlikeCircleOfFriendsMessageFailed"},
        {"delmessage", [](auto& r) { r.deleteCircleOfFriendsMessageWithUserId("100", "55"); }, "friend",
         "delmessage", {{"userId", "100"}, {"messageId", "55"}}, false,
         "deleteCircleOfFriendsMessageWithResultBody(55)", "deleteCircleOfFriendsMessageFailed"},
        {"delawords", [](auto& r) { r.deleteAboutMeMessageWithWordsId("9"); }, "friend", "delawords",
         {{"wordsId", "9"}}, false, "deleteAboutMeMessageWithResultBody(9)", "deleteAboutMeMessageMessageFailed"},
        {"comment", [](auto& r) { r.commentCircleOfFriendsMessageWithUserId("100", "我", "55", "7", "0", "7", "1", "好"); },
         "friend", "comment",
         {{"userId", "100"}, {"userNickName", "我"}, {"messageId", "55"}, {"messageUserId", "7"}, {"upId", "0"},
          {"operationToUserId", "7"}, {"grade", "1"}, {"textContent", "好"}},
         false, "commentCircleOfFriendsMessageWithResultBody(0)", "commentCircleOfFriendsMessageFailed"},
        {"getallmessage", [](auto& r) { r.loadAllCircleOfFriendsMessageListWithLoadType("2", "40"); }, "friend",
         "getallmessage", {{"loadType", "2"}, {"currentMessageId", "40"}}, false,
         "loadAllCircleOfFriendsMessageListWithResultBody(2)", "loadAllCircleOfFriendsMessageListFailed"},
        {"getfriendmessage",
         [](auto& r) { r.loadMyInterestedCircleOfFriendsMessageListWithUserId("100", "1", ""); }, "friend",
         "getfriendmessage", {{"userId", "100"}, {"loadType", "1"}, {"currentMessageId", ""}}, false,
         "loadMyInterestedCircleOfFriendsMessageListWithResultBody(1)",
         "loadMyInterestedCircleOfFriendsMessageListFailed"},
        {"getafriendmessage", [](auto& r) { r.loadCircleOfFriendsMessageListWithUserId("7", "2", "12"); }, "friend",
         "getafriendmessage", {{"userId", "7"}, {"loadType", "2"}, {"currentMessageId", "12"}}, false,
         "loadCircleOfFriendsMessageListWithResultBody(2, 7)", "loadCircleOfFriendsMessageListFailed"},
        // The load type is not sent, yet comes back.
        {"getafriendwords", [](auto& r) { r.loadCircleOfFriendsCommentListWithUserId("100", "1", ""); }, "friend",
         "getafriendwords", {{"userId", "100"}, {"minWordsId", ""}}, false,
         "loadCircleOfFriendsCommentListWithResultBody(1)", "loadCircleOfFriendsCommentListFailed"},
        {"getmessage", [](auto& r) { r.loadCircleOfFriendsMessageDetailWithMessageId("55"); }, "friend",
         "getmessage", {{"messageId", "55"}}, false, "loadCircleOfFriendsMessageDetailWithResultBody()",
         "loadCircleOfFriendsMessageDetailFailed"},
        {"editbackgroundpic", [](auto& r) { r.updateCircleOfFriendsBackground(std::nullopt, "100"); }, "friend",
         "editbackgroundpic", {{"userId", "100"}}, true, "updateCircleOfFriendsBackgroundWithResultBody()",
         "updateCircleOfFriendsBackgroundFailed"},
    };
}

// The operations of the member script. The two invitefriends entries share a mod and differ in the
// level field, "once" or "many", and in their callbacks. The contacts are compared as raw text, so
// the members must come in alphabetical order and the Chinese name must be sent unescaped.
std::vector<Operation> memberOperations() {
    return {
        {"meet", [](auto& r) { r.loadRecommendationWithUserId("100", "3"); }, "member", "meet",
         {{"userId", "100"}, {"page", "3"}}, false, "loadRecommendationListWithResultBody()",
         "loadRecommendationListWithFailed"},
        {"contactupload", [](auto& r) { r.uploadContactsWithUserId("100", {contact("张三", "13800000001")}); },
         "member", "contactupload",
         {{"userId", "100"},
          {"contacts",
           R"([{"contactName":"张三","mobileNumber":"13800000001","userCompany":" ","userIndustry":"","userJob":" "}])"}},
         true, "uploadContactsWithResultBody()", "uploadContactsFailed"},
        {"getcontact", [](auto& r) { r.loadConnectionsListWithUserId("100", ""); }, "member", "getcontact",
         {{"userId", "100"}, {"minContactId", ""}}, false, "loadConnectionsListWithResultBody()",
         "loadConnectionsListWithFailed"},
        {"invitefriends once", [](auto& r) { r.loadLevel1ConnectionsListWithUserId("100", "2"); }, "member",
         "invitefriends", {{"userId", "100"}, {"level", "once"}, {"page", "2"}}, false,
         "loadLevel1ConnectionsListWithResultBody()",
         "loadLevel1ConnectionsListWithFailed"},
        {"invitefriends many", [](auto& r) { r.loadLevel8ConnectionsListWithUserId("100", "2"); }, "member",
         "invitefriends", {{"userId", "100"}, {"level", "many"}, {"page", "2"}}, false,
         "loadLevel8ConnectionsListWithResultBody()",
         "loadLevel8ConnectionsListWithFailed"},
    };
}

class MeetHttpRequestTest : public FeedTest {
protected:
    std::shared_ptr<MeetProbe> probe_ = std::make_shared<MeetProbe>();
    // The initialiser reads probe_, and members are set up in the order of their declaration, so
    // probe_ has to stay above this one.
    std::shared_ptr<TSRMeetHttpRequest> request_ = [this] {
        auto r = std::make_shared<TSRMeetHttpRequest>();
        r->setDelegate(probe_);
        return r;
    }();

    static std::vector<Operation> allOperations() {
        auto all = feedOperations();
        // The second table is a temporary that lives until the loop ends, so its entries can be
        // moved out.
        for (auto& op : memberOperations()) all.push_back(std::move(op));
        return all;
    }

    // Starts the operation against `reply` and waits until the owner hears.
    void run(const Operation& op, const FixtureReply& reply) {
        probe_->calls.clear();
        // The reply is queued under the script's path and the mod before the operation starts, so
        // it is there when the request arrives.
        server_.replyOnce(std::string("/api/") + op.script + ".php", op.mod, reply);
        op.start(*request_);
        ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    }
};

TEST_F(MeetHttpRequestTest, EveryOperationSendsItsFieldsInOrderAndHearsItsValuesBack) {
    for (const auto& op : allOperations()) {
        SCOPED_TRACE(op.name);
        // The body says "1", which is a refusal, and still goes to the body callback. Judging the
        // result code is left to the owner.
        run(op, envelopeReply({{"resultCode", "1"}}));
        EXPECT_EQ(probe_->heard(), std::vector<std::string>{op.bodyCallback});
        const auto sent = lastRequest(op.script, op.mod);
        ASSERT_TRUE(sent);
        // Built in wire order: the mod, the operation's own fields, then the client type and
        // version. For delpraise that is mod, userId, messageId, clientType, clientVersion. A
        // missing, extra or swapped field makes the comparison fail.
        FixtureFields expected{{"mod", op.mod}};
        expected.insert(expected.end(), op.fields.begin(), op.fields.end());
        expected.push_back({"clientType", "1"});
        expected.push_back({"clientVersion", TSRSystemInfoTool::getClientVersion()});
        EXPECT_EQ(sent->fields, expected);
        EXPECT_EQ(sent->contentType.starts_with("multipart/form-data"), op.multipart);
        // No operation in the tables is given a picture, so even the multipart posts carry text
        // fields alone.
        EXPECT_TRUE(sent->files.empty());
    }
}

// Runs every operation against every kind of reply. A reply with a result body goes to the body
// callback whatever its code. An error in the envelope, a missing resultBody, an HTTP error and
// text that is not JSON all go to the failure callback.
TEST_F(MeetHttpRequestTest, EachReplyReachesTheOperationsOwnCallback) {
    struct ReplyCase {
        const char* name;
        FixtureReply reply;
        // True when the body callback is expected, false for the failure callback.
        bool body;
    };
    const ReplyCase cases[] = {
        {"success", envelopeReply({{"resultCode", "0"}, {"meetMembers", json::array()}}), true},
        {"refused in the body: still the owner's to read", envelopeReply({{"resultCode", "1"}}), true},
        {"envelope error", FixtureReply::json(R"({"standardCode":"3","standardMsg":"boom"})"), false},
        {"no resultBody", FixtureReply::json(R"({"standardCode":"0"})"), false},
        {"http 500", FixtureReply::withStatus(500), false},
        {"not json", FixtureReply::text("<html>", "text/html"), false},
    };
    for (const auto& op : allOperations()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(op.name) + ": " + c.name);
            run(op, c.reply);
            // Cuts the values off, so "unlikeCircleOfFriendsMessageWithResultBody(55)" becomes the
            // plain method name.
            const std::string bodyName = op.bodyCallback.substr(0, op.bodyCallback.find('('));
            // A list with one entry, so a reply that reached both callbacks, or one of them twice,
            // would fail.
            EXPECT_EQ(probe_->names(), std::vector<std::string>{c.body ? bodyName : op.failedCallback});
        }
    }
}

TEST_F(MeetHttpRequestTest, PicturesTravelAsNumberedJpegPartsAfterTheText) {
    reply("friend", "sendmessage", {{"resultCode", "0"}});
    request_->publishCircleOfFriendsMessageWithUserId("100", "我", "三张", {"a", "bb", "ccc"});
    ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    const auto sent = lastRequest("friend", "sendmessage");
    ASSERT_TRUE(sent);
    // The numbers go on from the text, which is textContent1, so three pictures become
    // imageContent2 to imageContent4. The parts keep the order of the list given.
    EXPECT_EQ(sent->files, (std::vector<platform::testing::FixtureFilePart>{
                               {"imageContent2", "imageContent2.jpg", "image/jpeg", "a"},
                               {"imageContent3", "imageContent3.jpg", "image/jpeg", "bb"},
                               {"imageContent4", "imageContent4.jpg", "image/jpeg", "ccc"}}));

    reply("friend", "editbackgroundpic", {{"resultCode", "0"}});
    request_->updateCircleOfFriendsBackground(std::string("png bytes"), "100");
    // The call of the first post is still recorded in the probe, so this waits for the network and
    // not for the probe.
    ASSERT_TRUE(settleNetwork());
    // The bytes go out unchanged, and the part is named and typed as a JPEG whatever they contain.
    EXPECT_EQ(lastRequest("friend", "editbackgroundpic")->files,
              (std::vector<platform::testing::FixtureFilePart>{
                  {"backgroundImage", "backgroundImage.jpg", "image/jpeg", "png bytes"}}));
}

TEST_F(MeetHttpRequestTest, TwoLikesInFlightAreToldApartByTheirStatusIds) {
    reply("friend", "praise", {{"resultCode", "0"}});
    // The codes differ, "0" and "2", yet both likes end in the body callback.
    reply("friend", "praise", {{"resultCode", "2"}});
    request_->likeCircleOfFriendsMessageWithUserId("100", "1", "7", "我");
    request_->likeCircleOfFriendsMessageWithUserId("100", "2", "8", "我");
    ASSERT_TRUE(waitFor([&] { return probe_->calls.size() == 2; }));
    std::vector<std::string> heard = probe_->heard();
    // The two replies may be handled in either order, so the calls are sorted before they are
    // compared.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"likeCircleOfFriendsMessageWithResultBody(1)",
                                               "likeCircleOfFriendsMessageWithResultBody(2)"}));
}

// Both methods can be called but reach neither the server nor the delegate. The network is left to
// settle first, so that a late request would still be counted.
TEST_F(MeetHttpRequestTest, TheInertEntryPointsSendNothing) {
    request_->clearLocationInfoWithUserId("100");
    request_->loadNearbyUserListWithUserId("100", "1", "2", "3", "4");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(probe_->calls.empty());
}

TEST_F(MeetHttpRequestTest, ContactsTravelAsOneObjectOfFiveMembersPerRecordInListOrder) {
    // No contacts give an empty array and not an empty text, so the field stays valid JSON.
    EXPECT_EQ(TSRMeetHttpRequest::contactsJson({}), "[]");

    TSRConnectionsElement noMobile;   // a record the address book could not fill stays visible as null
    // The quotes in the name must be escaped in the text; parsing it again shows that they
    // survive.
    noMobile.contactName = "Ann \"A\"";
    const auto text = TSRMeetHttpRequest::contactsJson({contact("李四", "139"), noMobile});
    const auto parsed = json::parse(text);
    ASSERT_EQ(parsed.size(), 2u);
    // Compared after parsing, so the order of members does not matter here, unlike in the
    // contactupload entry.
    EXPECT_EQ(parsed[0], (json{{"contactName", "李四"},
                               {"mobileNumber", "139"},
                               {"userIndustry", ""},
                               {"userCompany", " "},
                               {"userJob", " "}}));
    EXPECT_EQ(parsed[1]["contactName"], "Ann \"A\"");
    // Members that were not set are still written, as null, so each record has the same five.
    EXPECT_EQ(parsed[1].size(), 5u);
    EXPECT_TRUE(parsed[1]["mobileNumber"].is_null());
}

TEST_F(MeetHttpRequestTest, NobodyHearsWhenTheOwnerIsGoneOrLacksTheCallback) {
    // The probe answers the failure callback alone, while the reply is a success, so nobody is
    // there to take it.
    probe_->answered = {TSRMeetHttpRequestDelegate::Method::LoadRecommendationListWithFailed};
    reply("member", "meet", {{"resultCode", "0"}});
    request_->loadRecommendationWithUserId("100", "1");
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());   // a body never falls back to the failure callback

    auto gone = std::make_shared<MeetProbe>();
    auto orphan = std::make_shared<TSRMeetHttpRequest>();
    orphan->setDelegate(gone);
    // Watches the request without keeping it alive.
    std::weak_ptr<TSRMeetHttpRequest> watch = orphan;
    reply("member", "meet", {{"resultCode", "0"}});
    orphan->loadRecommendationWithUserId("100", "1");
    // The test gives up the request and then its owner right after the start, so the reply has to
    // be handled without help from either pointer.
    orphan.reset();
    gone.reset();
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(watch.expired());   // the reply was handled and released the request
}

}  // namespace
