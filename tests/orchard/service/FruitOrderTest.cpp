#include "SquareTest.h"

#include "orchard/service/FruitOrder.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using State = UnsettledOrder::State;

std::string contentOf(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fruit orders of member "100" against the loopback server: each reads the usable fruit, then
// posts "buy" on a request that carries it.
class FruitOrderTest : public SquareTest {
protected:
    std::filesystem::path keptFile() const { return platform::paths::library() / "orders" / "fruit.json"; }

    void usableFruit(long long count) {
        reply("fruit", "fruitplate", {{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(count)}});
    }
    std::shared_ptr<UnsettledOrder> placeExchange(long long price) {
        FruitOrder::Placing placing;
        placing.kind = "mall.buy";
        placing.price = price;
        placing.tellElsewhere = [this](const UnsettledOrder& order) { told_.push_back(order.state()); };
        placing.carriedOutWords = "兑换成功";
        placing.notCarriedOutWords = "由于某些原因,兑换失败";
        placing.send = [](const std::shared_ptr<UnsettledOrder>& order) {
            auto request = std::make_shared<TSRSquareHttpRequest>();
            request->carry(order);
            request->buyGoodsWithUserId("100", "张三", "1003", "1", "1", "590", "张三", "", "310000", "");
        };
        return FruitOrder::place(std::move(placing));
    }
    // The client stops and starts again on the same folder.
    void restart() {
        platform::ProcessState::resetAll();
        platform::settings::set("api.baseUrl", server_.url("/api/"));
        TSRSystemInfoTool::setCurrentLoginUserId("100");
    }
    // The order's answer never comes whole: the server carried it out or not, as it says.
    void buyAnswerLost() { server_.replyOnce("/api/mall.php", "buy", platform::testing::FixtureReply::withStatus(502)); }

    std::vector<State> told_;
};

// An order whose outcome was not learnt is kept from before it goes out until the person has been
// told; a client that stops meanwhile checks it again at its next start and tells it once.
TEST_F(FruitOrderTest, AnUnsettledOrderOutlivesTheClientAndIsToldOnce) {
    usableFruit(1280);
    buyAnswerLost();
    server_.replyOnce("/api/fruit.php", "fruitplate", platform::testing::FixtureReply::withStatus(502));
    auto order = placeExchange(590);
    ASSERT_TRUE(order);
    ASSERT_TRUE(waitFor([&] { return order->state() == State::Checking; }));
    settleNetwork();
    EXPECT_NE(contentOf(keptFile()).find("\"before\":\"1280\""), std::string::npos) << contentOf(keptFile());

    // The client stops; the next start finds the order and checks it again.
    order.reset();
    restart();
    usableFruit(690);
    FruitOrder::resumeKept();
    ASSERT_TRUE(waitFor([&] { return !UnsettledOrders::find("100", FruitOrder::kScope); }));
    settleNetwork();
    EXPECT_EQ(contentOf(keptFile()), R"({"orders":[]})");
    EXPECT_EQ(requestCount("mall", "buy"), 1u) << "the check sends nothing twice";

    restart();
    FruitOrder::resumeKept();
    runUntilIdle();
    EXPECT_FALSE(UnsettledOrders::find("100", FruitOrder::kScope)) << "told once: nothing is kept";
}

// With no room to keep it, the order still goes out and is checked in this run; the person hears
// of the full disk, and the orders kept before (another member's, waiting for their login) stay as
// they were.
TEST_F(FruitOrderTest, AnOrderThatCannotBeKeptStillGoesOutAndWhatWasKeptStays) {
    ASSERT_TRUE(platform::files::createDirectories(keptFile().parent_path()));
    const std::string earlier =
        R"({"orders":[{"kind":"mall.buy","memberId":"101","before":"900","price":"450",)"
        R"("carriedOutWords":"兑换成功","notCarriedOutWords":"由于某些原因,兑换失败"}]})";
    ASSERT_TRUE(platform::files::writeAtomically(keptFile(), earlier));
    FruitOrder::resumeKept();

    int toldFull = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        platform::disk::kDiskFullNotification, [&](const platform::Notification&) { ++toldFull; });
    usableFruit(1280);
    buyAnswerLost();
    usableFruit(690);
    std::shared_ptr<UnsettledOrder> order;
    {
        platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        order = placeExchange(590);
        ASSERT_TRUE(order);
        ASSERT_TRUE(waitFor([&] { return requestCount("mall", "buy") == 1; }));
        runUntilIdle();
        EXPECT_EQ(contentOf(keptFile()), earlier);
    }
    EXPECT_EQ(toldFull, 1);
    ASSERT_TRUE(waitFor([&] { return order->settled(); }));
    EXPECT_EQ(order->state(), State::CarriedOut);
    EXPECT_EQ(told_, std::vector<State>{State::CarriedOut});
    settleNetwork();
    // Written again with room: 101's order is still kept.
    EXPECT_NE(contentOf(keptFile()).find("\"memberId\":\"101\""), std::string::npos) << contentOf(keptFile());
}

// What a reading of the usable fruit tells of an order: spent by at least its price.
TEST(FruitOrderJudge, AnOrderIsCarriedOutWhenTheFruitDroppedByItsPrice) {
    using V = UnsettledOrder::Verdict;
    EXPECT_EQ(FruitOrder::judge(1280, 590, 690), V::CarriedOut);
    EXPECT_EQ(FruitOrder::judge(1280, 590, 600), V::CarriedOut);
    EXPECT_EQ(FruitOrder::judge(1280, 590, 1280), V::NotCarriedOut);
    EXPECT_EQ(FruitOrder::judge(1280, 590, 691), V::NotCarriedOut);
}

}  // namespace
