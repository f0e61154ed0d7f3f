/*
 * Runs steppedCount() over a table of typed texts, step directions and bounds, and compares each
 * answer with an expected optional count. The cases settle three things: how text becomes a
 * number, which bound a step is checked against, and what happens at the ends of the 64-bit range.
 */
#include "core/CountStep.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

// `after` is the count the step leads to, and nullopt means that the step is not taken because the
// count already stands at the bound.
struct StepCase {
    const char* name;
    const char* shown;
    int by;
    long long min;
    long long max;
    std::optional<long long> after;
};

}  // namespace

// The bounds each counter of the client steps within: the fertiliser packs (1 to 1000), the
// watering bottles (0 to those held), the amounts of the mall, the recharge and the exchange
// (from 0 up).
TEST(CountStep, AStepStopsAtTheBoundItMovesTowards) {
    // Text too long for a long long counts as the nearest end of the range, so twenty nines
    // stepped down give kNoMost - 1. An empty field counts as 0.
    constexpr long long kNoMost = std::numeric_limits<long long>::max();
    const StepCase cases[] = {
        {"fertiliser down to one", "2", -1, 1, 1000, 1},
        {"fertiliser not below one", "1", -1, 1, 1000, std::nullopt},
        {"fertiliser up to a thousand", "999", +1, 1, 1000, 1000},
        {"fertiliser not above a thousand", "1000", +1, 1, 1000, std::nullopt},
        {"fertiliser up from an empty field", "", +1, 1, 1000, 1},
        {"bottles up to those held", "2", +1, 0, 3, 3},
        {"bottles not beyond those held", "3", +1, 0, 3, std::nullopt},
        {"bottles none held", "0", +1, 0, 0, std::nullopt},
        {"amount down to nothing", "1", -1, 0, kNoMost, 0},
        {"amount not below nothing", "0", -1, 0, kNoMost, std::nullopt},
        {"amount up from text that is no number", "abc", +1, 0, kNoMost, 1},
        {"amount up from below nothing", "-5", +1, 0, kNoMost, -4},
        {"amount beyond 32 bits", "9999999999", +1, 0, kNoMost, 10000000000LL},
        {"amount at the most a count holds", "99999999999999999999", +1, 0, kNoMost, std::nullopt},
        {"amount down from the most a count holds", "99999999999999999999", -1, 0, kNoMost, kNoMost - 1},
        {"amount at the least a count holds", "-99999999999999999999", -1, std::numeric_limits<long long>::min(), kNoMost,
         std::nullopt},
    };
    // The bound behind the step is not applied: "-5" stepped up with a minimum of 0 gives -4, not
    // 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(steppedCount(c.shown, c.by, c.min, c.max), c.after);
    }
}
