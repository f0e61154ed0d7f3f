#include "WalletTest.h"

#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentOrderSigner.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/TSROpenMemberViewController.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"

#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kTrade = "0123456789ABCDE";

wallet::MerchantSettings merchant() {
    wallet::MerchantSettings m;
    m.partner = "8800000000000001";
    m.sellerId = "pay@test.tessaro.example";
    m.showUrl = "m.pay.example";
    m.siteUrl = "https://site.example/";
    return m;
}

class PurchaseOrdersTest : public WalletUiTest {};

TEST_F(PurchaseOrdersTest, EachKindOfPurchaseWritesItsOrderTextExactly) {
    const std::string head = "partner=\"8800000000000001\"&seller_id=\"pay@test.tessaro.example\"&out_trade_no=\"" +
                             std::string(kTrade) + "\"";
    const std::string tail =
        "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
        "&show_url=\"m.pay.example\"";
    const auto seven = wallet::checkedFruitQuantity("0.7", "7");
    ASSERT_TRUE(seven);
    const std::string notify =
        "https://api.example/api/fruit.php?mod=alipayrecharge&uid=100&tessaroNumber=7&buyer=" + std::string(kTrade) +
        "&moneyAmount=0.7&clientType=1&clientVersion=1.0";
    auto vip = TSROpenMemberViewController::vipOrder("88");
    vip.tradeNO = kTrade;
    const struct {
        const char* name;
        wallet::PurchaseOrder purchase;
        std::string middle;
    } cases[] = {
        {"fruit on the recharge screen", wallet::fruitOrder(*seven, notify, kTrade),
         "&subject=\"特萨罗购买\"&body=\"购买了7个特萨罗\"&total_fee=\"0.7\"&notify_url=\"" + notify + "\""},
        {"fruit for the mall", wallet::fruitOrder(*seven, std::nullopt, kTrade),
         "&subject=\"特萨罗购买\"&body=\"购买了7个特萨罗\"&total_fee=\"0.7\"&notify_url=\"https://site.example/\""},
        {"vip", vip, "&subject=\"VIP购买\"&body=\"VIP购买\"&total_fee=\"88\"&notify_url=\"https://site.example/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto order = wallet::makeOrder(merchant(), c.purchase);
        EXPECT_EQ(order.description(), head + c.middle + tail);
        // Signed with the merchant's key, the order verifies with its public half.
        const auto signature = wallet::PaymentOrderSigner(merchant_.privateKeyBase64).signString(order.description());
        ASSERT_TRUE(signature);
        EXPECT_TRUE(merchant_.verifies(order.description(), *signature));
        EXPECT_FALSE(merchant_.verifies(order.description() + "&", *signature));
    }
}

TEST_F(PurchaseOrdersTest, AnOrderMadeOffTheMainThreadIsRecordedAndHandedOverOnIt) {
    std::vector<std::string> recorded;
    std::vector<wallet::PurchaseStart> started;
    const auto seven = wallet::checkedFruitQuantity("0.7", "7");
    wallet::startPurchaseInBackground(
        wallet::fruitOrder(*seven), [&](const wallet::PaymentOrder& o) { recorded.push_back(o.tradeNO.value_or("")); },
        nullptr, [&](wallet::PurchaseStart how) { started.push_back(how); });
    // Nothing has happened on the calling turn.
    EXPECT_TRUE(recorded.empty());
    driver_.settle();
    ASSERT_EQ(started, std::vector<wallet::PurchaseStart>{wallet::PurchaseStart::HandedOver});
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_TRUE(payment().pendingOrder());
    EXPECT_EQ(payment().pendingOrder()->tradeNo, recorded[0]);
    EXPECT_EQ(payment().pendingOrder()->totalFee, "0.7");

    // An unreadable key: no order reaches the payment app, and the member is told.
    payment().cancelPending();
    driver_.settle();
    platform::settings::set("payment.privateKeyFile", (home() / "no-such-key").string());
    wallet::startPurchaseInBackground(
        wallet::fruitOrder(*seven), [&](const wallet::PaymentOrder& o) { recorded.push_back(o.tradeNO.value_or("")); },
        nullptr, [&](wallet::PurchaseStart how) { started.push_back(how); });
    driver_.settle();
    EXPECT_EQ(started.back(), wallet::PurchaseStart::NotSigned);
    EXPECT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(payment().pendingOrder());
    EXPECT_EQ(alertText(), "提示/订单签名失败，暂时无法支付");
}

TEST_F(PurchaseOrdersTest, ThePendingPurchaseIsClearedOnceItsOrderIsAnswered) {
    const auto seven = wallet::checkedFruitQuantity("0.7", "7");
    std::string trade;
    wallet::startPurchase(wallet::fruitOrder(*seven),
                          [&](const wallet::PaymentOrder& o) {
                              trade = o.tradeNO.value_or("");
                              wallet::recordFruitPurchase(o, *seven, wallet::FruitBooking::ByServer);
                          },
                          nullptr);
    driver_.settle();
    EXPECT_EQ(pending().buyer, trade);
    EXPECT_EQ(pending().buyType, "0");
    EXPECT_EQ(pending().rechargeType, "2");
    EXPECT_EQ(pending().tessaroNumber, "7");
    EXPECT_EQ(pending().moneyAmount, "0.7");
    EXPECT_EQ(pending().orderId, std::nullopt);   // the server books this one
    payment().cancelPending();
    driver_.settle();
    EXPECT_FALSE(pending().buyer);
    EXPECT_FALSE(pending().buyType);
}

// A booking that gets no answer is sent again, the same, after 5, 30 and 120 seconds.
TEST_F(PurchaseOrdersTest, ABookingIsSentAgainUntilTheServerAnswersItAndOnlyThen) {
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    std::vector<std::string> replies;
    int gaveUp = 0;
    wallet::PaymentBooking::start(wallet::PaymentBooking::vip("100", "", "2", "2", kTrade, "188", "9000"),
                                  [&](const json& body) { replies.push_back(body.value("resultCode", "?")); },
                                  [&] { ++gaveUp; });
    ASSERT_TRUE(waitForRequests(1));
    driver_.advance(wallet::PaymentBooking::kRetryDelays[0] - 0.1);
    settleNetwork();
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 1u);
    driver_.advance(0.1);
    ASSERT_TRUE(waitForRequests(2));
    // The third attempt gets through.
    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "1"}}));
    driver_.advance(wallet::PaymentBooking::kRetryDelays[1]);
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(replies, std::vector<std::string>{"1"});
    driver_.advance(600);
    settleNetwork();
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 3u);
    EXPECT_EQ(gaveUp, 0);
    for (const auto& r : server_.requestsTo("/api/fruit.php")) {
        EXPECT_EQ(r.mod(), "buyvip");
        EXPECT_EQ(r.field("buyer"), kTrade);
        EXPECT_EQ(r.field("moneyAmount"), "188");
    }
}

TEST_F(PurchaseOrdersTest, ABookingThatNeverGetsThroughIsGivenUpAfterFourAttempts) {
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(500, ""));
    int gaveUp = 0;
    int answered = 0;
    wallet::PaymentBooking::start(wallet::PaymentBooking::fruit("100", "7", kTrade, "0.7", "9000"),
                                  [&](const json&) { ++answered; }, [&] { ++gaveUp; });
    ASSERT_TRUE(waitForRequests(1));
    for (double delay : wallet::PaymentBooking::kRetryDelays) {
        EXPECT_EQ(gaveUp, 0);
        driver_.advance(delay);
        settleNetwork();
    }
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), std::size_t(wallet::PaymentBooking::kAttempts));
    EXPECT_EQ(gaveUp, 1);
    EXPECT_EQ(answered, 0);
    const auto last = server_.requestsTo("/api/fruit.php").back();
    EXPECT_EQ(last.mod(), "recharge");
    EXPECT_EQ(last.field("rechargeType"), "2");
    EXPECT_EQ(last.field("buyer"), kTrade);
}

}  // namespace
