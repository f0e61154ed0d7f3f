/*
 * Judges the text of the wallet's forms and returns either the number to send or the refusal to
 * show, and masks account names for keeping.
 */
#include "wallet/WalletRules.h"

#include "platform/foundation/Text.h"

#include <vector>

namespace WalletRules {

std::optional<long long> plainNumber(std::string_view text, int maxDigits) {
    // Eighteen digits always fit a long long, so with this cap the sum below cannot overflow.
    if (text.empty() || static_cast<int>(text.size()) > maxDigits || maxDigits > 18) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

ExchangeCheck checkExchange(const std::string& fieldText, const std::optional<std::string>& usable) {
    const long long amount = platform::text::integerValue(fieldText);
    if (fieldText.empty() || amount <= 0) return {std::nullopt, "请输入数量"};
    if (amount > platform::text::integerValue(usable.value_or(""))) return {std::nullopt, "超过可用特萨个数"};
    return {amount, {}};
}

WithdrawalCheck checkWithdrawal(const std::string& fieldText) {
    if (fieldText.empty()) return {std::nullopt, "请输入有效的提现金额"};
    const long long amount = platform::text::integerValue(fieldText);
    // The minimum is tested first: 500 is called too small, while 700 passes here and fails below
    // with a remainder of 100.
    if (amount < kWithdrawalUnit) return {std::nullopt, "提现金额必须大于等于600RMB"};
    if (amount % kWithdrawalUnit != 0) return {std::nullopt, "提现金额必须能被600整除"};
    return {amount, {}};
}

std::string maskedAccount(const std::string& account) {
    // Whole UTF-8 characters: a byte that does not continue a character starts one.
    std::vector<std::string> chars;
    for (char c : account) {
        // The empty test covers text that starts with a continuation byte, where back() would have
        // no element to add to.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || chars.empty()) chars.emplace_back();
        chars.back() += c;
    }
    if (chars.size() <= 4) return std::string(chars.size(), '*');
    // "abcdefgh" becomes "ab****gh"; the fixed four stars do not show the length.
    return chars[0] + chars[1] + "****" + chars[chars.size() - 2] + chars.back();
}

}  // namespace WalletRules
