/*
 * Pins down the pure rules behind the orchard screens: which picture, text, number or refusal
 * follows from the server's text figures and the user's typing. The rules are called directly,
 * without a screen or a server, mostly through tables of input and expected result. Many inputs
 * are optional strings, so the tables mix absent, empty, malformed and out-of-range values with
 * ordinary ones. The texts are compared whole, so a changed character or punctuation mark in a
 * rule fails here. Tests that format a time of day run in a fixture that first sets the device's
 * time zone.
 */
#include "orchard/home/OrchardRules.h"

#include "tests/core/CoreTest.h"

#include "platform/foundation/Dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using nlohmann::json;
using Text = std::optional<std::string>;

TEST(OrchardRules, TreePicturesFollowTheGrowthTypeAndKeepTheirsOutsideTheLevels) {
    // Indexed by growth type, so the order matters: type 2 must give "square_garden_orangetreebg"
    // and "square_garden_level2".
    const char* colours[] = {"white", "red", "orange", "yellow", "green", "cyan", "blue", "purple", "rainbow"};
    for (int level = 0; level <= 8; ++level) {
        SCOPED_TRACE(level);
        const auto images = OrchardRules::treeImagesForGrowthType(std::to_string(level));
        // Stops the test before the result is dereferenced; an empty one means the type lies
        // outside the levels.
        ASSERT_TRUE(images);
        EXPECT_EQ(images->background, "square_garden_" + std::string(colours[level]) + "treebg");
        EXPECT_EQ(images->badge, "square_garden_level" + std::to_string(level));
    }
    // Missing reads as the first level; out of range changes nothing.
    EXPECT_EQ(std::string(OrchardRules::treeImagesForGrowthType(std::nullopt)->background), "square_garden_whitetreebg");
    EXPECT_EQ(std::string(OrchardRules::treeImagesForGrowthType("")->badge), "square_garden_level0");
    EXPECT_FALSE(OrchardRules::treeImagesForGrowthType("9"));
    EXPECT_FALSE(OrchardRules::treeImagesForGrowthType("-1"));
}

TEST(OrchardRules, BadgesOfTheFiveTiersAndNoneOtherwise) {
    const struct {
        Text state;
        // The two badges of a tier differ in form: the walk's name has no file extension, the
        // basket's ends in ".png".
        Text walk;
        Text basket;
    } cases[] = {
        {"0", std::nullopt, std::nullopt},
        {"1", "1_month_vip_cover_small_icon", "1_month_vip_icon.png"},
        {"2", "3_month_vip_cover_small_icon", "3_month_vip_icon.png"},
        {"3", "6_month_vip_cover_small_icon", "6_month_vip_icon.png"},
        {"4", "12_month_vip_cover_small_icon", "12_month_vip_icon.png"},
        {"5", "120_month_vip_cover_small_icon", "120_month_vip_icon.png"},
        {"6", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.value_or("<absent>"));
        EXPECT_EQ(OrchardRules::walkVipBadge(c.state), c.walk);
        EXPECT_EQ(OrchardRules::basketVipIcon(c.state), c.basket);
    }
}

TEST(OrchardRules, OnlyTheExactStateZeroKeepsAMemberOutOfTheGardensByRipeness) {
    // The state is compared as text, not as a number: " 0" and "00" do not prompt, and neither
    // does an absent state.
    const struct {
        Text state;
        bool prompt;
    } cases[] = {
        {"0", true}, {"3", false}, {"5", false}, {"6", false}, {"", false}, {" 0", false}, {"00", false},
        {std::nullopt, false},  // the own orchard not loaded yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.value_or("<absent>"));
        EXPECT_EQ(OrchardRules::showsVipPrompt(c.state), c.prompt);
    }
}

// The device's time zone is China's for the tests that format local times.
class OrchardRulesZoned : public CoreTest {
protected:
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a constructor.
    OrchardRulesZoned() { EXPECT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai")); }
};

TEST_F(OrchardRulesZoned, TheRipeningClockIsTheLocalTimeOfDayOrZeros) {
    // Zero means there is no time to show and must not be formatted as an instant: as one it would
    // read 08:00:00 in this time zone.
    EXPECT_EQ(OrchardRules::maturityClockText("0"), "00:00:00");
    EXPECT_EQ(OrchardRules::maturityClockText(""), "00:00:00");
    EXPECT_EQ(OrchardRules::maturityClockText(std::nullopt), "00:00:00");
    // 2015-06-03 06:07:09 UTC is 14:07:09 in China: a time of day, not a countdown.
    EXPECT_EQ(OrchardRules::maturityClockText("1433311629"), "14:07:09");
}

TEST(OrchardRules, GrowthTextAndBarWithinTheirBounds) {
    // The text shows the figures as they came, while the bar stops at full: 90 of 60 reads "90/60"
    // with a progress of 1.0. A next level of 0 gives an empty bar instead of a division by zero.
    const struct {
        Text growth, next;
        const char* text;
        double progress;
    } cases[] = {
        {"30", "60", "30/60", 0.5},
        {"90", "60", "90/60", 1.0},
        {"0", "60", "0/60", 0.0},
        {"12", "0", "12/0", 0.0},          // the last level: no ratio
        {std::nullopt, std::nullopt, "0/0", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrchardRules::growthText(c.growth, c.next), c.text);
        EXPECT_DOUBLE_EQ(OrchardRules::growthProgress(c.growth, c.next), c.progress);
    }
}

TEST(OrchardRules, WateringConfirmationWarnsBelowTheAnnualMemberCap) {
    const std::string plain = "浇灌该瓶子将会结出%d个果子，是否浇灌？";
    // The yield is the total for the bottles used, the cap that of a single bottle: three red
    // bottles of 44 warn with 132 and 45.
    auto warning = [](int yield, int cap) {
        return "您现在浇灌只能结出" + std::to_string(yield) + "个特萨罗，升级成为年会员后浇灌后浇灌该瓶最高能结出" +
               std::to_string(cap) + "个果子，您确定要使用么？";
    };
    // The single output, not the product, decides the warning: 44 is below type 1's cap of 45 and
    // warns, while 45 meets it and gets the plain question. An absent type is measured against
    // 1250.
    const struct {
        Text type;
        int single, count;
        std::string message;
        bool warning;
    } cases[] = {
        {"1", 44, 3, warning(132, 45), true},
        {"1", 45, 3, "浇灌该瓶子将会结出135个果子，是否浇灌？", false},
        {"2", 49, 1, warning(49, 50), true},
        {"3", 75, 2, "浇灌该瓶子将会结出150个果子，是否浇灌？", false},
        {"4", 99, 1, warning(99, 100), true},
        {"5", 149, 1, warning(149, 150), true},
        {"6", 499, 1, warning(499, 500), true},
        {"7", 749, 1, warning(749, 750), true},
        {"8", 1249, 1, warning(1249, 1250), true},
        {"12", 1250, 2, "浇灌该瓶子将会结出2500个果子，是否浇灌？", false},
        {std::nullopt, 800, 1, warning(800, 1250), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("<absent>") + " x" + std::to_string(c.count));
        const auto confirmation = OrchardRules::wateringConfirmation(c.type, c.single, c.count);
        EXPECT_EQ(confirmation.message, c.message);
        EXPECT_EQ(confirmation.warning, c.warning);
    }
    // An absurd count cannot overflow the yield shown.
    EXPECT_EQ(OrchardRules::wateringConfirmation("8", 2000000000, 2000000000).message,
              "浇灌该瓶子将会结出2147483647个果子，是否浇灌？");
    EXPECT_EQ(OrchardRules::wateringYieldText(OrchardRules::clampedProduct(15, 3)), "浇灌后可以结出45颗人特萨罗");
}

TEST(OrchardRules, SuperFertiliserCountStaysBetweenOneAndAThousand) {
    // An empty result means the step is refused and the count stays at its bound: 1 can't go down,
    // 1000 can't go up.
    EXPECT_FALSE(OrchardRules::fertiliserCountAfterSubtract("1"));
    EXPECT_EQ(OrchardRules::fertiliserCountAfterSubtract("3"), "2");
    EXPECT_FALSE(OrchardRules::fertiliserCountAfterAdd("1000"));
    EXPECT_EQ(OrchardRules::fertiliserCountAfterAdd("999"), "1000");
    const struct {
        const char* typed;
        // An empty or all-zero entry becomes "1", so an order can't go out for nothing. A leading
        // zero before another digit stays as typed.
        const char* after;
    } edits[] = {{"", "1"}, {"0", "1"}, {"00", "1"}, {"05", "05"}, {"12", "12"}};
    for (const auto& e : edits) EXPECT_EQ(OrchardRules::fertiliserCountAfterEdit(e.typed), e.after) << e.typed;
    // Three packs of 5 growth give 15. The price also comes to 5 a pack and keeps one decimal.
    EXPECT_EQ(OrchardRules::fertiliserGrowthText(3, 5), "施肥后可增长15的成长值");
    EXPECT_EQ(OrchardRules::fertiliserPriceText(3), "15.0");
    EXPECT_EQ(OrchardRules::fertiliserPriceText(1), "5.0");
}

TEST(OrchardRules, CountFieldsTakeDigitsOnlyAndTheFertiliserAtMostThree) {
    // The limit applies to the length after the edit: "123" with one character replaced by "4"
    // still has three and passes, with none replaced it would have four and fails. Emptying the
    // field is allowed, and no limit means any length. A full-width digit is refused like a
    // letter.
    const struct {
        const char* current;
        std::size_t replaced;
        const char* replacement;
        std::optional<std::size_t> limit;
        bool accepted;
    } cases[] = {
        {"1", 0, "2", 3, true},     {"12", 0, "3", 3, true},  {"123", 0, "4", 3, false},
        {"123", 1, "4", 3, true},   {"1", 0, "a", 3, false},  {"1", 1, "", 3, true},
        {"1", 0, "-", std::nullopt, false}, {"99999", 0, "9", std::nullopt, true}, {"1", 0, "１", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " + " + c.replacement);
        EXPECT_EQ(OrchardRules::acceptsCountEdit(c.current, c.replaced, c.replacement, c.limit), c.accepted);
    }
}

TEST(OrchardRules, EveryActionReplyHasItsText) {
    // Code "0" alone counts as harvested; a code without a text of its own, such as "7", falls
    // back to the server error.
    const struct {
        json body;
        const char* message;
        bool harvested;
    } picks[] = {
        {{{"resultCode", "0"}, {"gainFruitNumber", "10"}, {"lovevalue", "1"}},
         "恭喜您，一共收获10个特萨罗！其中1个特萨罗作为慈善捐助，捐助到爱心账户，您的爱心增长1个特萨罗", true},
        // Learnt from the tree after a lost answer: no love share is known, and none is told.
        {{{"resultCode", "0"}, {"gainFruitNumber", "12"}}, "恭喜您，一共收获12个特萨罗！", true},
        {{{"resultCode", "1"}}, "树上果子还没有成熟，等果子成熟后再来采摘吧！", false},
        {{{"resultCode", "2"}}, "树上没有果子，请浇彩色瓶子再来收获果子吧!", false},
        {{{"resultCode", "7"}}, "服务器处理异常！", false},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.body.dump());
        const auto outcome = OrchardRules::pickOutcome(p.body);
        EXPECT_EQ(outcome.message, p.message);
        EXPECT_EQ(outcome.harvested, p.harvested);
    }
    // The same fallback holds for these codes, but its text here lacks the closing exclamation
    // mark of the harvest's.
    EXPECT_EQ(OrchardRules::fertiliseMessage("0"), "施肥成功");
    EXPECT_EQ(OrchardRules::fertiliseMessage("1"), "道具余额不足");
    EXPECT_EQ(OrchardRules::fertiliseMessage("2"), "时间冷却中");
    EXPECT_EQ(OrchardRules::fertiliseMessage("9"), "服务器处理异常");
    EXPECT_EQ(OrchardRules::shakeFailureMessage("1"), "没有摇到瓶子");
    EXPECT_EQ(OrchardRules::shakeFailureMessage("5"), "服务器处理异常");
    EXPECT_EQ(OrchardRules::bookingMessage("0"), "购买成功");
    EXPECT_EQ(OrchardRules::bookingMessage("1"), "支付宝支付返回有误");
    EXPECT_EQ(OrchardRules::bookingMessage("3"), "服务器处理异常");
    // Super fertiliser: the packs applied times one pack's growth; common: the record's text.
    EXPECT_EQ(OrchardRules::fertiliseGrowthText("2", "3", "5", "2"), "成长值+15");
    EXPECT_EQ(OrchardRules::fertiliseGrowthText("1", "1", "5", "2.5"), "成长值+2.5");
}

TEST(OrchardRules, SharedHarvestsNameTheirValueInYuan) {
    // Ten fruit make one yuan, shown to one decimal: 45 gives 4.5 and 7 gives 0.7. The watering
    // title names the amount without the fruit count.
    EXPECT_EQ(OrchardRules::pickShareTitle("45"), "我在特萨罗收获了 45 个特萨罗，折合人民币 4.5 元，速来和我一起赚钱吧！");
    EXPECT_EQ(OrchardRules::pickShareTitle("7"), "我在特萨罗收获了 7 个特萨罗，折合人民币 0.7 元，速来和我一起赚钱吧！");
    EXPECT_EQ(OrchardRules::wateringShareTitle("45"), "我在特萨罗埋了4.5红包，速来领取");
}

TEST(OrchardRules, BasketRowsByAgencyWithCountBadges) {
    auto labels = [](const std::vector<OrchardRules::BasketRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.label + "=" + OrchardRules::basketCountText(r.value));
        return out;
    };
    // No agency and no gold figure here: the tests below add the agency, and the gold row falls
    // back to 0. The usable 12.5 is shown as 12.
    const json figures = {{"resultCode", "0"},      {"loveValue", "8"}, {"userTotalFruitNumber", "300"},
                          {"userUsableFruitNumber", "12.5"}, {"userUsedFruitNumber", "20"}};
    auto noAgent = figures;
    noAgent["isAgency"] = "0";
    EXPECT_EQ(labels(OrchardRules::basketFigureRows(OrchardRules::basketFigures(noAgent))),
              (std::vector<std::string>{"我的爱心账户=8个", "历史累计特萨总数=300个", "可用特萨=12个", "消耗的特萨=20个"}));
    auto agent = figures;
    agent["isAgency"] = "1";
    const std::vector<std::string> five = {"我的爱心账户=8个", "金币=0个", "历史累计特萨总数=300个", "可用特萨=12个",
                                           "消耗的特萨=20个"};
    EXPECT_EQ(labels(OrchardRules::basketFigureRows(OrchardRules::basketFigures(agent))), five);
    // A missing agency is treated like an agent's, so the gold coins are hidden for an explicit
    // "0".
    EXPECT_EQ(labels(OrchardRules::basketFigureRows(OrchardRules::basketFigures(figures))), five);
    // Two absent figures are told apart: the user's love value defaults to "0", while the found
    // love value stays empty.
    const auto empty = OrchardRules::basketFigures(json::object());
    EXPECT_EQ(empty.loveValue, "0");
    EXPECT_FALSE(empty.loveFound);
    EXPECT_EQ(OrchardRules::basketCountText("abc"), "0个");
}

TEST(OrchardRules, DrawerButtonsDropBelowTheBook) {
    const double W = 320, H = 568;
    const auto folded = OrchardRules::drawerFoldedFrame(W, H);
    // The drops are not evenly spaced: 42, 42 more, then 37 more.
    const double tops[] = {42, 84, 121};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(OrchardRules::drawerDrop(i, W), tops[i], 1e-9);
        // Solved for a width of 320, the folded frame is 2 high, 10 wide (320 / 8 - 30) and starts
        // at x = 15 + 320 / 35.
        EXPECT_NEAR(folded.height() + 35, 37, 1e-9);
        EXPECT_NEAR(folded.x() - 15, W / 35, 1e-9);
        EXPECT_NEAR(folded.width() + 30, W / 8, 1e-9);
    }
}

TEST_F(OrchardRulesZoned, OrchardMessageRowsShowMonthToMinutes) {
    // The instant used for the ripening clock, here with its date and without seconds.
    EXPECT_EQ(OrchardRules::messageTimeText("1433311629"), "06/03 14:07");
    // Type "21" hides the content it is given; type "7" passes it through unchanged.
    EXPECT_EQ(OrchardRules::messageContentText("21", "隐藏"), "");
    EXPECT_EQ(OrchardRules::messageContentText("7", "老王帮你浇了水"), "老王帮你浇了水");
}

}  // namespace
