/*
 * Follows a payment order from its text through signing to the payment client and the judging of
 * its result. A fixed order lets the text be compared byte for byte; the same text is then signed
 * with a test merchant's key and checked with the public half, both in process and by the openssl
 * tool. The last test runs a whole purchase, where the callbacks arrive through the event loop and
 * the settings decide how far the purchase gets.
 */
#include "TestMerchant.h"

#include "wallet/PaymentOrder.h"
#include "wallet/PaymentOrderSigner.h"
#include "wallet/PaymentPurchase.h"

#include "tests/core/CoreTest.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"
#include "platform/services/PaymentClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The purchase brings no notify address of its own, so the order takes siteUrl for notify_url. The
// trade number is overwritten with a fixed one, without which the text would differ on each call.
wallet::PaymentOrder fertiliserOrder() {
    wallet::MerchantSettings merchant;
    merchant.partner = "8800000000000001";
    merchant.sellerId = "pay@test.tessaro.example";
    merchant.showUrl = "m.pay.example";
    merchant.siteUrl = "https://site.example/";
    auto order = wallet::makeOrder(merchant, {"超级肥料购买", "超级肥料购买", "15.0", std::nullopt});
    order.tradeNO = "0123456789ABCDE";
    return order;
}

// Binary mode keeps the bytes as they are, which the raw signature needs. The stream closes on
// return, so the file is complete before openssl reads it.
void write(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

class PaymentOrderTest : public CoreTest {};

TEST_F(PaymentOrderTest, TheOrderTextHasItsTwelveKeysInOrderWithVerbatimValues) {
    // Compared whole, because the signature covers each byte: another order of keys or a missing
    // quote would make a different text to verify.
    EXPECT_EQ(fertiliserOrder().description(),
              "partner=\"8800000000000001\"&seller_id=\"pay@test.tessaro.example\"&out_trade_no=\"0123456789ABCDE\""
              "&subject=\"超级肥料购买\"&body=\"超级肥料购买\"&total_fee=\"15.0\"&notify_url=\"https://site.example/\""
              "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
              "&show_url=\"m.pay.example\"");
    // Unset fields are left out, extra parameters follow, and nothing is escaped.
    wallet::PaymentOrder order;
    order.tradeNO = "X";
    order.notifyURL = "https://api.example/api/fruit.php?mod=alipayrecharge&uid=1";
    order.extraParams = {{"k", "v"}};
    EXPECT_EQ(order.description(),
              "out_trade_no=\"X\"&notify_url=\"https://api.example/api/fruit.php?mod=alipayrecharge&uid=1\"&k=\"v\"");
}

TEST_F(PaymentOrderTest, TheSignedOrderVerifiesWithTheMerchantsPublicKey) {
    const auto merchant = TestMerchant::make();
    // A 1024-bit key is about 848 characters of Base64; line breaks in it do not matter.
    EXPECT_NEAR(static_cast<double>(merchant.privateKeyBase64.size()), 848, 8);
    std::string wrapped = merchant.privateKeyBase64;
    wrapped.insert(64, "\r\n");
    const std::string text = fertiliserOrder().description();
    const auto signature = wallet::PaymentOrderSigner(wrapped).signString(text);
    ASSERT_TRUE(signature);
    // The signature is Base64 that has been percent-encoded, so these three characters appear as
    // %2B, %2F and %3D.
    EXPECT_EQ(signature->find_first_of("+/="), std::string::npos);
    // PKCS#1 v1.5 is deterministic: the same key signs the same text alike.
    EXPECT_EQ(wallet::PaymentOrderSigner(merchant.privateKeyBase64).signString(text), signature);
    const std::string signedOrder = wallet::signedOrderString(text, *signature);
    // The signed text must stand unchanged at the front; the signature and its type are added
    // behind it.
    EXPECT_TRUE(platform::text::hasPrefix(signedOrder, text + "&sign=\""));
    EXPECT_TRUE(signedOrder.ends_with("\"&sign_type=\"RSA\""));

    // The openssl tool checks it: SHA-1 of the text, RSA with the public key.
    const auto raw = platform::digest::base64Decode(*platform::text::percentDecode(*signature));
    ASSERT_TRUE(raw);
    // A 1024-bit key gives a signature of 1024 / 8 = 128 bytes.
    EXPECT_EQ(raw->size(), 128u);
    write(home() / "order.txt", text);
    write(home() / "order.sig", *raw);
    write(home() / "merchant.pub", merchant.publicKeyPem);
    // The single quotes keep a path with spaces in one piece for the shell.
    const std::string verify = "openssl dgst -sha1 -verify '" + (home() / "merchant.pub").string() + "' -signature '" +
                               (home() / "order.sig").string() + "' '" + (home() / "order.txt").string() + "'";
    EXPECT_EQ(std::system((verify + " >/dev/null 2>&1").c_str()), 0);
    // One more space must make the old signature fail. A missing openssl would also give a
    // non-zero status, so it is the zero above that shows the tool really ran.
    write(home() / "order.txt", text + " ");
    EXPECT_NE(std::system((verify + " >/dev/null 2>&1").c_str()), 0);
}

TEST_F(PaymentOrderTest, EveryOrderOfAThousandVerifiesWithThePublicKeyAndOnlyItsOwnText) {
    const auto merchant = TestMerchant::make();
    const wallet::PaymentOrderSigner signer(merchant.privateKeyBase64);
    std::vector<std::pair<std::string, std::string>> signedOrders;
    for (int i = 0; i < 1000; ++i) {
        auto order = fertiliserOrder();
        order.tradeNO = wallet::generateTradeNO();
        // Amounts run from "0.0" to "49.0" and then repeat, so across the whole thousand it is the
        // trade number that keeps the texts apart.
        order.amount = std::to_string(i % 50) + ".0";
        const std::string text = order.description();
        auto signature = signer.signString(text);
        ASSERT_TRUE(signature) << i;
        signedOrders.emplace_back(text, *signature);
    }
    // A second loop, because each text is also tried with the next order's signature, which has to
    // exist by then. The remainder wraps the last, 999, round to 0; their amounts are 49.0 and
    // 0.0, so neighbours always differ.
    for (std::size_t i = 0; i < signedOrders.size(); ++i) {
        const auto& [text, signature] = signedOrders[i];
        ASSERT_TRUE(merchant.verifies(text, signature)) << i;
        // Another order's signature does not pass for this text.
        ASSERT_FALSE(merchant.verifies(text, signedOrders[(i + 1) % signedOrders.size()].second)) << i;
    }
    // Another call to make() brings another key pair, which must not accept this signature.
    EXPECT_FALSE(TestMerchant::make().verifies(signedOrders[0].first, signedOrders[0].second));
}

TEST_F(PaymentOrderTest, AKeyThatCannotBeReadSignsNothing) {
    const auto merchant = TestMerchant::make();
    // The last key is a real one cut short. 400 characters are whole groups of four, so it still
    // decodes as Base64, to 300 bytes, and has to be refused as an incomplete key.
    for (const std::string& key : {std::string(), std::string("not a key"), merchant.privateKeyBase64.substr(0, 400)}) {
        // Names the failing case by its length, 0, 9 or 400, without printing the key.
        SCOPED_TRACE(key.size());
        EXPECT_FALSE(wallet::PaymentOrderSigner(key).signString("partner=\"1\""));
    }
}

TEST_F(PaymentOrderTest, TradeNumbersAreFifteenLettersOrDigitsAndNeverRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = wallet::generateTradeNO();
        ASSERT_EQ(n.size(), 15u);
        for (char c : n) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << n;
        // insert reports false in second when the number is already in the set.
        ASSERT_TRUE(seen.insert(n).second) << n;
    }
}

// Both parts are needed: the status "9000" and success="true" with its quotes inside the result
// text. A missing field counts as unpaid and is not an error.
TEST_F(PaymentOrderTest, OnlyANineThousandStatusWithAConfirmedResultIsPaid) {
    const struct {
        json result;
        bool paid;
    } cases[] = {
        {{{"resultStatus", "9000"}, {"result", "partner=\"1\"&success=\"true\""}}, true},
        {{{"resultStatus", "9000"}, {"result", "partner=\"1\"&success=\"false\""}}, false},
        {{{"resultStatus", "9000"}, {"result", "success=true"}}, false},
        {{{"resultStatus", "6001"}, {"result", "success=\"true\""}}, false},
        {{{"resultStatus", "9000"}}, false},
        {json::object(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(wallet::isPaid(c.result), c.paid) << c.result.dump();
}

TEST_F(PaymentOrderTest, APurchaseIsRecordedAndHandedOverOnlyOnceSigned) {
    const auto merchant = TestMerchant::make();
    merchant.configure(home() / "merchant");
    auto& payment = platform::services::PaymentClient::shared();
    // With no application to open, the order stays pending in the shared client, where the test
    // can confirm it.
    payment.setOpenApplicationUrl(nullptr);
    std::vector<std::string> recorded;
    std::vector<std::string> completed;
    // The callbacks run later, from the loop, and hold references to the two vectors, so those
    // have to outlive each run of the loop.
    auto start = [&] {
        return wallet::startPurchase(
            {"超级肥料购买", "超级肥料购买", "5.0", std::nullopt},
            [&](const wallet::PaymentOrder& o) { recorded.push_back(o.tradeNO.value_or("")); },
            [&](const wallet::PaymentOrder& o, const json& r) {
                completed.push_back(o.tradeNO.value_or("") + (wallet::isPaid(r) ? " paid" : " unpaid"));
            });
    };
    EXPECT_EQ(start(), wallet::PurchaseStart::HandedOver);
    loop_.runUntilIdle();
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_TRUE(payment.pendingOrder());
    EXPECT_EQ(payment.pendingOrder()->tradeNo, recorded[0]);
    payment.confirmPending();
    // The confirmation also comes back through the loop, so completed is filled only after this
    // second run.
    loop_.runUntilIdle();
    EXPECT_EQ(completed, (std::vector<std::string>{recorded[0] + " paid"}));

    // The merchant is still complete here, so the purchase gets as far as signing and fails there.
    platform::settings::set("payment.privateKeyFile", (home() / "missing").string());
    EXPECT_EQ(start(), wallet::PurchaseStart::NotSigned);
    // The key file is still missing, yet the answer changes: the merchant's settings are checked
    // before signing is tried.
    platform::settings::set("payment.sellerId", "");
    EXPECT_EQ(start(), wallet::PurchaseStart::MissingMerchant);
    loop_.runUntilIdle();
    // Still the one from the first purchase, since neither failed start may record an order.
    EXPECT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(payment.pendingOrder());
}

}  // namespace
