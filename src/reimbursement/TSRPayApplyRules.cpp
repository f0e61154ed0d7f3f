/*
 * Turns the text values of the form and of the orchard reply into a refund rate, label texts and
 * the first refusal message. The functions keep no state, so the order of calls is free; the form
 * feeds the rate from refundRate into priceFigures.
 */
#include "reimbursement/TSRPayApplyRules.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <array>

namespace TSRPayApplyRules {

Rate refundRate(const std::optional<std::string>& treeGrowthType, const std::optional<std::string>& vipState) {
    const int vip = platform::text::intValue(vipState.value_or(""));
    // Tested before the level, so VIP state 5 at level 0 gets 0.95 and no prompt.
    if (vip == 5) return {0.95f, false};
    const int level = platform::text::intValue(treeGrowthType.value_or(""));
    static constexpr std::array<float, 9> kPlain = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    static constexpr std::array<float, 9> kMember = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f};
    if (level < 0 || level > 8) return {};
    const auto& table = vip == 0 ? kPlain : kMember;
    // At level 5, VIP state 0 gives 0.5 and state 1 gives 0.6.
    return {table[static_cast<std::size_t>(level)], level == 0};
}

PriceFigures priceFigures(const std::string& price, float perCent) {
    const int p = platform::text::intValue(price);
    const std::string amount = std::to_string(p == 0 ? 0 : p * 10);
    const float refund = static_cast<float>(p) * perCent;
    PriceFigures figures;
    figures.refund = p == 0 ? "0" : platform::text::format("%0.2f", {static_cast<double>(refund)});
    figures.cost = "报销需扣除" + amount + "个特萨罗";
    // The prefix is five UTF-16 units, so the amount starts at 5: price 250 costs 2500, range {5,
    // 4}.
    figures.costAmount = {5, platform::text::length(amount)};
    return figures;
}

std::optional<std::string> firstFailedCheck(const Application& a) {
    if (!a.photosComplete || a.area.empty() || a.industry.empty() || a.name.empty() || a.price.empty()) {
        return "所有内容不可为空";
    }
    const long long price = platform::text::intValue(a.price);
    // Widened to long long so that ten times the price cannot overflow an int. Price 50 with a
    // balance of 400 fails here, since 400 < 500, before the minimum is looked at.
    if (platform::text::intValue(a.usableFruit.value_or("")) < price * 10) return "您的特萨罗余额不足";
    if (price < 100) return "买单金额最少为100";
    if (a.payoutAccount.value_or("").empty()) return "支付宝账号不可为空,请到“我”功能模块中添加";
    return std::nullopt;
}

bool fitsLimit(const std::string& text, platform::ui::Range range, const std::string& replacement, std::size_t limit) {
    const std::size_t length = platform::text::length(text);
    // A range past the end removes nothing, and one running over it is cut, so the subtraction
    // below never wraps.
    const std::size_t removed = range.location > length ? 0 : std::min(range.length, length - range.location);
    return length - removed + platform::text::length(replacement) <= limit;
}

}  // namespace TSRPayApplyRules
