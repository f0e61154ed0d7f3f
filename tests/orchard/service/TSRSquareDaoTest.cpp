/*
 * Checks the DAO that caches home page goods and adverts, wish bottles and the unread message
 * counter in the local database. Tests build elements with goods() and bottle(), write them
 * through the DAO and read them back, so order, replacement and ownership show in the returned
 * lists. Goods and adverts are read without regard to a user here, while bottles and the counter
 * follow the current login user. A page refresh must take effect as a whole or not at all.
 */
#include "SquareTest.h"

#include "orchard/service/TSRSquareDao.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using GoodsList = TSRSquareDao::GoodsList;

// Builds a record that mixes filled and empty-string fields and leaves others, such as wishId,
// unset. Passing nullopt as the title gives a record with an absent field that the cache must not
// turn into an empty string.
std::shared_ptr<TSRGoodsElement> goods(std::optional<std::string> id, std::optional<std::string> title = "商品") {
    auto g = std::make_shared<TSRGoodsElement>();
    g->goodsId = std::move(id);
    g->goodsTitle = std::move(title);
    g->goodsThumbnail1 = "http://img.example/1.jpg";
    g->goodsThumbnail2 = "";
    g->goodsThumbnail3 = "";
    g->goodsMarketPrice = "99.0";
    g->goodsTessaroPrice = "990";
    g->goodsSpecification = "";
    return g;
}

// The owner is the user who wrote the bottle. The user who stores it is not passed: the DAO takes
// that from the session at the time of the write.
std::shared_ptr<TSRWishBottleElement> bottle(std::string id, std::string owner) {
    auto b = std::make_shared<TSRWishBottleElement>();
    b->userId = std::move(owner);
    b->userAvatar = "";
    b->userNickName = "许愿人";
    b->wishBottleId = std::move(id);
    b->contentType = "1";
    b->wishContent = "明年大丰收";
    b->wishContentFileName = "";
    b->pubTime = "1700000000";
    return b;
}

std::vector<std::string> bottleIds(const TSRSquareDao::WishBottleList& list) {
    std::vector<std::string> out;
    for (const auto& b : list) out.push_back(b->wishBottleId.value_or("<absent>"));
    return out;
}

class TSRSquareDaoTest : public SquareTest {
protected:
    // The assertion ends this helper, not the calling test, so a failed insert shows up again in
    // the caller's list checks.
    void cacheGoods(const std::vector<std::string>& goodsIds) {
        for (const auto& id : goodsIds) ASSERT_TRUE(TSRSquareDao::addGoodsToGoodsListWithElement(goods(id).get()));
    }
    void cacheAds(const std::vector<std::string>& adIds) {
        for (const auto& id : adIds) ASSERT_TRUE(TSRSquareDao::addGoodsToAdListWithElement(goods(id).get()));
    }
};

TEST_F(TSRSquareDaoTest, EmptyCacheReadsEmpty) {
    // With nothing cached the minimum is an empty string, not "0".
    EXPECT_EQ(TSRSquareDao::getMinGoodsIdInGoodsList(), "");
    EXPECT_TRUE(TSRSquareDao::getAllHomePageAdList().empty());
    EXPECT_TRUE(TSRSquareDao::getAllHomePageGoodsList().empty());
}

TEST_F(TSRSquareDaoTest, GoodsComeHighestIdFirstAndTheMinimumIsANumber) {
    cacheGoods({"9", "100", "10"});
    cacheAds({"3", "21"});
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), (std::vector<std::string>{"100", "10", "9"}));
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageAdList()), (std::vector<std::string>{"21", "3"}));
    // Compared as text the minimum would be "10"; as numbers it is 9.
    EXPECT_EQ(TSRSquareDao::getMinGoodsIdInGoodsList(), "9");
    cacheGoods({"007"});
    // The minimum comes back as a converted number, so the stored "007" is answered as "7" and its
    // leading zeros are lost.
    EXPECT_EQ(TSRSquareDao::getMinGoodsIdInGoodsList(), "7");
}

TEST_F(TSRSquareDaoTest, GoodsFieldsRoundTripWithAbsentKeptApartFromEmpty) {
    auto g = goods("5", std::nullopt);
    g->goodsSpecification = "500g";
    ASSERT_TRUE(TSRSquareDao::addGoodsToGoodsListWithElement(g.get()));
    auto read = TSRSquareDao::getAllHomePageGoodsList();
    ASSERT_EQ(read.size(), 1u);
    // An absent title is stored as NULL and comes back absent, while the empty thumbnail below
    // comes back as an empty string.
    EXPECT_EQ(read[0]->goodsTitle, std::nullopt);
    EXPECT_EQ(read[0]->goodsThumbnail2, "");
    EXPECT_EQ(read[0]->goodsSpecification, "500g");
    EXPECT_EQ(read[0]->goodsTessaroPrice, "990");
    EXPECT_EQ(read[0]->wishId, std::nullopt);   // never stored
}

TEST_F(TSRSquareDaoTest, WritesLogTheirLinesAndRefuseANullRecord) {
    platform::LogCapture log;
    EXPECT_TRUE(TSRSquareDao::deleteAllHomePageAds());
    EXPECT_TRUE(log.contains("deleteAllHomePageAds succeed"));
    EXPECT_TRUE(TSRSquareDao::addGoodsToAdListWithElement(goods("1").get()));
    EXPECT_TRUE(log.contains("addGoodsToAdList succeed"));
    // Clearing here lets the last check prove that the four null calls are refused without writing
    // a success or failure line.
    log.clear();
    EXPECT_FALSE(TSRSquareDao::addGoodsToAdListWithElement(nullptr));
    EXPECT_FALSE(TSRSquareDao::addGoodsToGoodsListWithElement(nullptr));
    EXPECT_FALSE(TSRSquareDao::addWishBottleWithElement(nullptr));
    EXPECT_FALSE(TSRSquareDao::deleteWishBottleWithElement(nullptr));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TSRSquareDaoTest, AGoodsIdIsCachedOnce) {
    cacheGoods({"5", "6"});
    auto again = goods("5", "新标题");
    // Adding a cached id again succeeds and overwrites the row: the list still has two entries,
    // and 5 now carries the new title.
    ASSERT_TRUE(TSRSquareDao::addGoodsToGoodsListWithElement(again.get()));
    auto read = TSRSquareDao::getAllHomePageGoodsList();
    EXPECT_EQ(ids(read), (std::vector<std::string>{"6", "5"}));
    EXPECT_EQ(read[1]->goodsTitle, "新标题");
}

// Each case starts from advert 30 and goods 10, 11, 12. A first page replaces a list only when the
// reply has entries for it, so an empty reply list keeps the cached one. A next page merges its
// goods and ignores its adverts: 7, 8, 9 join 10, 11, 12, while advert 40 is dropped. Repeated ids
// collapse, so 3, 3, 4 is read as 4, 3.
TEST_F(TSRSquareDaoTest, HomePageRefreshReplacesOrExtendsTheCache) {
    struct Case {
        const char* name;
        bool firstPage;
        std::vector<std::string> replyAds;
        std::vector<std::string> replyGoods;
        std::vector<std::string> ads;
        std::vector<std::string> goodsIds;
    };
    const Case cases[] = {
        {"first page replaces both", true, {"40", "41"}, {"1", "2", "3", "4", "5"}, {"41", "40"}, {"5", "4", "3", "2", "1"}},
        {"first page without ads keeps the ads", true, {}, {"1", "2"}, {"30"}, {"2", "1"}},
        {"first page without goods keeps the goods", true, {"40"}, {}, {"40"}, {"12", "11", "10"}},
        {"next page extends the goods only", false, {"40"}, {"7", "8", "9"}, {"30"}, {"12", "11", "10", "9", "8", "7"}},
        {"the same page twice adds nothing", false, {}, {"10", "11"}, {"30"}, {"12", "11", "10"}},
        {"duplicates inside one reply", true, {}, {"3", "3", "4"}, {"30"}, {"4", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so both tables are emptied and refilled before each;
        // otherwise a case would start from the rows the last one left.
        ASSERT_TRUE(TSRSquareDao::deleteAllHomePageAds());
        ASSERT_TRUE(TSRSquareDao::deleteAllHomePageGoods());
        cacheAds({"30"});
        cacheGoods({"10", "11", "12"});
        GoodsList ads, list;
        for (const auto& id : c.replyAds) ads.push_back(goods(id));
        for (const auto& id : c.replyGoods) list.push_back(goods(id));
        EXPECT_TRUE(TSRSquareDao::refreshHomePageWithAdList(ads, list, c.firstPage));
        EXPECT_EQ(ids(TSRSquareDao::getAllHomePageAdList()), c.ads);
        EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), c.goodsIds);
    }
}

TEST_F(TSRSquareDaoTest, AFailedRefreshLeavesTheCacheAsItWas) {
    cacheAds({"30"});
    cacheGoods({"10", "11"});
    // A store that refuses one row part way through the reply.
    TSRSqdbConnection::setup()->inDatabase([](TSRDatabase& db) {
        // RAISE(ABORT) undoes only the failing insert and leaves earlier changes of an open
        // transaction in place. The old rows can therefore return only if the DAO itself rolls the
        // whole refresh back.
        ASSERT_TRUE(db.executeStatements(
            "CREATE TRIGGER refuse_bad BEFORE INSERT ON tsr_shoppingmall_goodsList WHEN NEW.goodsId = 'bad' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    });
    platform::LogCapture log;
    // As a first page this would replace advert 30 with 40 and goods 10, 11 with the reply's.
    // Goods "1" is accepted before "bad" is refused, so the checks below show that neither the new
    // advert nor the part-written goods stay.
    EXPECT_FALSE(TSRSquareDao::refreshHomePageWithAdList({goods("40")}, {goods("1"), goods("bad"), goods("2")}, true));
    EXPECT_TRUE(log.contains("addGoodsToGoodsList failed"));
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageAdList()), (std::vector<std::string>{"30"}));
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), (std::vector<std::string>{"11", "10"}));

    // The single insert rolls back alone and answers false with its failure line.
    log.clear();
    EXPECT_FALSE(TSRSquareDao::addGoodsToGoodsListWithElement(goods("bad").get()));
    EXPECT_TRUE(log.contains("addGoodsToGoodsList failed"));
    EXPECT_EQ(ids(TSRSquareDao::getAllHomePageGoodsList()), (std::vector<std::string>{"11", "10"}));
}

// The session user who stores a bottle decides who can list it, and the bottle's own userId
// decides which list it is in. For user 100, bottles 9 and 12 are their own, and 7 and 30 are
// shaken down from others.
TEST_F(TSRSquareDaoTest, WishBottlesBelongToTheUserWhoStoredThem) {
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("9", "100").get()));
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("12", "100").get()));
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("7", "300").get()));
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("30", "200").get()));

    EXPECT_EQ(bottleIds(TSRSquareDao::getAllOfMyWishBottles()), (std::vector<std::string>{"12", "9"}));
    EXPECT_EQ(bottleIds(TSRSquareDao::getAllShakeDownWishBottles()), (std::vector<std::string>{"30", "7"}));

    TSRSystemInfoTool::setCurrentLoginUserId("200");
    // Bottle 30 was written by user 200 but stored by user 100, so user 200 does not see it, not
    // even among their own.
    EXPECT_TRUE(TSRSquareDao::getAllOfMyWishBottles().empty());
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());
    // The same bottle id may be stored once per user; for user 200 it counts as shaken down,
    // because its owner is 100.
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("9", "100").get()));
    EXPECT_EQ(bottleIds(TSRSquareDao::getAllShakeDownWishBottles()), (std::vector<std::string>{"9"}));
    // Deleting bottle 9 for user 200 leaves user 100's bottle 9.
    EXPECT_TRUE(TSRSquareDao::deleteWishBottleWithElement(bottle("9", "100").get()));
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());

    TSRSystemInfoTool::setCurrentLoginUserId("100");
    EXPECT_EQ(bottleIds(TSRSquareDao::getAllOfMyWishBottles()), (std::vector<std::string>{"12", "9"}));
}

// Storing a bottle again replaces the whole row instead of filling gaps: the absent pubTime
// overwrites the earlier "1700000000".
TEST_F(TSRSquareDaoTest, ABottleShakenAgainKeepsOneRow) {
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle("7", "300").get()));
    auto again = bottle("7", "300");
    again->contentType = "3";
    again->wishContentFileName = "/home/wishBottle/7/77.wav";
    again->pubTime = std::nullopt;
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(again.get()));
    auto shaken = TSRSquareDao::getAllShakeDownWishBottles();
    ASSERT_EQ(shaken.size(), 1u);
    EXPECT_EQ(shaken[0]->wishContentFileName, "/home/wishBottle/7/77.wav");
    EXPECT_EQ(shaken[0]->pubTime, std::nullopt);
    EXPECT_EQ(shaken[0]->userAvatar, "");
}

TEST_F(TSRSquareDaoTest, DeletingAnUnknownBottleSucceedsAndABottleWithoutIdIsRefused) {
    platform::LogCapture log;
    // Deleting succeeds even when no row matches, so success does not mean that a bottle was
    // removed. A record without an id is refused.
    EXPECT_TRUE(TSRSquareDao::deleteWishBottleWithElement(bottle("404", "300").get()));
    EXPECT_TRUE(log.contains("deleteWishBottleWithElement succeed"));
    TSRWishBottleElement noId;
    EXPECT_FALSE(TSRSquareDao::deleteWishBottleWithElement(&noId));
}

TEST_F(TSRSquareDaoTest, OrchardMessageCounterCountsPerUser) {
    EXPECT_FALSE(TSRSquareDao::isExistNotReadedMsgNumber());
    EXPECT_EQ(TSRSquareDao::getTotalNotReadedMsgNumber(), 0);
    // Reset and update change an existing row only. Without one they still answer true, so a
    // caller has to test isExistNotReadedMsgNumber and add the row first.
    EXPECT_TRUE(TSRSquareDao::resetNotReadedMsgNumber());
    EXPECT_TRUE(TSRSquareDao::updateNotReadedMsgNumber());
    EXPECT_FALSE(TSRSquareDao::isExistNotReadedMsgNumber());   // neither made a row

    // Adding creates the row with a count of 1, and the two updates raise it to 3.
    ASSERT_TRUE(TSRSquareDao::addNotReadedMsgNumber());
    ASSERT_TRUE(TSRSquareDao::updateNotReadedMsgNumber());
    ASSERT_TRUE(TSRSquareDao::updateNotReadedMsgNumber());
    EXPECT_TRUE(TSRSquareDao::isExistNotReadedMsgNumber());
    EXPECT_EQ(TSRSquareDao::getTotalNotReadedMsgNumber(), 3);

    TSRSystemInfoTool::setCurrentLoginUserId("200");
    EXPECT_EQ(TSRSquareDao::getTotalNotReadedMsgNumber(), 0);
    TSRSystemInfoTool::setCurrentLoginUserId("100");
    // The reset runs after switching back, so it clears the count of user 100, which the visit to
    // user 200 had left alone.
    EXPECT_TRUE(TSRSquareDao::resetNotReadedMsgNumber());
    EXPECT_EQ(TSRSquareDao::getTotalNotReadedMsgNumber(), 0);
}

}  // namespace
