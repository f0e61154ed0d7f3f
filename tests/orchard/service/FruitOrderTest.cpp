#include "SquareTest.h"

#include "orchard/service/FruitOrder.h"

#include "core/RecordedOrder.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;

std::string contentOf(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Orders of member "100" against the loopback server, kept in the person's file: an exchange
// judged by the usable fruit alone (the basket), which posts "buy" on a request that carries it.
class FruitOrderTest : public SquareTest {
protected:
    RecordedOrder::Kind exchangeKind() {
        auto kind = FruitOrder::spending("mall.buy", "特萨罗兑换", "兑换");
        kind.tellElsewhere = [this](const UnsettledOrder& order, const nlohmann::json&) { told_.push_back(order.state()); };
        return kind;
    }
    static nlohmann::json basket(long long count) {
        return {{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(count)}};
    }
    void usableFruit(long long count) { reply("fruit", "fruitplate", basket(count)); }
    // The next reading of the usable fruit, held by the server until the test lets it go.
    void usableFruitHeld(long long count) {
        server_.replyOnce("/api/fruit.php", "fruitplate",
                          platform::testing::FixtureReply::heldUntilReleased(envelopeReply(basket(count))));
    }
    std::shared_ptr<UnsettledOrder> placeExchange(long long price) {
        return RecordedOrder::place(exchangeKind(), {{"price", price}}, nullptr,
                                    [](const std::shared_ptr<UnsettledOrder>& order) {
                                        auto request = std::make_shared<TSRSquareHttpRequest>();
                                        request->carry(order);
                                        request->buyGoodsWithUserId("100", "张三", "1003", "1", "1", "590", "张三", "",
                                                                    "310000", "");
                                    });
    }
    // The client stops and starts again on the same folder, and resumes what it kept.
    void restart() {
        platform::ProcessState::resetAll();
        platform::settings::set("api.baseUrl", server_.url("/api/"));
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    // The order's answer never comes whole: the server carried it out or not, as it says.
    void buyAnswerLost() { server_.replyOnce("/api/mall.php", "buy", platform::testing::FixtureReply::withStatus(502)); }
    void keep(const std::string& document) {
        ASSERT_TRUE(platform::files::createDirectories(RecordedOrder::keptFile().parent_path()));
        ASSERT_TRUE(platform::files::writeAtomically(RecordedOrder::keptFile(), document));
    }
    // An exchange as kept: by `member`, the usable fruit before, the price; gone out at
    // `wentOut` (the virtual wall clock starts at 1700000000).
    static std::string entry(const std::string& member, const std::string& before, const std::string& price,
                             bool notFound = false, const std::string& wentOut = "1700000000") {
        return R"({"kind":"mall.buy","memberId":")" + member + R"(","before":{"usable":)" + before +
               R"(},"details":{"price":)" + price + R"(},"wentOut":)" + wentOut + R"(,"notFound":)" +
               (notFound ? "true" : "false") + "}";
    }

    std::vector<State> told_;
};

// An order whose outcome was not learnt is kept from before it goes out, with the reading taken
// then, until the person has been told; a client that stops meanwhile checks it again at its next
// start against that reading and tells it once.
TEST_F(FruitOrderTest, AnUnsettledOrderOutlivesTheClientAndIsToldOnce) {
    usableFruit(1280);
    buyAnswerLost();
    server_.replyOnce("/api/fruit.php", "fruitplate", platform::testing::FixtureReply::withStatus(502));
    auto order = placeExchange(590);
    ASSERT_TRUE(order);
    ASSERT_TRUE(waitFor([&] { return order->state() == State::Checking; }));
    settleNetwork();
    EXPECT_NE(contentOf(RecordedOrder::keptFile()).find("\"before\":{\"usable\":1280}"), std::string::npos)
        << contentOf(RecordedOrder::keptFile());

    // The client stops; the next start finds the order and checks it again.
    order.reset();
    restart();
    usableFruit(690);
    RecordedOrder::resumeKept({exchangeKind()});
    ASSERT_TRUE(waitFor([&] { return !UnsettledOrders::find("100", FruitOrder::kScope); }));
    settleNetwork();
    EXPECT_EQ(told_, std::vector<State>{State::CarriedOut});
    EXPECT_EQ(contentOf(RecordedOrder::keptFile()), R"({"orders":[]})");
    EXPECT_EQ(requestCount("mall", "buy"), 1u) << "the check sends nothing twice";

    restart();
    RecordedOrder::resumeKept({exchangeKind()});
    runUntilIdle();
    EXPECT_FALSE(UnsettledOrders::find("100", FruitOrder::kScope)) << "told once: nothing is kept";
}

// One kept as not found yet is looked for at the next start without a word, and told only if it
// turns up; one of the hour gone is looked for once.
TEST_F(FruitOrderTest, AnOrderNotFoundBeforeARestartIsLookedForWithoutAWord) {
    keep(R"({"orders":[)" + entry("100", "1280", "590", true, "1690000000") + "]}");
    usableFruit(1280);
    RecordedOrder::resumeKept({exchangeKind()});
    auto order = UnsettledOrders::unconfirmed("100", "mall.buy");
    ASSERT_TRUE(order);
    settleNetwork();
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(requestCount("fruit", "fruitplate"), 1u) << "looked for once at the start, the hour being over";
    advance(60);
    settleNetwork();
    EXPECT_FALSE(order->lookedFor());
    EXPECT_EQ(requestCount("fruit", "fruitplate"), 1u);
    EXPECT_EQ(contentOf(RecordedOrder::keptFile()), R"({"orders":[]})");
}

// A damaged file, or one whose orders hold values of the wrong shape ("abc" for a count, a list for
// a reading), is set aside whole and the person is told once; the orders of it that read are
// checked again.
TEST_F(FruitOrderTest, ADamagedFileIsSetAsideAndThePersonToldOnce) {
    struct Case {
        const char* name;
        std::string document;
        std::size_t resumed;
    };
    const Case cases[] = {
        {"not JSON", R"({"orders":[)", 0},
        {"a count as text", R"({"orders":[)" + entry("100", R"("abc")", "590") + "]}", 0},
        {"a price as text", R"({"orders":[)" + entry("100", "1280", R"("590")") + "]}", 0},
        {"one whole, one of an unknown kind",
         R"({"orders":[)" + entry("100", "1280", "590") +
             R"(,{"kind":"mall.sell","memberId":"100","before":{},"details":{},"wentOut":1,"notFound":false}]})",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::filesystem::remove_all(RecordedOrder::keptFile().parent_path());
        keep(c.document);
        int told = 0;
        auto observer = platform::NotificationCenter::defaultCenter().addObserver(
            platform::kUnreadFileNotification, [&](const platform::Notification&) { ++told; });
        usableFruit(1280);
        RecordedOrder::resumeKept({exchangeKind()});
        runUntilIdle();
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(platform::files::exists(RecordedOrder::keptFile().string() + ".damaged-1"));
        EXPECT_EQ(UnsettledOrders::find("100", FruitOrder::kScope) ? 1u : 0u, c.resumed);
        settleNetwork();
        runUntilIdle();
        EXPECT_EQ(told, 1);
    }
}

// With no room to keep it, the order still goes out and is checked in this run; the person hears
// of the full disk, and the orders kept before (another member's, waiting for their login) stay as
// they were. An order told while the file cannot be written takes the file with it, so that no
// later start tells it again against the reading kept.
TEST_F(FruitOrderTest, AnOrderThatCannotBeKeptStillGoesOutAndNothingStaleIsKept) {
    const std::string earlier = R"({"orders":[)" + entry("101", "900", "450") + "]}";
    keep(earlier);
    RecordedOrder::resumeKept({exchangeKind()});

    int toldFull = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        platform::disk::kDiskFullNotification, [&](const platform::Notification&) { ++toldFull; });
    usableFruit(1280);
    buyAnswerLost();
    // The check's reading waits until the file has been looked at.
    usableFruitHeld(690);
    std::shared_ptr<UnsettledOrder> order;
    {
        platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        order = placeExchange(590);
        ASSERT_TRUE(order);
        ASSERT_TRUE(waitFor([&] { return requestCount("mall", "buy") == 1 && server_.heldCount() == 1; }));
        EXPECT_EQ(contentOf(RecordedOrder::keptFile()), earlier) << "only a new order is missing";
        server_.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return order->settled(); }));
        EXPECT_EQ(order->state(), State::CarriedOut);
        EXPECT_EQ(told_, std::vector<State>{State::CarriedOut});
        runUntilIdle();
    }
    EXPECT_GE(toldFull, 1);
    EXPECT_FALSE(platform::files::exists(RecordedOrder::keptFile())) << "what it held was behind this run";
    settleNetwork();
    // Written again with room: 101's order is still kept, and only it.
    usableFruit(1280);
    buyAnswerLost();
    usableFruit(690);
    auto next = placeExchange(590);
    ASSERT_TRUE(waitFor([&] { return next->settled(); }));
    settleNetwork();
    EXPECT_EQ(nlohmann::json::parse(contentOf(RecordedOrder::keptFile())), nlohmann::json::parse(earlier));
}

// What a reading of the usable fruit tells of an order, other things moving it too: it decides only
// when nothing else moved it.
TEST(FruitOrderJudge, TheUsableFruitDecidesOnlyWhenNothingElseMovedIt) {
    EXPECT_EQ(FruitOrder::judge(1280, 590, 690), Verdict::CarriedOut);
    EXPECT_EQ(FruitOrder::judge(1280, 590, 1280), Verdict::NotCarriedOut);
    EXPECT_EQ(FruitOrder::judge(1280, 590, 600), Verdict::NotKnown) << "spent, and something else too";
    EXPECT_EQ(FruitOrder::judge(1280, 590, 1690), Verdict::NotKnown) << "a gift came meanwhile";
    EXPECT_EQ(FruitOrder::judge(1280, 590, 1780), Verdict::NotKnown) << "an application withdrawn";
    EXPECT_EQ(FruitOrder::judge(1280, 0, 1280), Verdict::NotCarriedOut);
}

// The records of a list new since a reading before: those at the head down to where the earlier
// list begins again.
TEST(RecordedOrderRecords, NewRecordsAreThoseAheadOfWhatWasListedBefore) {
    using J = nlohmann::json;
    const J a = {{"amount", "7"}, {"dateline", "1"}}, b = {{"amount", "5"}, {"dateline", "2"}},
            c = {{"amount", "7"}, {"dateline", "3"}};
    EXPECT_EQ(RecordedOrder::newRecords(J::array({a}), J::array({c, b, a})), (std::vector<J>{c, b}));
    EXPECT_EQ(RecordedOrder::newRecords(J::array({b, a}), J::array({b, a})), std::vector<J>{});
    EXPECT_EQ(RecordedOrder::newRecords(J::array(), J::array({a})), std::vector<J>{a});
    // A page that has moved on past everything listed before: all of it is new.
    EXPECT_EQ(RecordedOrder::newRecords(J::array({a}), J::array({c, b})), (std::vector<J>{c, b}));
    J learnt;
    const auto judge = RecordedOrder::newRecordWith({{"amount", "amount"}});
    EXPECT_EQ(judge(J::array({a}), J::array({c, a}), {{"amount", "7"}}, learnt), Verdict::CarriedOut);
    EXPECT_EQ(judge(J::array({a}), J::array({b, a}), {{"amount", "7"}}, learnt), Verdict::NotCarriedOut)
        << "a record of another amount is another order";
    EXPECT_EQ(judge(J::array({a}), J::array({a}), {{"amount", "7"}}, learnt), Verdict::NotCarriedOut);
}

}  // namespace
