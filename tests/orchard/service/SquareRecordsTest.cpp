/*
 * Feeds literal JSON replies to the orchard, market, goods and shop record types and checks the
 * fields that come out. Two fixture functions build complete replies; tests erase or replace
 * single keys to show what a missing, mistyped or empty value does. Much of it concerns object
 * identity: lists and the boss record are refilled or cleared in place, because other holders keep
 * pointers to them. An absent optional and an empty string are treated as different results
 * throughout.
 */
#include "orchard/service/TSREmployeeMarketInfo.h"
#include "orchard/service/TSRGardenMatureElement.h"
#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRShopsAreaElement.h"
#include "orchard/service/TSRShopsCategoryElement.h"
#include "orchard/service/TSRShopsElement.h"
#include "orchard/service/TSRUserOrchardInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The values are chosen so that a mixed-up key shows. Coloured bottle n has count n and output n +
// 1, from red (1 and 2) to rainbow (8 and 9). The "userId" of 999 differs from the ids the tests
// pass in, and VIP state "2" selects the member form of the white bottle.
json ownOrchardReply() {
    return json::parse(R"({
        "resultCode": "0", "userId": "999", "userNickName": "小园丁", "userAvatar": "http://img/a.png",
        "userVIPState": "2", "latestMaturityTime": "1700003600", "userTotalGrowthValue": "30",
        "userTotalGainsFruitNumber": "120", "treeGrowthType": "1", "commonManureGrowth": "5",
        "spreadManureGrowth": "20", "totalMatureFruitNumber": "6", "alreadyStealFruitNumber": "1",
        "nextLevel": "60", "realGrowthType": "1", "userUsableFruitNumber": "88",
        "currentGardenerUserId": "0", "userSupperManureNumber": "3",
        "userRedBottleNumber": "1", "redBottleSingleOutput": "2",
        "userOrangeBottleNumber": "2", "orangeBottleSingleOutput": "3",
        "userYellowBottleNumber": "3", "yellowBottleSingleOutput": "4",
        "userGreenBottleNumber": "4", "greenBottleSingleOutput": "5",
        "userCyanBottleNumber": "5", "cyanBottleSingleOutput": "6",
        "userBlueBottleNumber": "6", "blueBottleSingleOutput": "7",
        "userVioletBottleNumber": "7", "violetBottleSingleOutput": "8",
        "userRainbowNumber": "8", "rainBowBottleSingleOutput": "9"
    })");
}

TEST(TSRUserOrchardInfo, OwnOrchardGetsEveryFieldAndNineBottles) {
    TSRUserOrchardInfo info;
    info.fillOwnOrchard(ownOrchardReply(), "100");

    EXPECT_EQ(info.userId, "100");   // the owner asked for, not the reply's "userId"
    EXPECT_EQ(info.userNickName, "小园丁");
    EXPECT_EQ(info.nextLevel, "60");
    EXPECT_EQ(info.spreadManureGrowth, "20");
    EXPECT_EQ(info.userUsableFruitNumber, "88");
    EXPECT_EQ(info.userSupperManureNumber, "3");
    ASSERT_TRUE(info.gardenBottleArray);
    ASSERT_EQ(info.gardenBottleArray->size(), 9u);

    const char* names[] = {"白色圣水瓶", "赤色圣水瓶", "橙色圣水瓶", "黄色圣水瓶", "绿色圣水瓶",
                           "青色圣水瓶", "蓝色圣水瓶", "紫色圣水瓶", "彩虹圣水瓶"};
    // The list position is the bottle type, while image numbers run one ahead. For i = 3 the entry
    // has type "3", the yellow name, image "square_garden_bottle4", count "3" and output "4".
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const auto& b = *(*info.gardenBottleArray)[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.bottleType, std::to_string(i));
        EXPECT_EQ(b.bottleName, names[i]);
        EXPECT_EQ(b.bottleImage, "square_garden_bottle" + std::to_string(i + 1));
        // The reply has no count or output key for the white bottle at position 0, so its "1" and
        // "0" are supplied by the fill itself.
        EXPECT_EQ(b.bottleNumber, i == 0 ? "1" : std::to_string(i));
        EXPECT_EQ(b.bottleSingleOutput, i == 0 ? "0" : std::to_string(i + 1));
    }
}

TEST(TSRUserOrchardInfo, WhiteBottleFollowsTheOwnersVipState) {
    struct Case {
        const char* name;
        json vip;   // null: key left out
        const char* type;
        const char* bottleName;
        const char* image;
    };
    // Only state "0" gives the plain bottle with type "-1" and image 0. A missing state gets the
    // same bottle as a member, and a JSON number 0 is converted to text before the comparison, so
    // it behaves like "0".
    const Case cases[] = {
        {"no membership", "0", "-1", "白水瓶", "square_garden_bottle0"},
        {"member", "3", "0", "白色圣水瓶", "square_garden_bottle1"},
        {"vip state missing", nullptr, "0", "白色圣水瓶", "square_garden_bottle1"},
        {"vip state as a number", 0, "-1", "白水瓶", "square_garden_bottle0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reply for each case keeps an erased or replaced key from leaking into the next
        // one.
        json reply = ownOrchardReply();
        if (c.vip.is_null()) reply.erase("userVIPState");
        else reply["userVIPState"] = c.vip;
        TSRUserOrchardInfo own;
        own.fillOwnOrchard(reply, "100");
        const auto& white = *own.gardenBottleArray->front();
        EXPECT_EQ(white.bottleType, c.type);
        EXPECT_EQ(white.bottleName, c.bottleName);
        EXPECT_EQ(white.bottleImage, c.image);

        TSRUserOrchardInfo others;
        // The same reply read as another user's orchard yields a single bottle, the white one. It
        // follows the same type rule, but its name and image stay absent, so a reader must work
        // from the type.
        others.fillOthersOrchard(reply, "200");
        ASSERT_EQ(others.gardenBottleArray->size(), 1u);
        EXPECT_EQ(others.gardenBottleArray->front()->bottleType, c.type);
        EXPECT_EQ(others.gardenBottleArray->front()->bottleName, std::nullopt);
        EXPECT_EQ(others.gardenBottleArray->front()->bottleImage, std::nullopt);
    }
}

TEST(TSRUserOrchardInfo, ReloadRefillsTheSameListAndKeepsMissingCountsAbsent) {
    TSRUserOrchardInfo info;
    // The list is set before the first load and a second pointer to it is kept. If a fill swapped
    // in a new list, that pointer would go on showing old bottles.
    info.gardenBottleArray = std::make_shared<TSRGardenBottleList>();
    const auto keptByAScreen = info.gardenBottleArray;
    info.fillOwnOrchard(ownOrchardReply(), "100");
    json reply = ownOrchardReply();
    // The first load gave the red bottle count "1". After a reload without the key the count must
    // be absent rather than the stale "1", while the output, whose key is still there, stays "2".
    // Nine entries after two loads also show that the fill does not append.
    reply.erase("userRedBottleNumber");
    info.fillOwnOrchard(reply, "100");

    EXPECT_EQ(info.gardenBottleArray, keptByAScreen);
    ASSERT_EQ(keptByAScreen->size(), 9u);
    EXPECT_EQ((*keptByAScreen)[1]->bottleNumber, std::nullopt);
    EXPECT_EQ((*keptByAScreen)[1]->bottleSingleOutput, "2");
}

TEST(TSRUserOrchardInfo, OthersOrchardLeavesTheOwnersPrivateFieldsAlone) {
    TSRUserOrchardInfo info;
    // A marker value proves that the field is left untouched. The fields checked against nullopt
    // below started out absent, so for them the test shows only that the reply's values were not
    // taken over.
    info.nextLevel = "kept";
    info.fillOthersOrchard(ownOrchardReply(), "200");
    EXPECT_EQ(info.userId, "200");
    EXPECT_EQ(info.treeGrowthType, "1");
    EXPECT_EQ(info.realGrowthType, "1");
    EXPECT_EQ(info.currentGardenerUserId, "0");
    EXPECT_EQ(info.nextLevel, "kept");
    EXPECT_EQ(info.userUsableFruitNumber, std::nullopt);
    EXPECT_EQ(info.spreadManureGrowth, std::nullopt);
    EXPECT_EQ(info.alreadyStealFruitNumber, std::nullopt);
    EXPECT_EQ(info.userSupperManureNumber, std::nullopt);
}

TEST(TSRUserOrchardInfo, WateringUpdatesTheColouredBottlesOnlyWhenAllNineAreLoaded) {
    // Two pairs that each start with a string make nlohmann::json build an object here, not an
    // array of arrays.
    const json watered = {{"userRedBottleNumber", "0"}, {"userRainbowNumber", "4"}};
    TSRUserOrchardInfo empty;
    empty.gardenBottleArray = std::make_shared<TSRGardenBottleList>();
    // With no bottles loaded the update must neither add entries nor index into the empty list.
    empty.updateBottleNumbersAfterWatering(watered);
    EXPECT_TRUE(empty.gardenBottleArray->empty());

    TSRUserOrchardInfo info;
    info.fillOwnOrchard(ownOrchardReply(), "100");
    info.updateBottleNumbersAfterWatering(watered);
    const auto& bottles = *info.gardenBottleArray;
    // The white bottle is outside the update and keeps its "1". Among the coloured ones a count
    // missing from the watering reply becomes absent instead of keeping its old value: orange had
    // "2" before.
    EXPECT_EQ(bottles[0]->bottleNumber, "1");
    EXPECT_EQ(bottles[1]->bottleNumber, "0");
    EXPECT_EQ(bottles[2]->bottleNumber, std::nullopt);   // not in this reply
    EXPECT_EQ(bottles[8]->bottleNumber, "4");
    // Watering replaces counts only, so the output from the earlier load remains.
    EXPECT_EQ(bottles[8]->bottleSingleOutput, "9");
}

TEST(TSRUserOrchardInfo, ResetForgetsThePreviousUserButKeepsTheListObject) {
    TSRUserOrchardInfo info;
    info.fillOwnOrchard(ownOrchardReply(), "100");
    // Taken before the reset so that the checks below can tell a list emptied in place from one
    // that was replaced.
    const auto list = info.gardenBottleArray;
    info.reset();
    EXPECT_EQ(info.userId, std::nullopt);
    EXPECT_EQ(info.userUsableFruitNumber, std::nullopt);
    EXPECT_EQ(info.gardenBottleArray, list);
    EXPECT_TRUE(list->empty());
}

// Random user 21 comes with employee state "1" and famous user 31 with none, so the two cover both
// ways a candidate's state can arrive. The employees carry different states, "1" and "2", which
// must be kept.
json marketReply() {
    return json::parse(R"({
        "resultCode": "0", "userNickName": "老板娘", "sellingPriceOfSlave": "150", "userUsableFruitNumber": "900",
        "employeeList": [
            {"userId": "11", "userNickName": "阿强", "userAvatar": "a", "employeeState": "1", "sellingPriceOfSlave": "80"},
            {"userId": "12", "userNickName": "阿珍", "userAvatar": "b", "employeeState": "2", "sellingPriceOfSlave": "95"}
        ],
        "bossInfo": {"userId": "5", "userNickName": "大老板", "userAvatar": "c", "bossFawnState": "0", "sellingPriceOfSlave": "500"},
        "randomUserList": [{"userId": "21", "userNickName": "路人", "userAvatar": "d", "sellingPriceOfSlave": "60", "employeeState": "1"}],
        "famousUserList": [{"userId": "31", "userNickName": "红人", "userAvatar": "e", "sellingPriceOfSlave": "999"}]
    })");
}

TEST(TSREmployeeMarketInfo, MarketReplyFillsListsAndTheSameBossRecord) {
    TSREmployeeMarketInfo market;
    // Both pointers are taken before the fill. The later comparisons then prove that the objects
    // the market started with were filled, so a holder of either sees the new data without
    // fetching it again.
    const auto boss = market.bossInfo;
    const auto employees = market.employeeList;
    market.fillFromMarketReply(marketReply());

    EXPECT_EQ(market.userNickName, "老板娘");
    EXPECT_EQ(market.userUsableFruitNumber, "900");
    EXPECT_EQ(market.employeeList, employees);
    ASSERT_EQ(employees->size(), 2u);
    EXPECT_EQ((*employees)[1]->employeeState, "2");
    EXPECT_EQ(market.bossInfo, boss);
    EXPECT_EQ(boss->userNickName, "大老板");
    EXPECT_EQ(boss->bossFawnState, "0");
    ASSERT_EQ(market.randomUserList->size(), 1u);
    EXPECT_EQ(market.randomUserList->front()->employeeState, "0");   // candidates are always free
    EXPECT_EQ(market.famousUserList->front()->employeeState, "0");
    // The reply has no such key, so the field stays absent and is not set to an empty text.
    EXPECT_EQ(market.markUpOnHire, std::nullopt);
}

// An empty employee list is taken at its word and clears the held one, whereas an empty random or
// famous list leaves the earlier entries in place. A missing key or a value that is not an array
// changes nothing.
TEST(TSREmployeeMarketInfo, ListsTheServerSendsReplaceTheHeldOnesButAnEmptyOfferKeepsTheOffers) {
    struct Case {
        const char* name;
        const char* key;
        json list;   // null: key left out
        std::size_t held;
    };
    const json twoOffers = json::array({{{"userId", "22"}, {"userNickName", "甲"}}, {{"userId", "23"}, {"userNickName", "乙"}}});
    // The held counts tell replacing from appending: one employee after two leaves 1, not 3, and
    // two offers after one leave 2, not 3.
    const Case cases[] = {
        {"two employees replace two", "employeeList", marketReply()["employeeList"], 2},
        {"one employee replaces two", "employeeList", json::array({marketReply()["employeeList"][0]}), 1},
        {"nobody works for the user any more", "employeeList", json::array(), 0},
        {"a missing list keeps the employees", "employeeList", nullptr, 2},
        {"a list that is no list keeps them", "employeeList", "none", 2},
        {"two offers replace one", "randomUserList", twoOffers, 2},
        {"no offers keep the earlier offers", "randomUserList", json::array(), 1},
        {"no popular users keep the earlier ones", "famousUserList", json::array(), 1},
        {"a missing popular list keeps them", "famousUserList", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSREmployeeMarketInfo market;
        // The first fill provides the held state, with two employees and one entry in each offer
        // list; the second applies the reply with a single list changed.
        market.fillFromMarketReply(marketReply());
        json reply = marketReply();
        // Dropped in every case, so the last check also shows that a reply without a boss does not
        // wipe the boss record.
        reply.erase("bossInfo");
        if (c.list.is_null()) reply.erase(c.key);
        else reply[c.key] = c.list;
        market.fillFromMarketReply(reply);
        const std::string key = c.key;
        const auto& list = key == "employeeList" ? market.employeeList
                           : key == "randomUserList" ? market.randomUserList
                                                     : market.famousUserList;
        EXPECT_EQ(list->size(), c.held);
        EXPECT_EQ(market.bossInfo->userNickName, "大老板");   // no boss in the reply: kept
    }
}

TEST(TSREmployeeMarketInfo, ResetKeepsTheObjectsScreensHold) {
    TSREmployeeMarketInfo market;
    market.fillFromMarketReply(marketReply());
    const auto boss = market.bossInfo;
    const auto employees = market.employeeList;
    // Reset has to clear the boss and the lists through the existing objects. Replacing them would
    // pass the checks on content but leave earlier holders with the previous user's data.
    market.reset();
    EXPECT_EQ(market.bossInfo, boss);
    EXPECT_EQ(boss->userId, std::nullopt);
    EXPECT_EQ(market.employeeList, employees);
    EXPECT_TRUE(employees->empty());
    EXPECT_TRUE(market.famousUserList->empty());
    EXPECT_EQ(market.userUsableFruitNumber, std::nullopt);
}

TEST(TSRGoodsElement, GoodsDictionaryLeavesMissingKeysAbsentAndTheRestEmpty) {
    // Covers three outcomes. A key that is read but missing, such as the title, stays absent; the
    // second and third thumbnails and the specification become empty strings, even though
    // "goodsThumbnail2" is supplied here; and the number 995 arrives as the text "995".
    auto goods = TSRGoodsElement::initWithGoodsElementDic(
        json{{"goodsId", "7"}, {"goodsThumbnail1", "http://img/7.jpg"}, {"goodsMarketPrice", "99.5"},
             {"goodsTessaroPrice", 995}, {"goodsThumbnail2", "ignored"}});
    EXPECT_EQ(goods->goodsId, "7");
    EXPECT_EQ(goods->goodsTitle, std::nullopt);
    EXPECT_EQ(goods->goodsThumbnail1, "http://img/7.jpg");
    EXPECT_EQ(goods->goodsThumbnail2, "");
    EXPECT_EQ(goods->goodsThumbnail3, "");
    EXPECT_EQ(goods->goodsSpecification, "");
    EXPECT_EQ(goods->goodsMarketPrice, "99.5");
    EXPECT_EQ(goods->goodsTessaroPrice, "995");
    // Fields this dictionary does not serve at all stay absent, unlike the ones set to empty text
    // above.
    EXPECT_EQ(goods->wishId, std::nullopt);
    EXPECT_EQ(goods->growthValue, std::nullopt);
}

TEST(TSRGardenMatureElement, VipStateComesFromItsOwnKey) {
    auto row = TSRGardenMatureElement::elementFromDictionary(
        json{{"userId", "8"}, {"userNickName", "果农"}, {"vipState", "3"}, {"userRipeFruitTime", "1700000000"}});
    EXPECT_EQ(row->userVIPState, "3");
    EXPECT_EQ(row->userAvatar, std::nullopt);
    EXPECT_EQ(row->userRipeFruitTime, "1700000000");
    // The field's own name is not accepted as a key: a row that carries only "userVIPState" leaves
    // the state absent, although the orchard reply does use that key.
    auto other = TSRGardenMatureElement::elementFromDictionary(json{{"userVIPState", "3"}});
    EXPECT_EQ(other->userVIPState, std::nullopt);
}

TEST(TSRShopsElement, MerchantKeysLandInTheirFields) {
    // The reply's key names differ from the fields: "owner" becomes the shop id, "cate" the type,
    // "area" the area and "dateline" the creation time. Logo and banner are gathered into one
    // picture list, in that order.
    auto shop = TSRShopsElement::elementFromDictionary(json::parse(R"({
        "owner": "3001", "name": "老街面馆", "cate": "12", "area": "5", "dateline": "1700000000",
        "address": "中山路1号", "telephone": "0571-1234567", "intro": "百年老店", "logo": "A", "banner": "B"
    })"));
    EXPECT_EQ(shop->shopId, "3001");
    EXPECT_EQ(shop->shopType, "12");
    EXPECT_EQ(shop->shopArea, "5");
    EXPECT_EQ(shop->shopCreateTime, "1700000000");
    EXPECT_EQ(shop->shopIntroduction, "百年老店");
    EXPECT_EQ(shop->picUrlArray, (std::vector<std::string>{"A", "B"}));

    // A missing logo leaves no placeholder, so the banner moves up to index 0. The position in the
    // list therefore does not tell which picture is which.
    auto noLogo = TSRShopsElement::elementFromDictionary(json{{"banner", "B"}});
    EXPECT_EQ(noLogo->picUrlArray, (std::vector<std::string>{"B"}));
    EXPECT_EQ(noLogo->name, std::nullopt);
}

TEST(TSRShopsTrees, TreesFollowTheNestingTwoLevelsDeep) {
    // The first root nests three levels to show where reading stops, and the second has no "sub"
    // at all.
    const json areas = json::parse(R"([
        {"area_id": "1", "upid": "0", "name": "浙江", "sub": [
            {"area_id": "11", "upid": "1", "name": "杭州", "sub": [{"area_id": "111", "name": "西湖区"}]},
            {"area_id": "12", "upid": "1", "name": "宁波"}
        ]},
        {"area_id": "2", "upid": "0", "name": "上海"}
    ])");
    auto tree = TSRShopsAreaElement::treeFromList(&areas);
    ASSERT_EQ(tree.size(), 2u);
    ASSERT_TRUE(tree[0]->subArray);
    ASSERT_EQ(tree[0]->subArray->size(), 2u);
    EXPECT_EQ((*tree[0]->subArray)[0]->name, "杭州");
    EXPECT_EQ((*tree[0]->subArray)[0]->upid, "1");
    // A second-level entry has a null subArray, while a root without "sub" has an empty list, as
    // checked below. Code that walks the tree can read a root's list directly but must test the
    // pointer one level down.
    EXPECT_FALSE((*tree[0]->subArray)[0]->subArray);   // a third level is not read
    ASSERT_TRUE(tree[1]->subArray);
    EXPECT_TRUE(tree[1]->subArray->empty());

    const json empty = json::array();
    EXPECT_TRUE(TSRShopsAreaElement::treeFromList(&empty).empty());
    // A null pointer is accepted as input and gives the same empty tree as an empty array.
    EXPECT_TRUE(TSRShopsAreaElement::treeFromList(nullptr).empty());

    // Categories follow the same nesting, with "cate_id" in place of "area_id" as the key of an
    // entry.
    const json categories = json::parse(R"([{"cate_id": "3", "upid": "0", "name": "餐饮", "sub": [{"cate_id": "31", "upid": "3", "name": "火锅"}]}])");
    auto cateTree = TSRShopsCategoryElement::treeFromList(&categories);
    ASSERT_EQ(cateTree.size(), 1u);
    EXPECT_EQ(cateTree[0]->cate_id, "3");
    EXPECT_EQ((*cateTree[0]->subArray)[0]->cate_id, "31");
}

}  // namespace
