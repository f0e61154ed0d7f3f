/*
 * Turns the server's fields, many of them optional text, into what the orchard screens show:
 * picture names, growth and clock texts, confirmations, result messages, share titles, basket rows
 * and drawer positions. The functions keep no state between calls and depend on their arguments
 * and the constant tables at the top. Missing fields get a fallback or an empty result, and result
 * codes without words of their own share a general error message. Products shown to the user go
 * through clampedProduct so that they stay within 32 bits.
 */
#include "orchard/home/OrchardRules.h"

#include "core/CountStep.h"
#include "core/ReplyCode.h"
#include "core/TSRTimeTools.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace OrchardRules {

namespace {

// A missing field counts as 0, which the callers rely on: a missing growth type gives the first
// tree, and a missing ripening time gives "00:00:00".
int intOf(const std::optional<std::string>& text) { return text ? platform::text::intValue(*text) : 0; }

// One row ties a VIP state to both of its pictures. The walk names have no file extension and the
// basket names do; both are passed on exactly as written.
struct VipBadges {
    const char* state;
    const char* walk;
    const char* basket;
};
constexpr std::array<VipBadges, 5> kVipBadges = {{
    {"1", "1_month_vip_cover_small_icon", "1_month_vip_icon.png"},
    {"2", "3_month_vip_cover_small_icon", "3_month_vip_icon.png"},
    {"3", "6_month_vip_cover_small_icon", "6_month_vip_icon.png"},
    {"4", "12_month_vip_cover_small_icon", "12_month_vip_icon.png"},
    {"5", "120_month_vip_cover_small_icon", "120_month_vip_icon.png"},
}};

// The result points into the constant table, so it stays valid and must not be freed. Null means a
// missing state or one without a row, such as "0".
const VipBadges* vipBadges(const std::optional<std::string>& state) {
    if (!state) return nullptr;
    for (const auto& b : kVipBadges) {
        if (*state == b.state) return &b;
    }
    return nullptr;
}

// The position in the table is the growth type, so the order matters. Adding a row at the end also
// widens the range treeImagesForGrowthType accepts, as it checks against the table's size.
constexpr std::array<TreeImages, 9> kTrees = {{
    {"square_garden_whitetreebg", "square_garden_level0"},
    {"square_garden_redtreebg", "square_garden_level1"},
    {"square_garden_orangetreebg", "square_garden_level2"},
    {"square_garden_yellowtreebg", "square_garden_level3"},
    {"square_garden_greentreebg", "square_garden_level4"},
    {"square_garden_cyantreebg", "square_garden_level5"},
    {"square_garden_bluetreebg", "square_garden_level6"},
    {"square_garden_purpletreebg", "square_garden_level7"},
    {"square_garden_rainbowtreebg", "square_garden_level8"},
}};

// The annual member's yield of one bottle, by type; the rainbow's for any other type.
constexpr std::array<std::pair<const char*, int>, 7> kCaps = {{
    {"1", 45}, {"2", 50}, {"3", 75}, {"4", 100}, {"5", 150}, {"6", 500}, {"7", 750},
}};
constexpr int kRainbowCap = 1250;

// True for an empty string as well, which is what lets acceptsCountEdit allow a deletion. Signs,
// spaces and full-width digits fail.
bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

platform::ui::Color orange() { return platform::ui::Color::rgb(1.0, 102.9 / 255, 0.0); }
platform::ui::Color darkVeil() { return platform::ui::Color::rgb255(42, 47, 51, 0.8); }

std::optional<TreeImages> treeImagesForGrowthType(const std::optional<std::string>& treeGrowthType) {
    const int type = intOf(treeGrowthType);
    // "4" gives the green tree, while "9" and "-1" lie outside the table and give nullopt. The
    // check has to come before the cast, which would turn a negative type into a huge index.
    if (type < 0 || type >= static_cast<int>(kTrees.size())) return std::nullopt;
    return kTrees[static_cast<std::size_t>(type)];
}

std::string maturityClockText(const std::optional<std::string>& latestMaturityTime) {
    const int seconds = intOf(latestMaturityTime);
    // The value is a moment in Unix seconds and the text a time of day, not the time left. Without
    // this test, 0 would show the clock time of the epoch.
    if (seconds == 0) return "00:00:00";
    return platform::DateFormatter::format(platform::fromUnixSeconds(seconds), "HH:mm:ss");
}

std::string growthText(const std::optional<std::string>& growth, const std::optional<std::string>& nextLevel) {
    return growth.value_or("0") + "/" + nextLevel.value_or("0");
}

double growthProgress(const std::optional<std::string>& growth, const std::optional<std::string>& nextLevel) {
    const double next = nextLevel ? platform::text::floatValue(*nextLevel) : 0;
    // Written as a negation so that it stops NaN as well as zero and negative values before the
    // division.
    if (!(next > 0)) return 0;
    const double have = growth ? platform::text::floatValue(*growth) : 0;
    // Growth 30 of 120 gives 0.25; 150 of 120 is held at 1, so a bar never runs past its end.
    return std::clamp(have / next, 0.0, 1.0);
}

std::optional<std::string> walkVipBadge(const std::optional<std::string>& vipState) {
    if (const auto* b = vipBadges(vipState)) return std::string(b->walk);
    return std::nullopt;
}

std::optional<std::string> basketVipIcon(const std::optional<std::string>& vipState) {
    if (const auto* b = vipBadges(vipState)) return std::string(b->basket);
    return std::nullopt;
}

// True for exactly "0": a missing state is not equal to it and shows no prompt.
bool showsVipPrompt(const std::optional<std::string>& vipState) { return vipState == std::optional<std::string>("0"); }

std::int32_t clampedProduct(long long a, long long b) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    // Both factors are 32-bit readings, so the product fits in 64 bits.
    return static_cast<std::int32_t>(std::clamp(a * b, lo, hi));
}

int annualMemberCap(const std::optional<std::string>& bottleType) {
    if (bottleType) {
        for (const auto& [type, cap] : kCaps) {
            if (*bottleType == type) return cap;
        }
    }
    // Reached for a missing type as well as an unlisted one: "4" gives 100, "8" gives 1250.
    return kRainbowCap;
}

std::string wateringYieldText(std::int32_t yield) {
    return platform::text::format("浇灌后可以结出%d颗人特萨罗", {yield});
}

WateringConfirmation wateringConfirmation(const std::optional<std::string>& bottleType, int singleOutput,
                                          int count) {
    const std::int32_t yield = clampedProduct(singleOutput, count);
    const int cap = annualMemberCap(bottleType);
    // Compares the yield of a single bottle with the cap; `count` changes only the total shown.
    // For type "4" with 60 a bottle and 3 bottles, 60 is below 100, so the text names 180 and 100
    // and the flag is true. From 100 a bottle upwards the plain question is asked, with the flag
    // false.
    if (singleOutput < cap) {
        return {platform::text::format("您现在浇灌只能结出%d个特萨罗，升级成为年会员后浇灌后浇灌该瓶最高能结出%d个"
                                       "果子，您确定要使用么？",
                                       {yield, cap}),
                true};
    }
    return {platform::text::format("浇灌该瓶子将会结出%d个果子，是否浇灌？", {yield}), false};
}

bool acceptsCountEdit(const std::string& current, std::size_t rangeLength, const std::string& replacement,
                      std::optional<std::size_t> maxLength) {
    if (!allDigits(replacement)) return false;
    if (!maxLength) return true;
    const std::size_t length = platform::text::length(current);
    // Works out the length after the edit: replacing one character of "12" with "345" gives 2 - 1
    // + 3 = 4, refused when the maximum is 3. The min keeps a range longer than the text from
    // wrapping the unsigned subtraction.
    const std::size_t after = length - std::min(rangeLength, length) + platform::text::length(replacement);
    return after <= *maxLength;
}

std::optional<std::string> fertiliserCountAfterSubtract(const std::string& text) {
    // Adding and subtracting share steppedCount and its bounds and differ only in the sign of the
    // step. When it gives no count, nullopt is passed on to the caller.
    const auto n = steppedCount(text, -1, kFewestFertiliserPacks, kMostFertiliserPacks);
    return n ? std::optional<std::string>(std::to_string(*n)) : std::nullopt;
}

std::optional<std::string> fertiliserCountAfterAdd(const std::string& text) {
    const auto n = steppedCount(text, +1, kFewestFertiliserPacks, kMostFertiliserPacks);
    return n ? std::optional<std::string>(std::to_string(*n)) : std::nullopt;
}

std::string fertiliserCountAfterEdit(const std::string& text) {
    // A positive count is returned just as typed; anything that reads as 0 or less becomes "1".
    return platform::text::intValue(text) <= 0 ? std::string("1") : text;
}

std::string fertiliserGrowthText(int packs, int growthPerPack) {
    return platform::text::format("施肥后可增长%d的成长值", {clampedProduct(packs, growthPerPack)});
}

std::string fertiliserPriceText(int packs) {
    return platform::text::format("%.1lf", {packs * kSuperFertiliserPrice});
}

PickOutcome pickOutcome(const nlohmann::json& body) {
    const auto code = replyCode(body).value_or("");
    // The flag in the outcome is true for code "0" alone. A missing code matches none of the tests
    // and ends at the general error.
    if (code == "0") {
        const std::string gained = platform::json::text(body, "gainFruitNumber").value_or("0");
        const auto love = platform::json::text(body, "lovevalue");
        // A harvest learnt from the tree, not from its answer, knows no love share: none is told.
        if (!love) return {platform::text::format("恭喜您，一共收获%@个特萨罗！", {gained}), true};
        // The love share fills two places, as the fruit donated and as the growth of the person's
        // love.
        return {platform::text::format("恭喜您，一共收获%@个特萨罗！其中%@个特萨罗作为慈善捐助，捐助到爱心账户，"
                                       "您的爱心增长%@个特萨罗",
                                       {gained, *love, *love}),
                true};
    }
    if (code == "1") return {"树上果子还没有成熟，等果子成熟后再来采摘吧！", false};
    if (code == "2") return {"树上没有果子，请浇彩色瓶子再来收获果子吧!", false};
    return {"服务器处理异常！", false};
}

std::string fertiliseMessage(const std::string& resultCode) {
    if (resultCode == "0") return "施肥成功";
    if (resultCode == "1") return "道具余额不足";
    if (resultCode == "2") return "时间冷却中";
    return "服务器处理异常";
}

std::string fertiliseGrowthText(const std::string& manureType, const std::string& manureNumber,
                                const std::optional<std::string>& spreadManureGrowth,
                                const std::optional<std::string>& commonManureGrowth) {
    // For type "2" the growth is packs times growth per pack: "3" and "15" give +45. Other types
    // ignore the number and show the common growth text unchanged.
    if (manureType == "2") {
        return platform::text::format(
            "成长值+%d", {clampedProduct(platform::text::intValue(manureNumber), intOf(spreadManureGrowth))});
    }
    return "成长值+" + commonManureGrowth.value_or("0");
}

std::string shakeFailureMessage(const std::string& resultCode) {
    return resultCode == "1" ? "没有摇到瓶子" : "服务器处理异常";
}

std::string bookingMessage(const std::string& resultCode) {
    if (resultCode == "0") return "购买成功";
    if (resultCode == "1") return "支付宝支付返回有误";
    return "服务器处理异常";
}

std::string pickShareTitle(const std::string& fruit) {
    // Ten fruit count as one yuan, so "35" reads 3.5. Dividing by 10.0 keeps the fraction that
    // integer division would drop.
    return platform::text::format("我在特萨罗收获了 %@ 个特萨罗，折合人民币 %.1lf 元，速来和我一起赚钱吧！",
                                  {fruit, platform::text::intValue(fruit) / 10.0});
}

std::string wateringShareTitle(const std::string& harvestedFruit) {
    return platform::text::format("我在特萨罗埋了%.1lf红包，速来领取", {platform::text::intValue(harvestedFruit) / 10.0});
}

BasketFigures basketFigures(const nlohmann::json& body) {
    using platform::json::text;
    BasketFigures f;
    f.loveValue = text(body, "loveValue").value_or("0");
    f.totalFruit = text(body, "userTotalFruitNumber").value_or("0");
    f.usableFruit = text(body, "userUsableFruitNumber").value_or("0");
    f.usedFruit = text(body, "userUsedFruitNumber").value_or("0");
    f.goldCoins = text(body, "vCurrency").value_or("0");
    // These two stay optional, unlike the counts above, so that a missing field can still be told
    // from "0"; basketFigureRows depends on that for isAgency.
    f.isAgency = text(body, "isAgency");
    f.loveFound = text(body, "loveFound");
    return f;
}

std::vector<BasketRow> basketFigureRows(const BasketFigures& f) {
    std::vector<BasketRow> rows = {{"我的爱心账户", f.loveValue}};
    // Only an exact "0" hides the gold coins; a missing value shows them. The list thus has four
    // or five rows, and the positions after the first shift with it.
    if (f.isAgency != std::optional<std::string>("0")) rows.push_back({"金币", f.goldCoins});
    rows.push_back({"历史累计特萨总数", f.totalFruit});
    rows.push_back({"可用特萨", f.usableFruit});
    rows.push_back({"消耗的特萨", f.usedFruit});
    return rows;
}

std::vector<std::string> basketActionRows() { return {"赠送特萨罗", "索要特萨罗"}; }

std::string basketCountText(const std::string& value) {
    return platform::text::format("%d个", {platform::text::intValue(value)});
}

platform::ui::Rect drawerFoldedFrame(double W, double H) {
    // The top is halfway between H/8 and 9H/28. The box of W/8 by W/10 is then drawn in by 15 on
    // each side, which keeps its centre. With W 350 and H 560, y is 125 and the frame is {25, 140,
    // 13.75, 5}. W must be above 300 for a positive height.
    const double y = (H / 8 + 9 * H / 28) / 2;
    return {W / 35 + 15, y + 15, W / 8 - 30, W / 10 - 30};
}

double drawerDrop(int index, double W) {
    // For W 350 the drops are 45, 90 and 130. Any index other than 0 and 1 gets the third.
    switch (index) {
    case 0: return W / 10 + 10;
    case 1: return 2 * (W / 10 + 5) + 10;
    default: return 3 * (W / 10 + 5) + 10;
    }
}

std::string messageTimeText(const std::optional<std::string>& messagePubTime) {
    // "YYYY-MM-dd HH:mm:ss": the month to the minutes.
    const std::string standard = TSRTimeTools::getStandardDateAndTimeStrFromTimeStampStr(messagePubTime.value_or("0"));
    const std::size_t length = platform::text::length(standard);
    // Leaves before `length - 5` below could wrap around, as the lengths are unsigned. For
    // "YYYY-03-07 08:05:09" the 11 characters from position 5 give "03/07 08:05".
    if (length <= 5) return {};
    return platform::text::replaceAll(platform::text::substring(standard, {5, std::min<std::size_t>(11, length - 5)}),
                                      "-", "/");
}

std::string messageContentText(const std::optional<std::string>& messageType,
                               const std::optional<std::string>& messageContent) {
    // Messages of type "21" show no text, even when they carry content.
    if (messageType == std::optional<std::string>("21")) return {};
    return messageContent.value_or("");
}

}  // namespace OrchardRules
