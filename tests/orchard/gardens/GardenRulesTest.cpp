/*
 * Checks the texts, flags and image names that GardenRules derives from server codes for stealing,
 * watering, shaking and titling a garden, with no screen or network involved. Each test passes
 * codes or bodies straight to static functions and compares what comes back. The cases share no
 * state, so their order carries no meaning.
 */
#include "orchard/gardens/GardenRules.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(GardenRules, EveryStealReplyHasItsTextAndButtons) {
    const struct {
        const char* name;
        json body;
        const char* message;
        // True only for code "0" with a count above zero: "5" may be shared, while "-2", "0" and a
        // missing count may not.
        bool share;
        // Follows the code and not the count: "0" gives true even when nothing was gained, and
        // other codes or a missing one give false.
        bool fruitTaken;
    } cases[] = {
        {"win", {{"resultCode", "0"}, {"stoleFruitNumber", "5"}}, "恭喜您，此次您偷走了5个果子！", true, true},
        // The loss shows the count as it came, minus sign and all.
        {"loss", {{"resultCode", "0"}, {"stoleFruitNumber", "-2"}}, "偷果不成蚀把米，掉了-2个果子！", false, true},
        {"nothing", {{"resultCode", "0"}, {"stoleFruitNumber", "0"}}, "您没有偷到果子,白跑一趟！", false, true},
        {"no count", {{"resultCode", "0"}}, "您没有偷到果子,白跑一趟！", false, true},
        {"not ripe", {{"resultCode", "1"}}, "树上果子没有成熟，等果子成熟后再来摘取吧！", false, false},
        {"bare tree", {{"resultCode", "2"}}, "树上没有果子！", false, false},
        {"stolen before", {{"resultCode", "3"}}, "对不起，您已经偷过/果子没成熟！", false, false},
        {"other code", {{"resultCode", "9"}}, "服务器处理异常！", false, false},
        {"no code", json::object(), "服务器处理异常！", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = GardenRules::stealOutcome(c.body);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.share, c.share);
        EXPECT_EQ(outcome.fruitTaken, c.fruitTaken);
    }
    // Without a usable answer there is no body to read, so this outcome takes no argument.
    const auto failure = GardenRules::stealFailure();
    EXPECT_EQ(failure.message, "网络异常，请检查网络是否正常！");
    EXPECT_FALSE(failure.share);
}

TEST(GardenRules, WateringAndShakingTexts) {
    EXPECT_EQ(GardenRules::helpToWaterMessage("0"), "浇水成功");
    EXPECT_EQ(GardenRules::helpToWaterMessage("1"), "冷却中");
    EXPECT_EQ(GardenRules::helpToWaterMessage("2"), "服务器处理异常");
    EXPECT_EQ(GardenRules::shakeMessage("1"), "没有摇到愿望瓶");
    EXPECT_EQ(GardenRules::shakeMessage("4"), "服务器处理异常");
    // Only a garden whose owner is plainly no member gets the plain white bottle.
    const struct {
        std::optional<std::string> state;
        const char* image;
        const char* label;
    } bottles[] = {
        {"0", "square_garden_bottle0", "白水瓶"},
        {"2", "square_garden_bottle1", "白色圣水瓶"},
        {std::nullopt, "square_garden_bottle1", "白色圣水瓶"},
    };
    for (const auto& b : bottles) {
        const auto bottle = GardenRules::wateringBottle(b.state);
        EXPECT_STREQ(bottle.image, b.image);
        EXPECT_STREQ(bottle.label, b.label);
    }
    EXPECT_EQ(GardenRules::gardenTitle(std::string("阿香")), "阿香的果园");
    // An empty nickname counts as a missing one; otherwise the title would be the bare suffix
    // "的果园".
    EXPECT_EQ(GardenRules::gardenTitle(std::string("")), "好友的果园");
    EXPECT_EQ(GardenRules::gardenTitle(std::nullopt), "好友的果园");
}

}  // namespace
