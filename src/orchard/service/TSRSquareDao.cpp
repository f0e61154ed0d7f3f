#include "orchard/service/TSRSquareDao.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"

#include <array>

namespace {

// Goods rows: one statement per table. A goods id that is already cached is replaced (the
// tables hold one row per goods id), so a page delivered twice does not double the list.
const std::string kSelectAds = "select * from tsr_shoppingmall_adlist order by cast(goodsId as int) desc ";
const std::string kSelectGoods = "select * from tsr_shoppingmall_goodsList order by cast(goodsId as int) desc ";
const std::string kInsertAd =
    "INSERT OR REPLACE INTO tsr_shoppingmall_adList(goodsId,goodsTitle,goodsThumbnail1,goodsThumbnail2,goodsThumbnail3,"
    "goodsMarketPrice,goodsTessaroPrice,goodsSpecification) VALUES (:goodsId,:goodsTitle,:goodsThumbnail1,"
    ":goodsThumbnail2,:goodsThumbnail3,:goodsMarketPrice,:goodsTessaroPrice,:goodsSpecification) ";
const std::string kInsertGoods =
    "INSERT OR REPLACE INTO tsr_shoppingmall_goodsList(goodsId,goodsTitle,goodsThumbnail1,goodsThumbnail2,"
    "goodsThumbnail3,goodsMarketPrice,goodsTessaroPrice,goodsSpecification) VALUES (:goodsId,:goodsTitle,"
    ":goodsThumbnail1,:goodsThumbnail2,:goodsThumbnail3,:goodsMarketPrice,:goodsTessaroPrice,:goodsSpecification) ";
const std::string kDeleteAds = "delete from tsr_shoppingmall_adList ";
const std::string kDeleteGoods = "delete from tsr_shoppingmall_goodsList ";
const std::string kMinGoodsId =
    "select min(cast(goodsId as int)) as minGoodsId from tsr_shoppingmall_goodsList ";

// Wish bottles. The ids are ordered as numbers, so bottle 12 comes before bottle 9.
const std::string kInsertWishBottle =
    "INSERT OR REPLACE INTO tsr_orchard_wishBottle(loginUserId,userId,userAvatar,userNickName,wishBottleId,"
    "contentType,wishContent,wishContentFileName,pubTime) VALUES (:loginUserId,:userId,:userAvatar,:userNickName,"
    ":wishBottleId,:contentType,:wishContent,:wishContentFileName,:pubTime) ";
const std::string kDeleteWishBottle =
    "delete from tsr_orchard_wishBottle where wishBottleId=:wishBottleId and loginUserId=:loginUserId ";
const std::string kSelectShakenDown =
    "select * from tsr_orchard_wishBottle where loginUserId=:loginUserId and userId!=:userId "
    "order by cast(wishBottleId as int) desc ";
const std::string kSelectMine =
    "select * from tsr_orchard_wishBottle where loginUserId=:loginUserId and userId=:userId "
    "order by cast(wishBottleId as int) desc ";

// The orchard message counter.
const std::string kCounterExists = "select * from tsr_orchard_notReadedMsgNumber where loginUserId=:loginUserId ";
const std::string kCounterTotal = "select msgNumber from tsr_orchard_notReadedMsgNumber     where loginUserId=:loginUserId ";
const std::string kCounterAdd =
    "INSERT INTO tsr_orchard_notReadedMsgNumber(loginUserId,msgNumber) VALUES (:loginUserId,:msgNumber) ";
const std::string kCounterIncrement =
    "update tsr_orchard_notReadedMsgNumber set msgNumber=msgNumber+1  where loginUserId=:loginUserId ";
const std::string kCounterReset = "update tsr_orchard_notReadedMsgNumber set msgNumber=0 where loginUserId=:loginUserId ";

void log(const char* line) { platform::logLine("db", line); }

SqlDictionary goodsParameters(const TSRGoodsElement& g) {
    return {{"goodsId", g.goodsId},
            {"goodsTitle", g.goodsTitle},
            {"goodsThumbnail1", g.goodsThumbnail1},
            {"goodsThumbnail2", g.goodsThumbnail2},
            {"goodsThumbnail3", g.goodsThumbnail3},
            {"goodsMarketPrice", g.goodsMarketPrice},
            {"goodsTessaroPrice", g.goodsTessaroPrice},
            {"goodsSpecification", g.goodsSpecification}};
}

// The same values by position, in the order the insert statements name them: a page of goods
// is written without building a dictionary per row.
SqlArray goodsArguments(const TSRGoodsElement& g) {
    return {g.goodsId,         g.goodsTitle,       g.goodsThumbnail1,   g.goodsThumbnail2,
            g.goodsThumbnail3, g.goodsMarketPrice, g.goodsTessaroPrice, g.goodsSpecification};
}

TSRSquareDao::GoodsList readGoods(const std::string& sql) {
    TSRSquareDao::GoodsList out;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(sql);
        if (!rows) return;
        while (rows->next()) {
            auto g = std::make_shared<TSRGoodsElement>();
            g->goodsId = rows->stringForColumn("goodsId");
            g->goodsTitle = rows->stringForColumn("goodsTitle");
            g->goodsThumbnail1 = rows->stringForColumn("goodsThumbnail1");
            g->goodsThumbnail2 = rows->stringForColumn("goodsThumbnail2");
            g->goodsThumbnail3 = rows->stringForColumn("goodsThumbnail3");
            g->goodsMarketPrice = rows->stringForColumn("goodsMarketPrice");
            g->goodsTessaroPrice = rows->stringForColumn("goodsTessaroPrice");
            g->goodsSpecification = rows->stringForColumn("goodsSpecification");
            out.push_back(std::move(g));
        }
    });
    return out;
}

// One write in a transaction of its own: the success line on true, rollback (and the failure
// line, where the operation has one) on false.
bool write(const std::shared_ptr<TSRDatabaseQueue>& queue, const std::string& sql, const SqlDictionary& parameters,
           const char* succeeded, const char* failed) {
    return queue->inWriteTransaction([&](TSRDatabase& db) {
        const bool ok = db.executeUpdate(sql, parameters);
        if (ok) log(succeeded);
        else if (failed) log(failed);
        return ok;
    });
}

bool addGoods(const std::string& sql, const TSRGoodsElement* element, const char* succeeded, const char* failed) {
    if (!element) return false;
    return write(TSRSqdbConnection::setup(), sql, goodsParameters(*element), succeeded, failed);
}

TSRSquareDao::WishBottleList readWishBottles(const std::string& sql) {
    TSRSquareDao::WishBottleList out;
    const std::string user = TSRSystemInfoTool::getUserId();
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(sql, {{"loginUserId", user}, {"userId", user}});
        if (!rows) return;
        while (rows->next()) {
            auto b = std::make_shared<TSRWishBottleElement>();
            b->userId = rows->stringForColumn("userId");
            b->userAvatar = rows->stringForColumn("userAvatar");
            b->userNickName = rows->stringForColumn("userNickName");
            b->wishBottleId = rows->stringForColumn("wishBottleId");
            b->contentType = rows->stringForColumn("contentType");
            b->wishContent = rows->stringForColumn("wishContent");
            b->wishContentFileName = rows->stringForColumn("wishContentFileName");
            b->pubTime = rows->stringForColumn("pubTime");
            out.push_back(std::move(b));
        }
    });
    return out;
}

SqlDictionary counterParameters() { return {{"loginUserId", TSRSystemInfoTool::getUserId()}}; }

}  // namespace

TSRSquareDao::GoodsList TSRSquareDao::getAllHomePageAdList() { return readGoods(kSelectAds); }

TSRSquareDao::GoodsList TSRSquareDao::getAllHomePageGoodsList() { return readGoods(kSelectGoods); }

bool TSRSquareDao::addGoodsToAdListWithElement(const TSRGoodsElement* element) {
    return addGoods(kInsertAd, element, "addGoodsToAdList succeed", "addGoodsToAdList failed");
}

bool TSRSquareDao::addGoodsToGoodsListWithElement(const TSRGoodsElement* element) {
    return addGoods(kInsertGoods, element, "addGoodsToGoodsList succeed", "addGoodsToGoodsList failed");
}

bool TSRSquareDao::deleteAllHomePageAds() {
    return write(TSRSqdbConnection::setup(), kDeleteAds, {}, "deleteAllHomePageAds succeed", nullptr);
}

bool TSRSquareDao::deleteAllHomePageGoods() {
    return write(TSRSqdbConnection::setup(), kDeleteGoods, {}, "deleteAllHomePageGoods succeed", nullptr);
}

std::string TSRSquareDao::getMinGoodsIdInGoodsList() {
    std::optional<std::string> result;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        result = db.stringForQuery(kMinGoodsId, {}, "minGoodsId");   // NULL over an empty table
    });
    return result.value_or("");
}

bool TSRSquareDao::refreshHomePageWithAdList(const GoodsList& adList, const GoodsList& goodsList, bool firstPage) {
    bool result = false;
    const bool ran = TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool& rollback) {
        auto fail = [&](const char* line) {
            log(line);
            rollback = true;
        };
        if (firstPage && !adList.empty() && !db.executeUpdate(kDeleteAds)) return fail("deleteAllHomePageAds failed");
        if (firstPage && !goodsList.empty() && !db.executeUpdate(kDeleteGoods)) return fail("deleteAllHomePageGoods failed");
        if (firstPage) {
            for (const auto& goods : adList) {
                if (goods && !db.executeUpdateWithArguments(kInsertAd, goodsArguments(*goods))) {
                    return fail("addGoodsToAdList failed");
                }
            }
        }
        for (const auto& goods : goodsList) {
            if (goods && !db.executeUpdateWithArguments(kInsertGoods, goodsArguments(*goods))) {
                return fail("addGoodsToGoodsList failed");
            }
        }
        result = true;
    });
    if (ran && result) log("refreshHomePage succeed");
    return ran && result;
}

bool TSRSquareDao::addWishBottleWithElement(const TSRWishBottleElement* element) {
    if (!element) return false;
    const TSRWishBottleElement& b = *element;
    return write(TSRSqdbConnection::setup(), kInsertWishBottle,
                 {{"loginUserId", TSRSystemInfoTool::getUserId()},
                  {"userId", b.userId},
                  {"userAvatar", b.userAvatar},
                  {"userNickName", b.userNickName},
                  {"wishBottleId", b.wishBottleId},
                  {"contentType", b.contentType},
                  {"wishContent", b.wishContent},
                  {"wishContentFileName", b.wishContentFileName},
                  {"pubTime", b.pubTime}},
                 "addWishBottleWithElement succeed", "addWishBottleWithElement failed");
}

bool TSRSquareDao::deleteWishBottleWithElement(const TSRWishBottleElement* element) {
    if (!element) return false;
    if (!element->wishBottleId) {
        log("deleteWishBottleWithElement: the bottle has no id");
        return false;
    }
    return write(TSRSqdbConnection::setup(), kDeleteWishBottle,
                 {{"wishBottleId", *element->wishBottleId}, {"loginUserId", TSRSystemInfoTool::getUserId()}},
                 "deleteWishBottleWithElement succeed", nullptr);
}

TSRSquareDao::WishBottleList TSRSquareDao::getAllShakeDownWishBottles() { return readWishBottles(kSelectShakenDown); }

TSRSquareDao::WishBottleList TSRSquareDao::getAllOfMyWishBottles() { return readWishBottles(kSelectMine); }

bool TSRSquareDao::isExistNotReadedMsgNumber() {
    bool result = false;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(kCounterExists, counterParameters());
        result = rows && rows->next();
    });
    return result;
}

int TSRSquareDao::getTotalNotReadedMsgNumber() {
    int result = 0;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        result = db.intForQuery(kCounterTotal, counterParameters(), "msgNumber");
    });
    return result;
}

bool TSRSquareDao::addNotReadedMsgNumber() {
    SqlDictionary parameters = counterParameters();
    parameters.emplace("msgNumber", "1");
    return write(TSRSqdbConnection::setup(), kCounterAdd, parameters, "addNotReadedMsgNumberOfTargetUserId succeed",
                 "addNotReadedMsgNumberOfTargetUserId failed");
}

bool TSRSquareDao::updateNotReadedMsgNumber() {
    return write(TSRSqdbConnection::setup(), kCounterIncrement, counterParameters(),
                 "updateNotReadedMsgNumberOfTargetUserId succeed", "updateNotReadedMsgNumberOfTargetUserId failed");
}

bool TSRSquareDao::resetNotReadedMsgNumber() {
    return write(TSRSqdbConnection::setup(), kCounterReset, counterParameters(),
                 "resetNotReadedMsgNumberOfTargetUserId succeed", "resetNotReadedMsgNumberOfTargetUserId failed");
}
