/*
 * Checks the shared data manager: the orchard and market records it hands to every caller, and the
 * loading of the home page. A load returns the cached lists at once and, when asked to, sends a
 * request whose reply is written to the cache and then delivered to the delegate from there. The
 * tests seed the cache, script the server's reply, wait for the probe and compare both the
 * delivered lists and the cache. Load type "1" asks for the first page and "2" for the next.
 */
#include "SquareTest.h"

#include "orchard/service/TSRSquareDao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::testing::FixtureReply;

class HomePageProbe : public platform::testing::RecordingProbe<TSRSquareDataManagerDelegate> {
public:
    std::vector<TSRHomePageAdsAndGoods> results;
    void loadHomePageAdsAndGoodsWithResult(const TSRHomePageAdsAndGoods& result) override {
        // The result is stored before the call is recorded, so a wait that ends on the recorded
        // call finds the result already there.
        results.push_back(result);
        record(__func__);
    }
    void loadHomePageAdsAndGoodsFailed() override { record(__func__); }
    void loadHomePageAdsAndGoodsAnsweredWithoutGoods() override { record(__func__); }
};

// Entries leave out the second and third thumbnails and the specification, so they also show how
// fields missing from a reply are read.
json goodsEntries(const std::vector<std::string>& goodsIds) {
    json list = json::array();
    for (const auto& id : goodsIds) {
        list.push_back({{"goodsId", id}, {"goodsTitle", "商品" + id}, {"goodsThumbnail1", "http://img/" + id + ".jpg"},
                        {"goodsMarketPrice", "9.9"}, {"goodsTessaroPrice", "99"}});
    }
    return list;
}

// The title prefix differs from the one in goodsEntries, which tells a cached record from one that
// came with a reply.
std::shared_ptr<TSRGoodsElement> cachedGoods(const std::string& id) {
    auto g = std::make_shared<TSRGoodsElement>();
    g->goodsId = id;
    g->goodsTitle = "旧" + id;
    return g;
}

class TSRSquareDataManagerTest : public SquareTest {
protected:
    TSRSquareDataManagerTest() {
        probe_ = std::make_shared<HomePageProbe>();
        manager()->setDelegate(probe_);
    }

    void cache(const std::vector<std::string>& ads, const std::vector<std::string>& goods) {
        for (const auto& id : ads) ASSERT_TRUE(TSRSquareDao::addGoodsToAdListWithElement(cachedGoods(id).get()));
        for (const auto& id : goods) ASSERT_TRUE(TSRSquareDao::addGoodsToGoodsListWithElement(cachedGoods(id).get()));
    }

    // Tests drop this reference to stand for a list that has left the screen.
    std::shared_ptr<HomePageProbe> probe_;
};

TEST_F(TSRSquareDataManagerTest, EveryScreenSeesTheSameRecords) {
    auto first = TSRSquareDataManager::shareInstance();
    auto again = TSRSquareDataManager::shareInstance();
    EXPECT_EQ(first, again);
    ASSERT_TRUE(first->myOrchardInfo());
    ASSERT_TRUE(first->othersOrchardInfo());
    EXPECT_NE(first->myOrchardInfo(), first->othersOrchardInfo());
    ASSERT_TRUE(first->myOrchardInfo()->gardenBottleArray);
    EXPECT_TRUE(first->myOrchardInfo()->gardenBottleArray->empty());
    EXPECT_EQ(first->myOrchardInfo()->userId, std::nullopt);
    ASSERT_TRUE(first->employeeMarketInfo()->bossInfo);
    EXPECT_EQ(first->employeeMarketInfo()->bossInfo->userId, std::nullopt);

    TSRSquareDataManager::clearInstance();
    // The variable first still holds the old manager, so its records stay alive and the new ones
    // cannot reuse their addresses, which keeps the comparison meaningful.
    auto fresh = TSRSquareDataManager::shareInstance();
    EXPECT_NE(fresh->myOrchardInfo(), first->myOrchardInfo());
}

// Callers keep pointers to these records, so a login has to empty them rather than replace them.
// The test takes the pointers first, fills the records, and then expects the same objects,
// including the inner bottle array, with their contents gone.
TEST_F(TSRSquareDataManagerTest, AnotherUsersLoginEmptiesTheSharedRecordsInPlace) {
    auto own = manager()->myOrchardInfo();
    auto bottles = own->gardenBottleArray;
    auto market = manager()->employeeMarketInfo();
    own->fillOwnOrchard({{"userUsableFruitNumber", "88"}, {"userVIPState", "1"}}, "100");
    market->employeeList->push_back(std::make_shared<TSREmployeeElement>());
    market->bossInfo->userId = "5";
    manager()->othersOrchardInfo()->userId = "300";

    // The checks follow without running the loop, so the records must already be cleared when
    // postValue returns.
    platform::NotificationCenter::defaultCenter().postValue("loginStateChange", true);

    EXPECT_EQ(manager()->myOrchardInfo(), own);
    EXPECT_EQ(own->userUsableFruitNumber, std::nullopt);
    EXPECT_EQ(own->gardenBottleArray, bottles);
    EXPECT_TRUE(bottles->empty());
    EXPECT_EQ(manager()->othersOrchardInfo()->userId, std::nullopt);
    EXPECT_EQ(manager()->employeeMarketInfo(), market);
    EXPECT_TRUE(market->employeeList->empty());
    EXPECT_EQ(market->bossInfo->userId, std::nullopt);
}

TEST_F(TSRSquareDataManagerTest, TheCacheAnswersAtOnceAndTheFirstPageReplacesIt) {
    cache({"30"}, {"10", "11", "12"});
    reply("mall", "getindex", {{"resultCode", "0"},
                               {"adList", goodsEntries({"40", "41"})},
                               {"goodsList", goodsEntries({"1", "2", "3", "4", "5"})},
                               {"userUsableFruitNumber", "1280"}});
    // The returned value is built from the cache before any reply: it holds the old lists, and no
    // fruit number, since that comes only with a reply.
    const auto now = manager()->loadHomePageAdsAndGoodsWithLoadType("1", true);
    EXPECT_EQ(ids(now.adList), std::vector<std::string>{"30"});
    EXPECT_EQ(ids(now.goodsList), (std::vector<std::string>{"12", "11", "10"}));
    EXPECT_EQ(now.userUsableFruitNumber, std::nullopt);

    ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    // A first page sends an empty minGoodsId although the smallest cached id is 10.
    EXPECT_EQ(server_.lastRequest()->field("minGoodsId"), "");
    EXPECT_EQ(server_.lastRequest()->field("userId"), "100");
    ASSERT_EQ(probe_->results.size(), 1u);
    const auto& result = probe_->results[0];
    EXPECT_EQ(ids(result.adList), (std::vector<std::string>{"41", "40"}));
    EXPECT_EQ(ids(result.goodsList), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(result.userUsableFruitNumber, "1280");
    // The reply has no such key, and the delivered field is an empty string, not absent.
    EXPECT_EQ(result.goodsList[0]->goodsThumbnail2, "");
}

TEST_F(TSRSquareDataManagerTest, FirstPageWithoutAdsKeepsTheCachedAds) {
    cache({"30"}, {"10", "11", "12"});
    reply("mall", "getindex", {{"resultCode", "0"}, {"adList", json::array()}, {"goodsList", goodsEntries({"1", "2"})}});
    manager()->loadHomePageAdsAndGoodsWithLoadType("1", true);
    ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    // The delivered lists are read after the merge, so the kept advert 30 is delivered along with
    // the new goods.
    EXPECT_EQ(ids(probe_->results[0].adList), std::vector<std::string>{"30"});
    EXPECT_EQ(ids(probe_->results[0].goodsList), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(probe_->results[0].userUsableFruitNumber, std::nullopt);
}

TEST_F(TSRSquareDataManagerTest, TheNextPageStartsBelowTheSmallestCachedId) {
    cache({"30"}, {"10", "11", "12", "13", "14"});
    reply("mall", "getindex", {{"resultCode", "0"}, {"adList", goodsEntries({"99"})}, {"goodsList", goodsEntries({"6", "7", "8", "9"})}});
    manager()->loadHomePageAdsAndGoodsWithLoadType("2", true);
    ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
    // The smallest cached id, 10, tells the server where the next page begins. The reply's 6 to 9
    // are added below it, and the delegate gets all nine goods, not just the new four. Advert 99
    // is ignored because it came with a next page.
    EXPECT_EQ(server_.lastRequest()->field("minGoodsId"), "10");
    EXPECT_EQ(ids(probe_->results[0].adList), std::vector<std::string>{"30"});
    EXPECT_EQ(ids(probe_->results[0].goodsList),
              (std::vector<std::string>{"14", "13", "12", "11", "10", "9", "8", "7", "6"}));
}

TEST_F(TSRSquareDataManagerTest, TwoPullUpsBeforeTheReplyDoNotDoubleThePage) {
    cache({}, {"10", "11"});
    // Both requests are answered with the same page, as happens when the second is sent before the
    // first reply has reached the cache. Writing 8 and 9 again replaces their rows, so the second
    // delivery still has four goods.
    const auto page = envelopeReply({{"resultCode", "0"}, {"goodsList", goodsEntries({"8", "9"})}});
    server_.replyOnce("/api/mall.php", "getindex", page);
    server_.replyOnce("/api/mall.php", "getindex", page);
    manager()->loadHomePageAdsAndGoodsWithLoadType("2", true);
    manager()->loadHomePageAdsAndGoodsWithLoadType("2", true);
    ASSERT_TRUE(waitFor([&] { return probe_->results.size() == 2; }));
    EXPECT_EQ(ids(probe_->results[1].goodsList), (std::vector<std::string>{"11", "10", "9", "8"}));
}

TEST_F(TSRSquareDataManagerTest, APageWithoutGoodsDeliversNothingAndFailuresReachTheList) {
    cache({"30"}, {"10"});
    // The last page, and a first page, without goods: nothing is delivered; the list only
    // hears that it may stop waiting. A first page's adverts still replace the cached ones.
    for (const char* loadType : {"2", "1"}) {
        SCOPED_TRACE(loadType);
        probe_->calls.clear();
        reply("mall", "getindex", {{"resultCode", "0"}, {"adList", goodsEntries({"31"})}, {"goodsList", json::array()}});
        manager()->loadHomePageAdsAndGoodsWithLoadType(loadType, true);
        ASSERT_TRUE(waitFor([&] { return probe_->done(); }));
        EXPECT_EQ(probe_->names(), std::vector<std::string>{"loadHomePageAdsAndGoodsAnsweredWithoutGoods"});
        EXPECT_TRUE(probe_->results.empty());
        EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), std::vector<std::string>{"10"});
    }
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageAdList()), std::vector<std::string>{"31"});

    struct Case {
        const char* name;
        FixtureReply reply;
    };
    // Three kinds of failure end in the same callback: a result code other than zero, a standard
    // code, and an HTTP error. The first carries goods 1 in its body, yet the cache keeps 10, so a
    // body is used only with code 0.
    const Case cases[] = {
        {"code 1", envelopeReply({{"resultCode", "1"}, {"goodsList", goodsEntries({"1"})}})},
        {"standard code 2", standardCode("2")},
        {"http 502", FixtureReply::withStatus(502)},
    };
    platform::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe_->calls.clear();
        server_.replyOnce("/api/mall.php", "getindex", c.reply);
        manager()->loadHomePageAdsAndGoodsWithLoadType("1", true);
        ASSERT_TRUE(waitFor([&] { return probe_->count("loadHomePageAdsAndGoodsFailed") == 1; }));
        EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), std::vector<std::string>{"10"});
    }
}

TEST_F(TSRSquareDataManagerTest, WithoutTheFlagNothingIsAsked) {
    cache({"30"}, {"10"});
    const auto now = manager()->loadHomePageAdsAndGoodsWithLoadType("1", false);
    EXPECT_EQ(ids(now.goodsList), std::vector<std::string>{"10"});
    // Running the loop until idle gives a wrongly sent request the chance to reach the server
    // before the count is checked.
    loop_.runUntilIdle();
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(TSRSquareDataManagerTest, AListThatLeftHearsNothingButTheCacheIsRefreshed) {
    reply("mall", "getindex", {{"resultCode", "0"}, {"goodsList", goodsEntries({"1"})}});
    manager()->loadHomePageAdsAndGoodsWithLoadType("1", true);
    probe_.reset();
    // With the probe gone there is no callback to wait for, so the test watches the cache, which
    // the reply must fill even without a listener.
    ASSERT_TRUE(waitFor([&] { return !TSRSquareDao::getAllHomePageGoodsList().empty(); }));
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), std::vector<std::string>{"1"});
}

}  // namespace
