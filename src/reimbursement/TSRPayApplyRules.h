#pragma once

#include "platform/ui/Geometry.h"

#include <optional>
#include <string>

// The figures and checks of the reimbursement application form: the refund rate from the love
// tree's level and the VIP state, what the live labels read for a typed price, and the checks a
// submission passes in order. Pure; any thread.
namespace TSRPayApplyRules {

// The rate the orchard reply gives: VIP state 5 refunds 0.95 at every level; otherwise levels 1
// to 4 refund a tenth each, 5 to 8 one more tenth for any VIP state but 0, and level 0 refunds
// nothing and prompts the user (levelZero). A level outside 0 to 8 leaves the rate as it was
// (nullopt). Both values are read as integers.
struct Rate {
    std::optional<float> perCent;
    bool levelZero = false;
};
Rate refundRate(const std::optional<std::string>& treeGrowthType, const std::optional<std::string>& vipState);

// What the live labels read for the price text typed (read as an integer, "" as 0): the refund
// ("0", or the price times the rate with two decimals), and the fruit cost line
// "报销需扣除<n>个特萨罗" with the range (UTF-16) of <n>, which is shown in red.
struct PriceFigures {
    std::string refund;
    std::string cost;
    platform::ui::Range costAmount;
};
PriceFigures priceFigures(const std::string& price, float perCent);

// The submission's input.
struct Application {
    bool photosComplete = false;
    std::string area;
    std::string industry;
    std::string name;
    std::string price;
    std::optional<std::string> usableFruit;     // from the orchard reply; absent counts as 0
    std::optional<std::string> payoutAccount;   // "alipay" of the orchard reply
};
// The message of the first check that fails, in order: something empty, the fruit balance
// below ten times the price, a price below 100, no bound payout account (absent counts as
// none); nullopt when all pass.
std::optional<std::string> firstFailedCheck(const Application& application);

// Whether an edit leaves a field's text within `limit` characters (UTF-16 units).
bool fitsLimit(const std::string& text, platform::ui::Range range, const std::string& replacement, std::size_t limit);

}  // namespace TSRPayApplyRules
