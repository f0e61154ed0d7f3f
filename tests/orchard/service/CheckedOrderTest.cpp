#include "SquareTest.h"

#include "orchard/service/CheckedOrder.h"

#include "core/MemberScope.h"
#include "core/UnsettledOrder.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;

class CheckedOrderTest : public SquareTest {
protected:
    CheckedOrderTest() { MemberScope::loggedIn("100"); }

    // An order of scope "figures" whose readings are `readings` in turn (nullopt: the read
    // failed), judged by the figure "n": carried out when it dropped by at least 2.
    std::shared_ptr<UnsettledOrder> place(std::function<void(const std::shared_ptr<UnsettledOrder>&)> send) {
        CheckedOrder::Placing placing;
        placing.kind = "test";
        placing.scope = "figures";
        placing.read = [this](const std::string& member, std::function<void(std::optional<json>)> done) {
            readFor.push_back(member);
            auto reading = readings.empty() ? std::optional<json>() : readings.front();
            if (!readings.empty()) readings.pop_front();
            done(std::move(reading));
        };
        placing.judge = [this](const json& before, const json& after) {
            judged.emplace_back(before.at("n").get<int>(), after.at("n").get<int>());
            return before.at("n").get<int>() - after.at("n").get<int>() >= 2 ? Verdict::CarriedOut : Verdict::NotCarriedOut;
        };
        placing.send = std::move(send);
        return CheckedOrder::place(std::move(placing));
    }

    std::deque<std::optional<json>> readings;
    std::vector<std::string> readFor;
    std::vector<std::pair<int, int>> judged;
};

// The figures are read before the order goes out and again once its answer is lost; the two
// readings are what the judge is given. An order whose reading before cannot be had never goes
// out, and fails: the server cannot have carried it out, and the person may order again.
TEST_F(CheckedOrderTest, TheOrderIsJudgedByTheFiguresReadBeforeItAndAfterItsAnswerWasLost) {
    readings = {json{{"n", 10}}, json{{"n", 8}}};
    int sent = 0;
    auto order = place([&](const std::shared_ptr<UnsettledOrder>& o) {
        ++sent;
        o->failed(true);   // the answer never came
    });
    ASSERT_TRUE(order);
    // One order of the scope at a time.
    EXPECT_FALSE(place([&](const std::shared_ptr<UnsettledOrder>&) { ++sent; }));
    ASSERT_TRUE(waitFor([&] { return order->settled(); }));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(order->state(), State::CarriedOut);
    EXPECT_EQ(judged, (std::vector<std::pair<int, int>>{{10, 8}}));
    EXPECT_EQ(readFor, (std::vector<std::string>{"100", "100"}));

    readings = {std::nullopt};
    auto refused = place([&](const std::shared_ptr<UnsettledOrder>&) { ++sent; });
    ASSERT_TRUE(refused);
    ASSERT_TRUE(waitFor([&] { return refused->settled(); }));
    EXPECT_EQ(refused->state(), State::Failed);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(UnsettledOrders::find("100", "figures"));
}

// An order refused by its request class before anything is sent (a hire of a candidate without an
// id, a voice bottle whose recording was not converted) fails on the next turn, after the
// operation's own failure, instead of holding its scope unsettled for good.
TEST_F(CheckedOrderTest, AnOrderRefusedBeforeItGoesOutFails) {
    auto nobody = std::make_shared<TSREmployeeElement>();
    const struct {
        const char* name;
        std::function<void(TSRSquareHttpRequest&)> call;
    } cases[] = {
        {"a candidate without an id", [&](TSRSquareHttpRequest& r) { r.hireWithUserId("100", "小特萨", nobody); }},
        {"a voice without its conversion",
         [](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "300", "3", "", std::string("wav"), std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsettledOrder::Course course;
        course.kind = "test";
        course.scope = c.name;
        course.memberId = "100";
        auto order = UnsettledOrders::begin(std::move(course), nullptr);
        ASSERT_TRUE(order);
        auto probe = std::make_shared<SquareProbe>();
        auto request = makeRequest(probe);
        request->carry(order);
        c.call(*request);
        ASSERT_TRUE(waitFor([&] { return order->settled(); }));
        EXPECT_EQ(order->state(), State::Failed);
        EXPECT_TRUE(probe->done());
        EXPECT_FALSE(UnsettledOrders::find("100", c.name));
    }
    EXPECT_EQ(server_.requestCount(), 0u);
}

}  // namespace
