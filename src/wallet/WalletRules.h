#pragma once

#include <optional>
#include <string>
#include <string_view>

// The checks the wallet's forms make before anything is sent, as pure functions: what counts
// as a number, the exchange popup's amount against the usable fruit, and a withdrawal's
// amount. A check that passes gives the number that is then sent, in decimal, so that the
// value sent is always the value checked. Any thread.
namespace WalletRules {

// The value of a plain decimal number of at most `maxDigits` digits (no sign, blank or other
// character); nullopt otherwise.
std::optional<long long> plainNumber(std::string_view text, int maxDigits = 9);

// The fruit-to-ticket exchange: the field's leading integer must be above 0 and not above the
// usable fruit (whose own leading integer counts; nothing given counts as 0).
struct ExchangeCheck {
    std::optional<long long> amount;   // what to send, when the check passed
    std::string message;               // otherwise the refusal ("请输入数量", "超过可用特萨个数")
};
ExchangeCheck checkExchange(const std::string& fieldText, const std::optional<std::string>& usable);

// A withdrawal: not empty, at least 600 yuan, a multiple of 600.
constexpr long long kWithdrawalUnit = 600;
struct WithdrawalCheck {
    std::optional<long long> amount;
    std::string message;   // "请输入有效的提现金额", "提现金额必须大于等于600RMB", "提现金额必须能被600整除"
};
WithdrawalCheck checkWithdrawal(const std::string& fieldText);

// What the client keeps of a saved payout account: its first two and last two characters
// around "****" (every character masked when it has four or fewer), never the account itself.
std::string maskedAccount(const std::string& account);

}  // namespace WalletRules
