/*
 * Turns the server's orchard replies into the fields and bottle list of one record. Both fill
 * methods take the common fields first, because the white bottle is chosen from the VIP state they
 * bring, and then refill the list. One table of coloured bottles sets the list order, the reply
 * keys and the key lookup. The update after watering finds each bottle by its position, so the
 * list must keep the white bottle first and the colours in table order.
 */
#include "orchard/service/TSRUserOrchardInfo.h"

#include "platform/foundation/Json.h"

#include <array>

namespace {

// The members point to string literals, so the table can be constexpr and a key taken from it
// stays valid for the whole run.
struct ColouredBottle {
    const char* type;
    const char* numberKey;
    const char* outputKey;
    const char* image;
    const char* name;
};

// The eight coloured bottles in list order. The rainbow keys do not follow the pattern of
// the others; the server spells them this way.
constexpr std::array<ColouredBottle, 8> kColouredBottles = {{
    {"1", "userRedBottleNumber", "redBottleSingleOutput", "square_garden_bottle2", "赤色圣水瓶"},
    {"2", "userOrangeBottleNumber", "orangeBottleSingleOutput", "square_garden_bottle3", "橙色圣水瓶"},
    {"3", "userYellowBottleNumber", "yellowBottleSingleOutput", "square_garden_bottle4", "黄色圣水瓶"},
    {"4", "userGreenBottleNumber", "greenBottleSingleOutput", "square_garden_bottle5", "绿色圣水瓶"},
    {"5", "userCyanBottleNumber", "cyanBottleSingleOutput", "square_garden_bottle6", "青色圣水瓶"},
    {"6", "userBlueBottleNumber", "blueBottleSingleOutput", "square_garden_bottle7", "蓝色圣水瓶"},
    {"7", "userVioletBottleNumber", "violetBottleSingleOutput", "square_garden_bottle8", "紫色圣水瓶"},
    {"8", "userRainbowNumber", "rainBowBottleSingleOutput", "square_garden_bottle9", "彩虹圣水瓶"},
}};

// The white bottle: only an owner whose VIP state is exactly "0" has the plain one.
std::shared_ptr<TSRGardenBottleElement> whiteBottle(const std::optional<std::string>& vipState, bool withLooks) {
    auto bottle = std::make_shared<TSRGardenBottleElement>();
    // An absent VIP state differs from "0" as well, so it gives the bottle of type "0", not "-1".
    const bool plain = vipState == std::optional<std::string>("0");
    bottle->bottleType = plain ? "-1" : "0";
    bottle->bottleNumber = std::string("1");
    bottle->bottleSingleOutput = std::string("0");
    // Without looks the image and the name keep the values of a new element.
    if (withLooks) {
        bottle->bottleImage = plain ? "square_garden_bottle0" : "square_garden_bottle1";
        bottle->bottleName = plain ? "白水瓶" : "白色圣水瓶";
    }
    return bottle;
}

TSRGardenBottleList& ensureList(std::shared_ptr<TSRGardenBottleList>& list) {
    if (!list) list = std::make_shared<TSRGardenBottleList>();
    return *list;
}

}  // namespace

void TSRUserOrchardInfo::fillCommonFields(const nlohmann::json& body, const std::string& targetUserId) {
    using platform::json::text;
    // The owner's id comes from the request, not from the reply.
    userId = targetUserId;
    userNickName = text(body, "userNickName");
    userAvatar = text(body, "userAvatar");
    userVIPState = text(body, "userVIPState");
    latestMaturityTime = text(body, "latestMaturityTime");
    userTotalGrowthValue = text(body, "userTotalGrowthValue");
    userTotalGainsFruitNumber = text(body, "userTotalGainsFruitNumber");
    treeGrowthType = text(body, "treeGrowthType");
    commonManureGrowth = text(body, "commonManureGrowth");
    totalMatureFruitNumber = text(body, "totalMatureFruitNumber");
    realGrowthType = text(body, "realGrowthType");
    currentGardenerUserId = text(body, "currentGardenerUserId");
}

void TSRUserOrchardInfo::fillOwnOrchard(const nlohmann::json& body, const std::string& targetUserId) {
    using platform::json::text;
    // Must come before whiteBottle below, which reads the userVIPState set here.
    fillCommonFields(body, targetUserId);
    spreadManureGrowth = text(body, "spreadManureGrowth");
    alreadyStealFruitNumber = text(body, "alreadyStealFruitNumber");
    nextLevel = text(body, "nextLevel");
    userUsableFruitNumber = text(body, "userUsableFruitNumber");

    auto& bottles = ensureList(gardenBottleArray);
    // Without this a second load would append nine more bottles, and the size test in
    // updateBottleNumbersAfterWatering would then fail.
    bottles.clear();
    bottles.push_back(whiteBottle(userVIPState, true));
    for (const auto& c : kColouredBottles) {
        auto bottle = std::make_shared<TSRGardenBottleElement>();
        bottle->bottleType = c.type;
        bottle->bottleNumber = text(body, c.numberKey);
        bottle->bottleSingleOutput = text(body, c.outputKey);
        bottle->bottleImage = c.image;
        bottle->bottleName = c.name;
        bottles.push_back(std::move(bottle));
    }
    userSupperManureNumber = text(body, "userSupperManureNumber");
}

void TSRUserOrchardInfo::fillOthersOrchard(const nlohmann::json& body, const std::string& targetUserId) {
    // Fields that only fillOwnOrchard sets, such as nextLevel, are left as they were.
    fillCommonFields(body, targetUserId);

    // The visited garden picks the white bottle's picture itself.
    auto& bottles = ensureList(gardenBottleArray);
    bottles.clear();
    bottles.push_back(whiteBottle(userVIPState, false));
}

const char* TSRUserOrchardInfo::bottleNumberKey(const std::string& bottleType) {
    for (const auto& c : kColouredBottles) {
        // Compares the text, not the pointers: "3" gives "userYellowBottleNumber", while "0" and
        // "-1" match no row.
        if (bottleType == c.type) return c.numberKey;
    }
    return nullptr;
}

void TSRUserOrchardInfo::updateBottleNumbersAfterWatering(const nlohmann::json& body) {
    // Nine entries mean the own orchard is loaded; a visited orchard has one and is left alone.
    if (!gardenBottleArray || gardenBottleArray->size() != 1 + kColouredBottles.size()) return;
    for (std::size_t i = 0; i < kColouredBottles.size(); ++i) {
        // Skips the white bottle at index 0, so table row 0, the red one, is list entry 1.
        auto& bottle = (*gardenBottleArray)[i + 1];
        if (bottle) bottle->bottleNumber = platform::json::text(body, kColouredBottles[i].numberKey);
    }
}

void TSRUserOrchardInfo::reset() {
    // The list is moved out before the record is overwritten, since the assignment would otherwise
    // drop this record's hold on it. Other holders of the list then see it emptied, and a null
    // list stays null.
    auto bottles = std::move(gardenBottleArray);
    *this = TSRUserOrchardInfo{};
    if (bottles) bottles->clear();
    gardenBottleArray = std::move(bottles);
}
