/*
 * Checks how the outcome of an order whose answer was lost is worked out from figures read before
 * and after it. Both tests are tables: a row gives the two readings and the verdict they must lead
 * to, and the loop hands them to the judge that the row's flag picks. Harvests and steals also
 * yield a rebuilt reply, while waterings and fertilisings yield a verdict alone. A figure that
 * can't be read leads to no answer, which is kept apart from an order that was not carried out.
 */
#include "orchard/home/OrchardOrders.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using Verdict = UnsettledOrder::Verdict;

// What the tree's own ripe fruit, read before an order and again after its answer was lost, tells
// of a pick or a steal: carried out only when the tree lost fruit as the order takes it (all of
// it for a harvest), with the answer it would have had told by what the tree lost, never by the
// basket, which other things move too.
TEST(OrchardOrders, APickOrAStealIsToldByWhatTheTreeLost) {
    const auto tree = [](long long mature) { return json{{"mature", mature}}; };
    const struct {
        const char* name;
        bool steal;
        json before, after;
        Verdict verdict;
        // The reply the judge must rebuild, its counts written as text though the tree's figures
        // are numbers: 12 before and 9 after a steal gives "3". A null here means the judge must
        // leave the json it was handed untouched.
        json learnt;
    } cases[] = {
        {"a harvest", false, tree(12), tree(0), Verdict::CarriedOut, {{"resultCode", "0"}, {"gainFruitNumber", "12"}}},
        {"no harvest", false, tree(12), tree(12), Verdict::NotCarriedOut, nullptr},
        {"only a friend's steal", false, tree(12), tree(9), Verdict::NotCarriedOut, nullptr},
        {"nothing ripe", false, tree(0), tree(0), Verdict::NotCarriedOut, nullptr},
        {"fruit stolen", true, tree(12), tree(9), Verdict::CarriedOut, {{"resultCode", "0"}, {"stoleFruitNumber", "3"}}},
        {"nothing stolen (or caught)", true, tree(12), tree(12), Verdict::NotCarriedOut, nullptr},
        {"the tree not read", true, json::object(), tree(9), Verdict::NoAnswer, nullptr},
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
    // The starting point for the rows below: 3 red bottles, 2 packs, growth 36, and 2 growth from
    // one common fertiliser.
    const json before = {{"userRedBottleNumber", "3"}, {"userSupperManureNumber", "2"},
                         {"userTotalGrowthValue", "36"}, {"commonManureGrowth", "2"}};
    // Copies the starting figures and changes one, so a verdict can rest on that figure alone.
    const auto with = [&](const char* key, const char* value) {
        json after = before;
        after[key] = value;
        return after;
    };
    const struct {
        const char* name;
        bool fertilise;
        const char* type;
        // How many were asked for. The stock has to fall by that many: from 3 red bottles, two
        // asked must leave 1, and 2 left is not enough. A count of "0" is not carried out even
        // though a bottle went.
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
        {"the count not whole", false, "1", "1", with("userRedBottleNumber", "2,0"), Verdict::NoAnswer},
        {"the white bottle grew the tree", false, "-1", "1", with("userTotalGrowthValue", "37"), Verdict::CarriedOut},
        {"the white bottle did not", false, "0", "1", before, Verdict::NotCarriedOut},
        {"a pack used", true, "2", "1", with("userSupperManureNumber", "1"), Verdict::CarriedOut},
        {"no pack used", true, "2", "1", before, Verdict::NotCarriedOut},
        {"the common fertiliser's growth", true, "1", "1", with("userTotalGrowthValue", "38"), Verdict::CarriedOut},
        {"less than it grows", true, "1", "1", with("userTotalGrowthValue", "37"), Verdict::NotCarriedOut},
    };
    // The white bottle (types "0" and "-1") and the common fertiliser are judged by growth instead
    // of stock. The common one must bring its full growth: 36 + 2 = 38 counts, 37 does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fertilise ? OrchardOrders::judgeFertilising(c.type, c.count, before, c.after)
                              : OrchardOrders::judgeWatering(c.type, c.count, before, c.after),
                  c.verdict);
    }
}

}  // namespace
