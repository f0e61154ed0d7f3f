/*
 * Checks the employee market requests: hiring, firing, guarding, work, fawning, buying freedom and
 * the two list loads. Each request goes to the scripted server; a reply with resultCode "0"
 * updates the market record shared through the data manager, and then the delegate is called.
 * Other codes leave that record alone, though for most operations here the delegate still gets the
 * body. The tests therefore compare the shared record before and after, as well as the callback's
 * name.
 */
#include "SquareTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The defaults give an idle employee, state "0", worth 100; tests override just the fields they
// are about.
std::shared_ptr<TSREmployeeElement> employee(const char* id, const char* state = "0", const char* worth = "100") {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = id;
    e->employeeState = state;
    e->sellingPriceOfSlave = worth;
    return e;
}

std::vector<std::string> employeeIds(const TSREmployeeList& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->userId.value_or("?"));
    return out;
}

class MarketTest : public SquareTest {
protected:
    MarketTest() {
        probe_ = std::make_shared<SquareProbe>();
        request_ = makeRequest(probe_);
        // This is the same record the requests write to, so tests set it up and inspect it
        // directly instead of reading it from a callback.
        market_ = manager()->employeeMarketInfo();
    }

    // Sends one operation and waits for its callback.
    void run(const std::function<void(TSRSquareHttpRequest&)>& call) {
        // The count is taken before the call because a refused operation may report at once,
        // without a request. Taken afterwards, it would include that callback and the wait would
        // never end.
        const std::size_t before = probe_->calls.size();
        call(*request_);
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() > before; }));
    }

    std::shared_ptr<SquareProbe> probe_;
    std::shared_ptr<TSRSquareHttpRequest> request_;
    std::shared_ptr<TSREmployeeMarketInfo> market_;
};

// The worth is read as a leading whole number: "99.9" gives 99, "  -12x" gives -12 and "abc" gives
// 0. It is capped at 2147483647, the largest 32-bit value, but the sum is wider, so a mark-up of
// 10 on that worth gives 2147483657. A mark-up that is absent or not a number adds 0.
TEST_F(MarketTest, PurchaseAmountIsTheWholeWorthPlusTheMarkUp) {
    struct Case {
        const char* worth;
        std::optional<std::string> markUp;
        const char* amount;
    };
    const Case cases[] = {
        {"150", std::nullopt, "150"}, {"abc", std::nullopt, "0"},  {"99.9", std::nullopt, "99"},
        {"  -12x", std::nullopt, "-12"}, {"+7", "5", "12"},         {"150", "abc", "150"},
        {"99999999999", std::nullopt, "2147483647"}, {"2147483647", "10", "2147483657"},
    };
    // Code "1" refuses the hire, so no case adds an employee or otherwise changes the market for
    // the next one.
    server_.setReply("/api/employ.php", "employ", envelopeReply({{"resultCode", "1"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worth);
        market_->markUpOnHire = c.markUp;
        run([&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", employee("21", "0", c.worth)); });
        EXPECT_EQ(server_.lastRequest()->field("purchaseAmount"), c.amount);
    }
}

TEST_F(MarketTest, AHiredCandidateIsTheVeryRecordTheMarketShows) {
    reply("employ", "getemployee", {{"resultCode", "0"},
                                    {"randomUserList", json::array({{{"userId", "21"}, {"sellingPriceOfSlave", "120"}}})}});
    run([](TSRSquareHttpRequest& r) { r.loadLongtermEmployeeMarketInfoWithUserId("100"); });
    // The pointer is kept to show that hiring puts this very object into employeeList and not a
    // copy, so a screen holding the candidate sees the same record.
    auto shown = market_->randomUserList->front();

    reply("employ", "employ", {{"resultCode", "0"}, {"userUsableFruitNumber", "880"}});
    run([&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", shown); });
    ASSERT_EQ(market_->employeeList->size(), 1u);
    EXPECT_EQ(market_->employeeList->front(), shown);
    EXPECT_EQ(shown->employeeState, "0");
    EXPECT_EQ(market_->userUsableFruitNumber, "880");

    // Refused: nothing changes, the owner still hears the body.
    reply("employ", "employ", {{"resultCode", "3"}, {"userUsableFruitNumber", "1"}});
    // The refusal carries a fruit number of 1, yet the market keeps 880: values in a body are
    // taken only with code 0.
    run([&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", employee("22")); });
    EXPECT_EQ(market_->employeeList->size(), 1u);
    EXPECT_EQ(market_->userUsableFruitNumber, "880");
    EXPECT_EQ(probe_->calls.back().name, "hireWithResultBody");
}

// A candidate that is null or has no userId is refused before anything is sent, and the owner
// hears hireFailed both times.
TEST_F(MarketTest, ACandidateWithoutIdIsNotSent) {
    auto nameless = std::make_shared<TSREmployeeElement>();
    run([&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", nameless); });
    run([&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", nullptr); });
    EXPECT_EQ(probe_->names(), (std::vector<std::string>{"hireFailed", "hireFailed"}));
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(MarketTest, FiringRemovesTheFirstMatchingEmployeeOnly) {
    *market_->employeeList = {employee("11"), employee("12"), employee("11")};
    server_.setReply("/api/employ.php", "fire", envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "700"}}));
    // Of 11, 12, 11 the first match goes and the later 11 stays. Firing 99, which matches nobody,
    // leaves the list as it is.
    run([](TSRSquareHttpRequest& r) { r.fireWithUserId("100", "小特萨", "11"); });
    EXPECT_EQ(employeeIds(*market_->employeeList), (std::vector<std::string>{"12", "11"}));
    run([](TSRSquareHttpRequest& r) { r.fireWithUserId("100", "小特萨", "99"); });
    EXPECT_EQ(employeeIds(*market_->employeeList), (std::vector<std::string>{"12", "11"}));
    EXPECT_EQ(market_->userUsableFruitNumber, "700");
}

// State "2" marks the guard. Guarding sets it on the first employee with the id, so the second 12
// stays at "0", and the earlier guard 11 is not relieved.
TEST_F(MarketTest, GuardAndWorkChangeOnlyWhatTheyShould) {
    *market_->employeeList = {employee("11", "2"), employee("12", "0"), employee("12", "0")};
    server_.setReply("/api/employ.php", "guard", envelopeReply({{"resultCode", "0"}}));
    run([](TSRSquareHttpRequest& r) { r.toTakeCareOfOrchardWithUserId("100", "小特萨", "12"); });
    EXPECT_EQ((*market_->employeeList)[0]->employeeState, "2");
    EXPECT_EQ((*market_->employeeList)[1]->employeeState, "2");
    EXPECT_EQ((*market_->employeeList)[2]->employeeState, "0");

    server_.setReply("/api/employ.php", "work",
                     envelopeReply({{"resultCode", "0"}, {"employerSellingPriceChange", "5"}, {"userUsableFruitNumber", "650"}}));
    run([](TSRSquareHttpRequest& r) { r.distributeWorkWithUserId("100", "小特萨", "12", "1"); });
    EXPECT_EQ((*market_->employeeList)[2]->employeeState, "0");   // working only after the next load
    EXPECT_EQ(market_->userUsableFruitNumber, "650");
    EXPECT_EQ(probe_->calls.back().args, std::vector<std::string>{"1"});
}

TEST_F(MarketTest, FawningAndBuyingFreedomUpdateTheBossAndTheWorth) {
    auto boss = market_->bossInfo;
    boss->userId = "5";
    boss->bossFawnState = "0";
    server_.setReply("/api/employ.php", "softsoap", envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1288"}}));
    run([](TSRSquareHttpRequest& r) { r.fawnOnBossWithUserId("5", "100", "小特萨", "3"); });
    // The reply says nothing about this state; a code of "0" alone makes the request set it to
    // "1".
    EXPECT_EQ(boss->bossFawnState, "1");
    EXPECT_EQ(market_->userUsableFruitNumber, "1288");

    server_.setReply("/api/employ.php", "redeem",
                     envelopeReply({{"resultCode", "0"}, {"sellingPriceOfSlave", "340"}, {"userUsableFruitNumber", "420"}}));
    run([](TSRSquareHttpRequest& r) { r.buyFreedomWithUserId("5", "100", "小特萨"); });
    // Buying freedom copies the user's new worth and fruit number from the reply into the market.
    EXPECT_EQ(market_->sellingPriceOfSlave, "340");
    EXPECT_EQ(market_->userUsableFruitNumber, "420");
    EXPECT_EQ(boss->userId, "5");   // the next load says who the boss is now
}

TEST_F(MarketTest, LoadingTheMarketRefillsItAndACodeOtherThanZeroChangesNothing) {
    *market_->employeeList = {employee("11"), employee("12"), employee("13")};
    // The refused reply also carries an empty employee list, which would wipe the three employees
    // if it were read. The same list with code 0 does so below.
    reply("employ", "getemployee", {{"resultCode", "1"}, {"employeeList", json::array()}});
    run([](TSRSquareHttpRequest& r) { r.loadLongtermEmployeeMarketInfoWithUserId("100"); });
    EXPECT_EQ(market_->employeeList->size(), 3u);
    EXPECT_EQ(probe_->calls.back().name, "loadLongtermEmployeeMarketInfoWithResultBody");

    // Everybody left: the server's empty list empties the market's.
    reply("employ", "getemployee", {{"resultCode", "0"}, {"employeeList", json::array()}});
    run([](TSRSquareHttpRequest& r) { r.loadLongtermEmployeeMarketInfoWithUserId("100"); });
    EXPECT_TRUE(market_->employeeList->empty());
}

// The server may serve a client's loads in any order: once a later load is asked, an earlier
// one's reply is not taken, whether it comes before the later one's or after it.
TEST_F(MarketTest, OnlyTheLatestLoadAskedIsTaken) {
    const auto worth = [](const char* w) { return json{{"resultCode", "0"}, {"sellingPriceOfSlave", w}}; };
    const struct {
        const char* name;
        bool earlierFirst;
    } cases[] = {{"the earlier answered first", true}, {"the earlier answered last", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the worth each round gives a value that neither reply carries, so an ignored
        // reply can be told from one that was taken.
        market_->sellingPriceOfSlave = "300";
        server_.replyOnce("/api/employ.php", "getemployee",
                          platform::testing::FixtureReply::heldUntilReleased(envelopeReply(worth("320"))));
        server_.replyOnce("/api/employ.php", "getemployee",
                          platform::testing::FixtureReply::heldUntilReleased(envelopeReply(worth("325"))));
        const std::size_t before = probe_->calls.size();
        request_->loadLongtermEmployeeMarketInfoWithUserId("100");
        // Waiting until the first request is held before sending the second fixes their order on
        // the server: index 0 is the earlier load and index 1 the later.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        request_->loadLongtermEmployeeMarketInfoWithUserId("100");
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 2; }));
        EXPECT_TRUE(market_->loadOut());
        ASSERT_TRUE(server_.releaseOneHeld(c.earlierFirst ? 0 : 1));
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() == before + 1; }));
        // If the earlier reply comes first, its 320 is dropped, the worth stays 300 and a load is
        // still out. If the later one comes first, 325 is taken and nothing is out any more.
        EXPECT_EQ(market_->sellingPriceOfSlave, c.earlierFirst ? "300" : "325");
        EXPECT_EQ(market_->loadOut(), c.earlierFirst);
        // Releases the one reply still held. In the second round that is the outdated 320, which
        // must not overwrite 325.
        ASSERT_TRUE(server_.releaseOneHeld());
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() == before + 2; }));
        // Both owners hear; the record holds the later load.
        EXPECT_EQ(market_->sellingPriceOfSlave, "325");
        EXPECT_FALSE(market_->loadOut());
    }
}

TEST_F(MarketTest, TheHireListIsHandedOverOnlyForCodeZero) {
    reply("employ", "canhire", {{"resultCode", "0"},
                                {"userListToHire", json::parse(R"([{"userId":"3","userNickName":"桃花岛主","sellingPriceOfSlave":"180","employeeState":"1"},
                                                                {"userId":"4","userNickName":"阿香"}])")}});
    run([](TSRSquareHttpRequest& r) { r.loadUserListToHireWithUserId("100"); });
    ASSERT_EQ(probe_->employeeList.size(), 2u);
    // The server sent state "1" for this candidate, but the handed-over list has "0", so the
    // reply's state is not used here.
    EXPECT_EQ(probe_->employeeList[0]->employeeState, "0");
    EXPECT_EQ(probe_->employeeList[1]->sellingPriceOfSlave, std::nullopt);
    EXPECT_TRUE(market_->employeeList->empty());   // kept by nobody but the owner

    // Code 0 without a list counts as a success with an empty list, which also replaces the two
    // earlier candidates in the probe.
    reply("employ", "canhire", {{"resultCode", "0"}});
    run([](TSRSquareHttpRequest& r) { r.loadUserListToHireWithUserId("100"); });
    EXPECT_EQ(probe_->calls.back().name, "loadUserListToHireWithEmployeeList");
    EXPECT_TRUE(probe_->employeeList.empty());

    // Any code but 0 would leave no list to hand over, so this load reports a failure, unlike the
    // market load, which passes on the refused body.
    reply("employ", "canhire", {{"resultCode", "2"}});
    run([](TSRSquareHttpRequest& r) { r.loadUserListToHireWithUserId("100"); });
    EXPECT_EQ(probe_->calls.back().name, "loadUserListToHireFailed");
}

}  // namespace
