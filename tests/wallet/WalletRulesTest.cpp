/*
 * Pins down what the wallet accepts from typed text before money moves, and the exact text it
 * sends on. Tables pair an input with either the value sent or the refusal shown, and the loops
 * compare both. Exchanges and withdrawals read a leading integer, while a fruit purchase demands
 * plain digits with a matching price. The last test feeds a checked purchase into the payment
 * notification address.
 */
#include "wallet/FruitPurchase.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/WalletRules.h"

#include "tests/core/CoreTest.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The limit is inclusive: 30 of 30 passes and 31 is refused.
TEST(WalletRules, TheExchangeSendsTheCheckedNumberWithinTheUsableFruit) {
    const struct {
        const char* typed;
        std::optional<std::string> usable;
        std::optional<long long> sent;
        const char* refusal;
    } cases[] = {
        {"30", "30", 30, ""},
        {"31", "30", std::nullopt, "超过可用特萨个数"},
        {"1", std::nullopt, std::nullopt, "超过可用特萨个数"},   // nothing given counts as 0
        {"1", "", std::nullopt, "超过可用特萨个数"},
        {"", "30", std::nullopt, "请输入数量"},
        {"0", "30", std::nullopt, "请输入数量"},
        {"-3", "30", std::nullopt, "请输入数量"},
        {"abc", "30", std::nullopt, "请输入数量"},
        {"007", "30", 7, ""},            // the leading zeros are not sent
        {" 12x", "30", 12, ""},           // the leading integer is what is checked, and sent
        {"12", "12.9", 12, ""},           // the usable count's own leading integer
    };
    for (const auto& c : cases) {
        // The brackets make blanks visible in a failure, as in " 12x", and "nil" keeps a missing
        // count apart from an empty one.
        SCOPED_TRACE(std::string("[") + c.typed + "] of [" + c.usable.value_or("nil") + "]");
        const auto check = WalletRules::checkExchange(c.typed, c.usable);
        // Both sides are optionals, so a refusal must carry no amount at all; an amount of 0 would
        // fail.
        EXPECT_EQ(check.amount, c.sent);
        EXPECT_EQ(check.message, c.refusal);
    }
}

// The minimum is tested before divisibility: 599 gets the minimum message although it is no
// multiple either, while 1000 passes the minimum and fails on the remainder 400. Text without
// digits counts as too small; only an empty field has its own message.
TEST(WalletRules, AWithdrawalIsAtLeastSixHundredAndAMultipleOfIt) {
    const struct {
        const char* typed;
        std::optional<long long> sent;
        const char* refusal;
    } cases[] = {
        {"599", std::nullopt, "提现金额必须大于等于600RMB"},
        {"600", 600, ""},
        {"1000", std::nullopt, "提现金额必须能被600整除"},
        {"1200", 1200, ""},
        {"", std::nullopt, "请输入有效的提现金额"},
        {"abc", std::nullopt, "提现金额必须大于等于600RMB"},
        {"-600", std::nullopt, "提现金额必须大于等于600RMB"},
        {"1200元", 1200, ""},
        {" 1200", 1200, ""},
        {"0600", 600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto check = WalletRules::checkWithdrawal(c.typed);
        EXPECT_EQ(check.amount, c.sent);
        EXPECT_EQ(check.message, c.refusal);
    }
}

// One fruit costs 0.1, and the amount must match the count as text with one decimal: 7 needs
// "0.7", so "0.70" is refused though equal in value. Counts run from 1 to 999999.
TEST(WalletRules, AFruitPurchaseTakesOnlyAPlainCountAtItsPrice) {
    const struct {
        const char* amount;
        const char* count;
        std::optional<std::string> countSent;   // nullopt: refused
    } cases[] = {
        {"0.1", "1", "1"},
        {"0.7", "7", "7"},
        {"1.0", "10", "10"},
        {"99999.9", "999999", "999999"},
        {"0.7", "07", "7"},
        {"0.0", "0", std::nullopt},
        {"0.7", "7\"&notify_url=\"x", std::nullopt},   // would end the quoted value early
        {"0.7", "7&uid=1", std::nullopt},
        {"0.7", " 7", std::nullopt},
        {"0.7", "+7", std::nullopt},
        {"100000.0", "1000000", std::nullopt},
        {"", "", std::nullopt},
        {"0.8", "7", std::nullopt},                    // not what seven fruit cost
        {"0.70", "7", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " for " + c.amount);
        const auto q = wallet::checkedFruitQuantity(c.amount, c.count);
        // ASSERT ends the test on a mismatch; going on could dereference an empty countSent below.
        ASSERT_EQ(q.has_value(), c.countSent.has_value());
        if (q) {
            EXPECT_EQ(q->countText, *c.countSent);
            EXPECT_EQ(q->amountText, c.amount);
        }
    }
}

// Two characters stay at each end around four stars, whatever the length, so the mask does not
// give the length away.
TEST(WalletRules, APayoutAccountIsKeptOnlyMasked) {
    EXPECT_EQ(WalletRules::maskedAccount("zhangsan@163.com"), "zh****om");
    EXPECT_EQ(WalletRules::maskedAccount("13800138000"), "13****00");
    // Counted in characters, not bytes: each of these takes three bytes in UTF-8, and a cut after
    // two bytes would break the text.
    EXPECT_EQ(WalletRules::maskedAccount("张三丰收账户"), "张三****账户");
    // With four characters, two at each end would show the whole account, so everything is masked.
    EXPECT_EQ(WalletRules::maskedAccount("abcd"), "****");
    EXPECT_EQ(WalletRules::maskedAccount(""), "");
}

// Pay type "3" divides the price by ten, 880 becoming 88; type "1" passes it through unchanged.
TEST(WalletRules, AGiftPaidInGoldCoinsSendsATenthOfTheFruitPrice) {
    EXPECT_EQ(TSRExchangeConfirmViewController::amountFor("3", "880"), "88");
    EXPECT_EQ(TSRExchangeConfirmViewController::amountFor("3", "58800"), "5880");
    EXPECT_EQ(TSRExchangeConfirmViewController::amountFor("1", "880"), "880");
}

// The address depends on the api.baseUrl setting, unlike the checks above, which get everything as
// arguments.
class RechargeNotifyUrlTest : public CoreTest {};

TEST_F(RechargeNotifyUrlTest, TheNotificationAddressNamesThePurchaseAndRefusesAnUnplainUser) {
    platform::settings::set("api.baseUrl", "https://api.example/api/");
    const auto q = wallet::checkedFruitQuantity("0.7", "7");
    ASSERT_TRUE(q);
    // Read at run time, so a new client version does not break the expected address.
    const std::string version = TSRSystemInfoTool::getClientVersion();
    EXPECT_EQ(wallet::rechargeNotifyUrl("100200", *q, "0123456789ABCDE"),
              "https://api.example/api/fruit.php?mod=alipayrecharge&uid=100200&tessaroNumber=7&buyer=0123456789ABCDE"
              "&moneyAmount=0.7&clientType=1&clientVersion=" + version);
    // The user goes into the query as it stands: "100&x=1" would add a parameter of its own.
    for (const char* user : {"", "100&x=1", "10 0", "abc"}) EXPECT_FALSE(wallet::rechargeNotifyUrl(user, *q, "T")) << user;
    // The setting is read at each call, so changing it affects the next address built.
    platform::settings::set("api.baseUrl", "");
    EXPECT_FALSE(wallet::rechargeNotifyUrl("100200", *q, "T"));
}

}  // namespace
