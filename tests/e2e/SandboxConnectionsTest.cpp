/*
 * Runs the client's own request classes against a sandbox server started for each test and checks
 * the connection lists that come back. A test hands a lambda to the fixture, which makes a
 * request, attaches a recording probe as its delegate, waits for the answer and returns its JSON
 * body, so the tests read as plain calls. An uploaded contact book is read back page by page, then
 * compared with what members and non-members should show. The network, visitor and agent lists are
 * read for their levels and their paging.
 */
#include "tests/core/CoreTest.h"

#include "tools/sandbox/SandboxServer.h"

#include "core/TSRConnectionsElement.h"
#include "core/TSRMeHttpRequest.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/testing/RecordingProbe.h"

#include <iterator>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Each callback records its body under its own name through __func__. The fixture's call waits on
// done() and then takes lastBody(), so a callback that doesn't record would leave the test
// waiting.
class MeetProbe : public platform::testing::RecordingProbe<TSRMeetHttpRequestDelegate> {
public:
    void uploadContactsWithResultBody(const json& b) override { record(__func__, b); }
    void loadConnectionsListWithResultBody(const json& b) override { record(__func__, b); }
    void loadLevel1ConnectionsListWithResultBody(const json& b) override { record(__func__, b); }
    void loadLevel8ConnectionsListWithResultBody(const json& b) override { record(__func__, b); }
};

class ListProbe : public platform::testing::RecordingProbe<TSRMeHttpRequestDelegate> {
public:
    void loadRecentAccessFriendListWithResultBody(const json& b) override { record(__func__, b); }
    void loadAgencyListWithResultBody(const json& b) override { record(__func__, b); }
};

// The sandbox's connection lists as the client's requests see them, for its demo member.
class SandboxConnectionsTest : public CoreTest {
protected:
    // The server has to be running before configureClient is called on it, and both happen here so
    // that each test body can send requests at once.
    SandboxConnectionsTest() {
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, true, false});
        EXPECT_TRUE(s);
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
    }

    // Neither type can be deduced from the argument, so callers name both. The delegate is set
    // before the operation runs, so the answer has somewhere to go, and the local shared pointers
    // keep probe and request alive through the wait.
    template <class Request, class Probe>
    json call(const std::function<void(Request&)>& op) {
        auto probe = std::make_shared<Probe>();
        auto request = std::make_shared<Request>();
        request->setDelegate(probe);
        op(*request);
        EXPECT_TRUE(waitFor([&] { return probe->done(); }));
        return probe->lastBody();
    }
    json meet(const std::function<void(TSRMeetHttpRequest&)>& op) { return call<TSRMeetHttpRequest, MeetProbe>(op); }
    json me(const std::function<void(TSRMeHttpRequest&)>& op) { return call<TSRMeHttpRequest, ListProbe>(op); }

    // A row without the key yields "?", which keeps a missing field distinct from one sent back
    // empty.
    static std::vector<std::string> values(const json& list, const char* key) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e.value(key, "?"));
        return out;
    }

    static constexpr const char* kDemo = sandbox::SandboxServer::kDemoUserId;
    // Destroyed before the CoreTest base, as a derived class's members are, so the server ends
    // while the base fixture still stands.
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
};

// The list must start empty, since the later checks count rows and compare positions. Twenty-three
// contacts make one full page of 20 and a second of 3.
TEST_F(SandboxConnectionsTest, AnUploadedBookListsBackInItsOrderWithItsMembersMarked) {
    EXPECT_EQ(meet([](auto& r) { r.loadConnectionsListWithUserId(kDemo, ""); })["friendList"], json::array());
    std::vector<TSRConnectionsElement> book;
    for (int i = 0; i < 23; ++i) {
        TSRConnectionsElement e;
        e.contactName = "联系人" + std::to_string(i);
        // Adding 1000 keeps the suffix at four digits, so the numbers run from 13700001000 to
        // 13700001022 and stay distinct.
        e.mobileNumber = "1370000" + std::to_string(1000 + i);
        book.push_back(e);
    }
    book[1].mobileNumber = sandbox::SandboxServer::kDemoMobile;  // a sandbox member
    book[2].mobileNumber = "13900000002";                        // a person of the network
    ASSERT_EQ(meet([&](auto& r) { r.uploadContactsWithUserId(kDemo, book); }).value("resultCode", ""), "0");

    const json first = meet([](auto& r) { r.loadConnectionsListWithUserId(kDemo, ""); })["friendList"];
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0]["contactName"], "联系人0");
    // The first three flags joined: contact 0 is a stranger, contacts 1 and 2 were given members'
    // numbers, hence "011".
    EXPECT_EQ(values(first, "isTessaroUser")[0] + values(first, "isTessaroUser")[1] + values(first, "isTessaroUser")[2],
              "011");
    EXPECT_EQ(first[1]["userId"], kDemo);
    EXPECT_EQ(first[2]["userNickName"], "果园老王");
    // The cursor is the contactId of the last row received, here 联系人19, so the next page starts at
    // 联系人20 without repeating it.
    const json rest =
        meet([&](auto& r) { r.loadConnectionsListWithUserId(kDemo, first.back()["contactId"]); })["friendList"];
    EXPECT_EQ(values(rest, "contactName"), (std::vector<std::string>{"联系人20", "联系人21", "联系人22"}));
    EXPECT_EQ(meet([&](auto& r) { r.loadConnectionsListWithUserId(kDemo, rest.back()["contactId"]); })["friendList"],
              json::array());
}

// One world: a member in the book shows their own industry, company and job, as the network
// lists show them, whatever the card says; a non-member shows the card's.
TEST_F(SandboxConnectionsTest, AMemberInTheBookShowsTheirOwnFiguresANonMemberTheCards) {
    struct Contact {
        const char* mobile;
        const char* company;
        const char* job;
        const char* listed;   // industry | company | job as listed back
    };
    // The cards' company or job differs from the member's own in the first three rows, so a
    // listing that copied the card would fail. The last number belongs to no member, and its empty
    // industry comes back as the empty part before the first bar.
    const Contact book[] = {
        {sandbox::SandboxServer::kDemoMobile, "果园", "园丁", "信息传输、软件和信息技术服务业|特萨罗|产品经理"},
        {"13900000032", " ", "老师", "娱乐|小刘直播|主播"},
        {"13900000031", "筑城设计院", "工程师", "互联网|海风科技|工程师"},
        {"13700001000", "四通快递", "司机", "|四通快递|司机"},
    };
    std::vector<TSRConnectionsElement> upload;
    for (const auto& c : book) {
        TSRConnectionsElement e;
        e.contactName = c.mobile;
        e.mobileNumber = c.mobile;
        e.userIndustry = "";
        e.userCompany = c.company;
        e.userJob = c.job;
        upload.push_back(e);
    }
    ASSERT_EQ(meet([&](auto& r) { r.uploadContactsWithUserId(kDemo, upload); }).value("resultCode", ""), "0");
    const json listed = meet([](auto& r) { r.loadConnectionsListWithUserId(kDemo, ""); })["friendList"];
    // Stops the test on a wrong count, because the loop below indexes both lists by the same i.
    ASSERT_EQ(listed.size(), std::size(book));
    for (std::size_t i = 0; i < std::size(book); ++i) {
        SCOPED_TRACE(book[i].mobile);
        const auto& row = listed[i];
        EXPECT_EQ(row.value("userIndustry", "?") + "|" + row.value("userCompany", "?") + "|" + row.value("userJob", "?"),
                  book[i].listed);
    }
    EXPECT_EQ(values(listed, "isTessaroUser"), (std::vector<std::string>{"1", "1", "1", "0"}));
    // The "?" is the fallback of values: the non-member's row carries no nickname at all.
    EXPECT_EQ(values(listed, "userNickName"), (std::vector<std::string>{"特萨体验号", "人气王小刘", "海风", "?"}));
}

TEST_F(SandboxConnectionsTest, TheNetworkComesOnTwoLevelsAndTheVisitorsAndAgentsPageByTheirCursors) {
    const json once = meet([](auto& r) { r.loadLevel1ConnectionsListWithUserId(kDemo, "1"); });
    EXPECT_EQ(once["totalpage"], "1");
    EXPECT_EQ(once["inviteCount"], std::to_string(once["inviteUserList"].size()));
    for (const auto& p : once["inviteUserList"]) EXPECT_EQ(p["level"], "1");
    const json many = meet([](auto& r) { r.loadLevel8ConnectionsListWithUserId(kDemo, "1"); });
    // Without this an empty list would let the loop below pass having checked nothing.
    ASSERT_FALSE(many["inviteUserList"].empty());
    for (const auto& p : many["inviteUserList"]) EXPECT_NE(p["level"], "1");
    EXPECT_TRUE(meet([](auto& r) { r.loadLevel8ConnectionsListWithUserId(kDemo, "2"); })["inviteUserList"].empty());

    const json visits = me([](auto& r) { r.loadRecentAccessFriendListWithUserId(kDemo, ""); })["recentVisitorList"];
    ASSERT_EQ(visits.size(), 10u);
    const json older = me([&](auto& r) {
        r.loadRecentAccessFriendListWithUserId(kDemo, visits.back()["visitTime"]);
    })["recentVisitorList"];
    ASSERT_FALSE(older.empty());
    // The times arrive as strings and are compared as numbers, since as text "9" would sort after
    // "10". The strict comparison also shows that the row used as cursor isn't sent again.
    EXPECT_LT(std::stoll(older.front()["visitTime"].get<std::string>()),
              std::stoll(visits.back()["visitTime"].get<std::string>()));

    // Agents are paged by number rather than by the last row: page 2 must begin with someone other
    // than page 1, and a page past the end is empty.
    const json agents = me([](auto& r) { r.loadAgencyListWithPage("1"); })["agencyList"];
    const json second = me([](auto& r) { r.loadAgencyListWithPage("2"); })["agencyList"];
    EXPECT_EQ(agents.size(), 10u);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(agents[0]["userId"], second[0]["userId"]);
    EXPECT_TRUE(me([](auto& r) { r.loadAgencyListWithPage("9"); })["agencyList"].empty());
}

}  // namespace
