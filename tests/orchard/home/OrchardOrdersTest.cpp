#include "orchard/home/OrchardOrders.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using Verdict = UnsettledOrder::Verdict;

// What the server's figures, read before an order and again after its answer was lost, tell of
// it: carried out only when they moved by what the order does, and for a pick or a steal the
// answer it would have had, so that its screen shows the server's figures.
TEST(OrchardOrders, APickOrAStealIsToldByWhatTheBasketGained) {
    const auto basket = [](const char* usable, const char* love) {
        return json{{"userUsableFruitNumber", usable}, {"loveValue", love}};
    };
    const struct {
        const char* name;
        bool steal;
        json before, after;
        Verdict verdict;
        json learnt;
    } cases[] = {
        {"a harvest, a tenth to charity", false, basket("1280", "27"), basket("1291", "28"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"gainFruitNumber", "12"}, {"lovevalue", "1"}}},
        {"a harvest all kept", false, basket("1280", "27"), basket("1285", "27"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"gainFruitNumber", "5"}, {"lovevalue", "0"}}},
        {"no harvest", false, basket("1280", "27"), basket("1280", "27"), Verdict::NotCarriedOut, nullptr},
        {"a basket without a love account", false, json{{"userUsableFruitNumber", "10"}},
         json{{"userUsableFruitNumber", "19"}}, Verdict::CarriedOut,
         {{"resultCode", "0"}, {"gainFruitNumber", "9"}, {"lovevalue", "0"}}},
        {"fruit stolen", true, basket("1280", "27"), basket("1283", "27"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"stoleFruitNumber", "3"}}},
        {"caught and fined", true, basket("1280", "27"), basket("1278", "27"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"stoleFruitNumber", "-2"}}},
        {"nothing stolen", true, basket("1280", "27"), basket("1280", "27"), Verdict::NotCarriedOut, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json learnt;
        const auto verdict = c.steal ? OrchardOrders::judgeSteal(c.before, c.after, learnt)
                                     : OrchardOrders::judgeHarvest(c.before, c.after, learnt);
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(learnt, c.learnt);
    }
}

TEST(OrchardOrders, AWateringOrAFertilisingIsToldByWhatTheOrchardHolds) {
    const json before = {{"userRedBottleNumber", "3"}, {"userSupperManureNumber", "2"},
                         {"userTotalGrowthValue", "36"}, {"commonManureGrowth", "2"}};
    const auto with = [&](const char* key, const char* value) {
        json after = before;
        after[key] = value;
        return after;
    };
    const struct {
        const char* name;
        bool fertilise;
        const char* type;
        const char* count;
        json after;
        Verdict verdict;
    } cases[] = {
        {"a red bottle used", false, "1", "1", with("userRedBottleNumber", "2"), Verdict::CarriedOut},
        {"two asked, two used", false, "1", "2", with("userRedBottleNumber", "1"), Verdict::CarriedOut},
        {"two asked, one gone", false, "1", "2", with("userRedBottleNumber", "2"), Verdict::NotCarriedOut},
        {"no red bottle used", false, "1", "1", before, Verdict::NotCarriedOut},
        {"a count of none", false, "1", "0", with("userRedBottleNumber", "2"), Verdict::NotCarriedOut},
        {"the count not read", false, "1", "1", json{{"userTotalGrowthValue", "37"}}, Verdict::NoAnswer},
        {"the white bottle grew the tree", false, "-1", "1", with("userTotalGrowthValue", "37"), Verdict::CarriedOut},
        {"the white bottle did not", false, "0", "1", before, Verdict::NotCarriedOut},
        {"a pack used", true, "2", "1", with("userSupperManureNumber", "1"), Verdict::CarriedOut},
        {"no pack used", true, "2", "1", before, Verdict::NotCarriedOut},
        {"the common fertiliser's growth", true, "1", "1", with("userTotalGrowthValue", "38"), Verdict::CarriedOut},
        {"less than it grows", true, "1", "1", with("userTotalGrowthValue", "37"), Verdict::NotCarriedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fertilise ? OrchardOrders::judgeFertilising(c.type, c.count, before, c.after)
                              : OrchardOrders::judgeWatering(c.type, c.count, before, c.after),
                  c.verdict);
    }
}

}  // namespace
