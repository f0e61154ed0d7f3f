#include "WalletTest.h"

#include "core/MemberScope.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentOrderSigner.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/TSROpenMemberViewController.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/testing/ResourceLimit.h"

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

class PurchaseOrdersTest : public WalletUiTest {
protected:
    static wallet::PaymentBooking& bookings() { return wallet::PaymentBooking::shared(); }
    // The bookings the data folder keeps ("(none)" when it keeps no file).
    static json keptBookings() {
        const auto text = platform::files::read(bookings().file());
        if (!text) return "(none)";
        const auto document = platform::json::parse(*text);
        return document ? document->value("bookings", json("(no list)")) : json("(not JSON)");
    }
};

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

// A booking that gets no answer is sent again, the same, 5 and then 30 seconds after it failed.
TEST_F(PurchaseOrdersTest, ABookingIsSentAgainUntilTheServerAnswersItAndOnlyThen) {
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    std::vector<std::string> replies;
    bookings().book(wallet::PaymentBooking::vip("100", "", "2", "2", kTrade, "188", "9000"),
                    [&](const json& body) { replies.push_back(body.value("resultCode", "?")); });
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
    for (const auto& r : server_.requestsTo("/api/fruit.php")) {
        EXPECT_EQ(r.mod(), "buyvip");
        EXPECT_EQ(r.field("buyer"), kTrade);
        EXPECT_EQ(r.field("moneyAmount"), "188");
    }
    // A refusal is an answer too: nothing is owed any more.
    EXPECT_TRUE(bookings().owed().empty());
    EXPECT_EQ(keptBookings(), json::array());
}

// However long the server is away, the booking is sent again every minute, and the person hears
// once, at the first attempt without an answer, that the payment went through and the purchase
// counts once the server has it.
TEST_F(PurchaseOrdersTest, ABookingIsNeverGivenUpAndThePersonHearsOnceThatItWillCount) {
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(500, ""));
    int answered = 0;
    bookings().book(wallet::PaymentBooking::fruit("100", "7", kTrade, "0.7", "9000"), [&](const json&) { ++answered; });
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(alertText(), std::string("提示/") + platform::services::PaymentClient::kOwedWords);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    std::size_t expected = 1;
    for (double delay : wallet::PaymentBooking::kRetryDelays) {
        driver_.advance(delay);
        ASSERT_TRUE(waitForRequests(++expected));
    }
    for (int minute = 0; minute < 10; ++minute) {
        driver_.advance(wallet::PaymentBooking::kRetryDelays.back());
        ASSERT_TRUE(waitForRequests(++expected));
        EXPECT_EQ(alertText(), "");
    }
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), expected);
    EXPECT_EQ(answered, 0);
    const auto last = server_.requestsTo("/api/fruit.php").back();
    EXPECT_EQ(last.mod(), "recharge");
    EXPECT_EQ(last.field("rechargeType"), "2");
    EXPECT_EQ(last.field("buyer"), kTrade);
    ASSERT_EQ(keptBookings().size(), 1u);
    EXPECT_EQ(keptBookings()[0].value("told", false), true);

    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    driver_.advance(wallet::PaymentBooking::kRetryDelays.back());
    ASSERT_TRUE(waitFor([&] { return answered == 1; }));
    settleNetwork();
    EXPECT_EQ(keptBookings(), json::array());
}

// Each kind of purchase the client books is kept whole before it is sent; a client started again
// while the server is still away sends it again, the same, without telling the person twice, and
// once the server answers the booking is gone from the data folder and its answer shows.
TEST_F(PurchaseOrdersTest, EachKindOfBookingOutlivesARestartUntilTheServerAnswers) {
    using wallet::PaymentBooking;
    const struct {
        const char* name;
        wallet::Booking booking;
        const char* mod;
        const char* field;   // a field of its own the booking carries
        const char* value;
    } cases[] = {
        {"vip", PaymentBooking::vip("100", "", "3", "2", "TRADEVIP0000001", "338", "9000"), "buyvip", "vipType", "3"},
        {"fruit", PaymentBooking::fruit("100", "500", "TRADEFRUIT00001", "50.0", "9000"), "recharge", "tessaroNumber",
         "500"},
        {"super fertiliser", PaymentBooking::superManure("100", "3", "1", "TRADEMANURE0001", "15.0", "9000"),
         "buymanure", "manureNumber", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
        bookings().book(c.booking);
        ASSERT_TRUE(waitForRequests(1));
        EXPECT_EQ(alertText(), std::string("提示/") + platform::services::PaymentClient::kOwedWords);
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        ASSERT_EQ(keptBookings().size(), 1u);
        EXPECT_EQ(keptBookings()[0].value("mod", ""), c.mod);
        EXPECT_EQ(keptBookings()[0].value("buyer", ""), c.booking.tradeNo);
        EXPECT_EQ(keptBookings()[0].value(c.field, ""), c.value);

        // Started again, the server still away: sent again, and nothing more is said.
        PaymentBooking::resetShared();
        bookings().resumeOwed();
        ASSERT_TRUE(waitForRequests(2));
        EXPECT_EQ(alertText(), "");
        // Back: the next attempt books it.
        server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
        driver_.advance(PaymentBooking::kRetryDelays[0]);
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        settleNetwork();
        EXPECT_EQ(alertText(), "提示/支付成功");
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        std::vector<platform::testing::FixtureRequest> sent;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) {
            if (r.mod() == c.mod) sent.push_back(r);
        }
        ASSERT_EQ(sent.size(), 3u);
        for (const auto& r : sent) EXPECT_EQ(r.fields, sent[0].fields);
        EXPECT_EQ(sent[0].field("buyer"), c.booking.tradeNo);
        EXPECT_EQ(sent[0].field(c.field), c.value);
        EXPECT_EQ(keptBookings(), json::array());
        EXPECT_TRUE(bookings().owed().empty());
        driver_.advance(600);
        settleNetwork();
        std::size_t after = 0;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) after += r.mod() == c.mod;
        EXPECT_EQ(after, 3u);
    }
}

// A booking that cannot be kept (the disk is full) is sent all the same while the run lasts, and
// the person hears that it goes no further than this run; the booking kept before it stays in
// the file, and once there is room again the file keeps both, and each is booked once.
TEST_F(PurchaseOrdersTest, ABookingTheDataFolderCannotKeepIsStillSentAndThePersonIsTold) {
    using wallet::PaymentBooking;
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    bookings().book(PaymentBooking::fruit("100", "7", "KEPTBEFORE00001", "0.7", "9000"));
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    const std::string before = platform::files::read(bookings().file()).value_or("");
    ASSERT_EQ(keptBookings().size(), 1u);
    {
        platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        bookings().book(PaymentBooking::vip("100", "", "2", "2", "NOTKEPT00000001", "188", "9000"));
        ASSERT_TRUE(waitForRequests(2));
        // The full disk is said once for the whole client; the booking's words follow.
        const auto shown = driver_.closeAlerts("/");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), std::string("提示/") + platform::services::PaymentClient::kOwedNotKeptWords +
                                    "NOTKEPT00000001");
        // Still sent on its timer while the disk is full.
        driver_.advance(PaymentBooking::kRetryDelays[0]);
        ASSERT_TRUE(waitForRequests(4));
        EXPECT_EQ(platform::files::read(bookings().file()).value_or(""), before);
    }
    EXPECT_EQ(bookings().owed().size(), 2u);
    // Room again: the next attempt keeps both, and says nothing more.
    driver_.advance(PaymentBooking::kRetryDelays[1]);
    ASSERT_TRUE(waitForRequests(6));
    ASSERT_EQ(keptBookings().size(), 2u);
    EXPECT_EQ(keptBookings()[1].value("buyer", ""), "NOTKEPT00000001");
    EXPECT_EQ(alertText(), "");

    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    driver_.advance(PaymentBooking::kRetryDelays[2]);
    ASSERT_TRUE(waitFor([&] { return bookings().owed().empty(); }));
    settleNetwork();
    EXPECT_EQ(keptBookings(), json::array());
}

// The file is the person's: one that cannot be read is left as it is and never written over (a
// new booking is sent all the same, and the person hears it is not kept), and once it reads, what
// it held and what the run owes are kept together and sent; a damaged one is set aside and what
// could be read of it is booked.
TEST_F(PurchaseOrdersTest, TheBookingsFileFollowsThePersonsFileRules) {
    using wallet::PaymentBooking;
    const std::string earlier =
        json{{"bookings", {PaymentBooking::fruit("100", "7", "EARLIER00000001", "0.7", "9000").toJson()}}}.dump();
    ASSERT_TRUE(platform::files::createDirectories(bookings().file().parent_path()));
    ASSERT_TRUE(platform::files::writeAtomically(bookings().file(), earlier));
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    {
        platform::testing::UnreadableFile unreadable(bookings().file());
        ASSERT_TRUE(unreadable.ok());
        PaymentBooking::resetShared();
        bookings().resumeOwed();
        bookings().book(PaymentBooking::vip("100", "", "2", "2", "THISRUN00000001", "188", "9000"));
        ASSERT_TRUE(waitForRequests(1));
        // The unread file is said first, as every file of the person's is.
        const auto shown = driver_.closeAlerts("/");
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].rfind("无法读取文件/无法读取 Library/wallet/bookings.json", 0), 0u) << shown[0];
        EXPECT_EQ(shown[1], std::string("提示/") + platform::services::PaymentClient::kOwedNotKeptWords +
                                "THISRUN00000001");
        driver_.advance(PaymentBooking::kRetryDelays[0]);
        ASSERT_TRUE(waitForRequests(2));
    }
    EXPECT_EQ(*platform::files::read(bookings().file()), earlier);
    EXPECT_FALSE(lastRequest("fruit", "recharge"));
    // Readable again: the next attempt reads it, keeps both and sends the one it held.
    driver_.advance(PaymentBooking::kRetryDelays[1]);
    ASSERT_TRUE(waitFor([&] { return lastRequest("fruit", "recharge").has_value(); }));
    settleNetwork();
    ASSERT_EQ(keptBookings().size(), 2u);
    EXPECT_EQ(keptBookings()[0].value("buyer", ""), "EARLIER00000001");
    EXPECT_EQ(keptBookings()[1].value("buyer", ""), "THISRUN00000001");

    // Damaged: set aside, numbered; the booking that could be read is booked.
    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    ASSERT_TRUE(platform::files::writeAtomically(
        bookings().file(), "{\"bookings\":[12," +
                               PaymentBooking::superManure("100", "3", "1", "READABLE0000001", "15.0", "9000").toJson().dump() +
                               "]}"));
    PaymentBooking::resetShared();
    platform::LogCapture log;
    bookings().resumeOwed();
    ASSERT_TRUE(waitFor([&] { return lastRequest("fruit", "buymanure").has_value() && bookings().owed().empty(); }));
    settleNetwork();
    EXPECT_TRUE(platform::files::exists(bookings().file().parent_path() / "bookings.json.damaged-1"));
    EXPECT_TRUE(log.contains("bookings.0 is not a booking")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(lastRequest("fruit", "buymanure")->field("buyer"), "READABLE0000001");
    EXPECT_EQ(keptBookings(), json::array());
}

// Stopped (the client closing), a booking waiting for its next attempt sends nothing more; it
// stays in the file for the next start.
TEST_F(PurchaseOrdersTest, AStoppedBookingSendsNothingMoreAndStaysOwed) {
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    bookings().book(wallet::PaymentBooking::fruit("100", "7", kTrade, "0.7", "9000"));
    ASSERT_TRUE(waitForRequests(1));
    bookings().stop();
    bookings().stop();
    driver_.advance(600);
    settleNetwork();
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 1u);
    ASSERT_EQ(keptBookings().size(), 1u);
    wallet::PaymentBooking::resetShared();
    bookings().resumeOwed();
    ASSERT_TRUE(waitForRequests(2));
}

}  // namespace

namespace {

// The answers the data folder keeps for a buyer who was not logged in, by trade number.
std::vector<std::string> keptAnswers() {
    const auto text = platform::files::read(wallet::PaymentBooking::shared().file());
    if (!text) return {"(none)"};
    const auto document = platform::json::parse(*text);
    std::vector<std::string> out;
    if (!document || !document->contains("answered")) return {"(no list)"};
    for (const auto& a : (*document)["answered"]) out.push_back(a.value("buyer", "?"));
    return out;
}

// An answer is its buyer's alone: one that comes while another member, or nobody, is logged in
// shows nothing and asks nothing in anyone's name; it is kept in the data folder (a start keeps
// it) and told once, at the buyer's next login, where the figures follow in the buyer's name.
TEST_F(PurchaseOrdersTest, AnAnswerIsToldToItsBuyerAloneAtTheirNextLogin) {
    using wallet::PaymentBooking;
    const std::string refused = "提示/支付成功，但特萨罗没有到账。请凭交易号联系客服：REFUSEDFRUIT001";
    const struct {
        const char* name;
        wallet::Booking booking;
        const char* answer;                  // its "resultCode"
        std::optional<std::string> away;     // who is logged in when it comes (nullopt: nobody)
        std::string told;
        const char* followUp;                // the "mod" asked in the buyer's name at the login
    } cases[] = {
        {"vip, nobody logged in", PaymentBooking::vip("100", "", "2", "2", "AWAYVIP00000001", "188", "9000"), "0",
         std::nullopt, "提示/支付成功", "getinfo"},
        {"fruit, another member", PaymentBooking::fruit("100", "500", "AWAYFRUIT000001", "50.0", "9000"), "0", "101",
         "提示/支付成功", "fruitplate"},
        {"super fertiliser, another member",
         PaymentBooking::superManure("100", "3", "1", "AWAYMANURE00001", "15.0", "9000"), "0", "101", "提示/支付成功",
         nullptr},
        {"refused fruit, nobody logged in", PaymentBooking::fruit("100", "7", "REFUSEDFRUIT001", "0.7", "9000"), "3",
         std::nullopt, refused, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemberScope::loggedIn("100");
        server_.clearRequests();
        server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
        bookings().book(c.booking);
        ASSERT_TRUE(waitForRequests(1));
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{std::string("提示/") +
                                                                     platform::services::PaymentClient::kOwedWords});
        if (c.away) MemberScope::loggedIn(*c.away);
        else MemberScope::loggedOut();

        server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", c.answer}, {"userUsableFruitNumber", "1780"}}));
        server_.setReply("/api/member.php", envelopeReply({{"resultCode", "0"}, {"userId", "100"}, {"userVIPState", "2"}}));
        driver_.advance(PaymentBooking::kRetryDelays[0]);
        ASSERT_TRUE(waitFor([&] { return bookings().owed().empty(); }));
        settleNetwork();
        driver_.settle();
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(keptBookings(), json::array());
        EXPECT_EQ(keptAnswers(), std::vector<std::string>{c.booking.tradeNo});
        // Started again: still kept, still untold; another member's login tells nothing.
        PaymentBooking::resetShared();
        bookings().resumeOwed();
        MemberScope::loggedIn("101");
        driver_.settle();
        settleNetwork();
        EXPECT_EQ(alertText(), "");
        EXPECT_FALSE(lastRequest("fruit", "fruitplate"));
        EXPECT_FALSE(lastRequest("member", "getinfo"));
        ASSERT_EQ(bookings().untold().size(), 1u);

        // The buyer logs in: told once, and what the purchase changed is asked in their name.
        MemberScope::loggedOut();
        MemberScope::loggedIn("100");
        driver_.settle();
        settleNetwork();
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{c.told});
        if (c.followUp) {
            const auto asked = c.followUp == std::string("getinfo") ? lastRequest("member", "getinfo")
                                                                   : lastRequest("fruit", c.followUp);
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->field("userId"), "100");
        }
        EXPECT_EQ(keptAnswers(), std::vector<std::string>{});
        EXPECT_TRUE(bookings().untold().empty());
        MemberScope::loggedOut();
        MemberScope::loggedIn("100");
        driver_.settle();
        EXPECT_EQ(alertText(), "");
        // The booking went out once more, in the buyer's name, and nothing in the other's.
        for (const auto& r : server_.requestsTo("/api/fruit.php")) EXPECT_EQ(r.field("userId"), "100");
        for (const auto& r : server_.requestsTo("/api/member.php")) EXPECT_EQ(r.field("userId"), "100");
    }
}

// What a booked purchase changed is asked for only while its member stays logged in: an ask that
// gets no answer is not sent again once they log out, and an answer that comes after that tells
// nobody.
TEST_F(PurchaseOrdersTest, AnAskForAMembersFiguresEndsWithTheirSession) {
    MemberScope::loggedIn("100");
    std::vector<std::string> heard;
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
    bookings().askUntilAnswered("100", wallet::PaymentBooking::usableFruit("100"),
                                [&](const json& body) { heard.push_back(body.value("userUsableFruitNumber", "?")); });
    ASSERT_TRUE(waitForRequests(1));
    driver_.advance(wallet::PaymentBooking::kRetryDelays[0]);
    ASSERT_TRUE(waitForRequests(2));
    // Held on its way while the member logs out: its answer reaches nobody.
    server_.setReply("/api/fruit.php", platform::testing::FixtureReply::heldUntilReleased(
                                           envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1780"}})));
    driver_.advance(wallet::PaymentBooking::kRetryDelays[1]);
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    MemberScope::loggedOut();
    MemberScope::loggedIn("101");
    server_.releaseHeld();
    settleNetwork();
    driver_.advance(600);
    settleNetwork();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 3u);
    // Nobody's name is asked in while nobody is logged in.
    MemberScope::loggedOut();
    bookings().askUntilAnswered("100", wallet::PaymentBooking::usableFruit("100"), [&](const json&) { heard.push_back("?"); });
    settleNetwork();
    EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 3u);
}

// An answer owed to a buyer who is not logged in that cannot be kept (the disk is full) loses
// nothing: the file keeps what it held (the booking, still owed), the person hears of the full disk
// and of nothing else, and the buyer is told at their login, in this run from memory, after a
// start from the booking sent again.
TEST_F(PurchaseOrdersTest, AnAnswerOwedToAnAbsentBuyerThatCannotBeKeptIsNotLost) {
    using wallet::PaymentBooking;
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "a start before the login" : "the login in this run");
        PaymentBooking::resetShared();
        (void)platform::files::remove(bookings().file());
        MemberScope::loggedIn("100");
        server_.clearRequests();
        server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503, ""));
        bookings().book(PaymentBooking::fruit("100", "500", "FULLDISK0000001", "50.0", "9000"));
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        const std::string before = platform::files::read(bookings().file()).value_or("(none)");
        ASSERT_EQ(keptBookings().size(), 1u);
        MemberScope::loggedOut();
        server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1780"}}));
        {
            platform::testing::ResourceLimit full(RLIMIT_FSIZE, 0);
            ASSERT_TRUE(full.ok());
            driver_.advance(PaymentBooking::kRetryDelays[0]);
            ASSERT_TRUE(waitFor([&] { return bookings().owed().empty(); }));
            settleNetwork();
            driver_.settle();
            EXPECT_EQ(platform::files::read(bookings().file()).value_or(""), before);
            const auto shown = driver_.closeAlerts("/");
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(std::string(platform::disk::kFullTitle) + "/", 0), 0u) << shown[0];
            EXPECT_EQ(bookings().untold().size(), 1u);
        }
        if (restart) {
            PaymentBooking::resetShared();
            bookings().resumeOwed();
            ASSERT_TRUE(waitFor([&] { return bookings().owed().empty() && bookings().untold().size() == 1; }));
            settleNetwork();
            EXPECT_EQ(keptAnswers(), std::vector<std::string>{"FULLDISK0000001"});
        }
        MemberScope::loggedIn("100");
        driver_.settle();
        settleNetwork();
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{"提示/支付成功"});
        EXPECT_TRUE(bookings().untold().empty());
        // Room again: the file holds nothing owed once the next write is through.
        driver_.advance(PaymentBooking::kRetryDelays.back());
        settleNetwork();
        EXPECT_EQ(keptBookings(), json::array());
        EXPECT_EQ(keptAnswers(), std::vector<std::string>{});
    }
}

}  // namespace
