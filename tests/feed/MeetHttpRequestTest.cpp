#include "FeedTest.h"
#include "MeetProbe.h"

#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/testing/RecordingProbe.h"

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
    c.userIndustry = "";
    c.userCompany = " ";
    c.userJob = " ";
    return c;
}

// One operation of the member script: how to start it, the fields it must send after "mod"
// (before "clientType" and "clientVersion"), and its two callbacks.
struct MemberOperation {
    const char* name;
    std::function<void(TSRMeetHttpRequest&)> start;
    const char* mod;
    FixtureFields fields;
    bool multipart;
    const char* bodyCallback;
    const char* failedCallback;
};

std::vector<MemberOperation> memberOperations() {
    return {
        {"meet", [](auto& r) { r.loadRecommendationWithUserId("100", "3"); }, "meet",
         {{"userId", "100"}, {"page", "3"}}, false, "loadRecommendationListWithResultBody",
         "loadRecommendationListWithFailed"},
        {"contactupload", [](auto& r) { r.uploadContactsWithUserId("100", {contact("张三", "13800000001")}); },
         "contactupload",
         {{"userId", "100"},
          {"contacts",
           R"([{"contactName":"张三","mobileNumber":"13800000001","userCompany":" ","userIndustry":"","userJob":" "}])"}},
         true, "uploadContactsWithResultBody", "uploadContactsFailed"},
        {"getcontact", [](auto& r) { r.loadConnectionsListWithUserId("100", ""); }, "getcontact",
         {{"userId", "100"}, {"minContactId", ""}}, false, "loadConnectionsListWithResultBody",
         "loadConnectionsListWithFailed"},
        {"invitefriends once", [](auto& r) { r.loadLevel1ConnectionsListWithUserId("100", "2"); }, "invitefriends",
         {{"userId", "100"}, {"level", "once"}, {"page", "2"}}, false, "loadLevel1ConnectionsListWithResultBody",
         "loadLevel1ConnectionsListWithFailed"},
        {"invitefriends many", [](auto& r) { r.loadLevel8ConnectionsListWithUserId("100", "2"); }, "invitefriends",
         {{"userId", "100"}, {"level", "many"}, {"page", "2"}}, false, "loadLevel8ConnectionsListWithResultBody",
         "loadLevel8ConnectionsListWithFailed"},
    };
}

class MeetHttpRequestTest : public FeedTest {
protected:
    std::shared_ptr<MeetProbe> probe_ = std::make_shared<MeetProbe>();
    std::shared_ptr<TSRMeetHttpRequest> request_ = [this] {
        auto r = std::make_shared<TSRMeetHttpRequest>();
        r->setDelegate(probe_);
        return r;
    }();

    // Starts the operation against `reply` and waits until the owner hears.
    void run(const MemberOperation& op, const FixtureReply& reply) {
        probe_->calls.clear();
        server_.replyOnce("/api/member.php", op.mod, reply);
        op.start(*request_);
        ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    }
};

TEST_F(MeetHttpRequestTest, MemberOperationsSendTheirFieldsInOrder) {
    for (const auto& op : memberOperations()) {
        SCOPED_TRACE(op.name);
        run(op, envelopeReply({{"resultCode", "0"}}));
        const auto sent = lastRequest("member", op.mod);
        ASSERT_TRUE(sent);
        FixtureFields expected{{"mod", op.mod}};
        expected.insert(expected.end(), op.fields.begin(), op.fields.end());
        expected.push_back({"clientType", "1"});
        expected.push_back({"clientVersion", TSRSystemInfoTool::getClientVersion()});
        EXPECT_EQ(sent->fields, expected);
        EXPECT_EQ(sent->contentType.starts_with("multipart/form-data"), op.multipart);
        EXPECT_TRUE(sent->files.empty());
    }
}

TEST_F(MeetHttpRequestTest, EachReplyReachesTheOperationsOwnCallback) {
    struct ReplyCase {
        const char* name;
        FixtureReply reply;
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
    for (const auto& op : memberOperations()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(op.name) + ": " + c.name);
            run(op, c.reply);
            EXPECT_EQ(probe_->names(), std::vector<std::string>{c.body ? op.bodyCallback : op.failedCallback});
        }
    }
}

TEST_F(MeetHttpRequestTest, ContactsTravelAsOneObjectOfFiveMembersPerRecordInListOrder) {
    EXPECT_EQ(TSRMeetHttpRequest::contactsJson({}), "[]");

    TSRConnectionsElement noMobile;   // a record the address book could not fill stays visible as null
    noMobile.contactName = "Ann \"A\"";
    const auto text = TSRMeetHttpRequest::contactsJson({contact("李四", "139"), noMobile});
    const auto parsed = json::parse(text);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (json{{"contactName", "李四"},
                               {"mobileNumber", "139"},
                               {"userIndustry", ""},
                               {"userCompany", " "},
                               {"userJob", " "}}));
    EXPECT_EQ(parsed[1]["contactName"], "Ann \"A\"");
    EXPECT_EQ(parsed[1].size(), 5u);
    EXPECT_TRUE(parsed[1]["mobileNumber"].is_null());
}

TEST_F(MeetHttpRequestTest, NobodyHearsWhenTheOwnerIsGoneOrLacksTheCallback) {
    probe_->answered = {TSRMeetHttpRequestDelegate::Method::LoadRecommendationListWithFailed};
    reply("member", "meet", {{"resultCode", "0"}});
    request_->loadRecommendationWithUserId("100", "1");
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(probe_->calls.empty());   // a body never falls back to the failure callback

    auto gone = std::make_shared<MeetProbe>();
    auto orphan = std::make_shared<TSRMeetHttpRequest>();
    orphan->setDelegate(gone);
    std::weak_ptr<TSRMeetHttpRequest> watch = orphan;
    reply("member", "meet", {{"resultCode", "0"}});
    orphan->loadRecommendationWithUserId("100", "1");
    orphan.reset();
    gone.reset();
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(watch.expired());   // the reply was handled and released the request
}

}  // namespace
