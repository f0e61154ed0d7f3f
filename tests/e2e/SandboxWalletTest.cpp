/*
 * Runs wallet operations against a sandbox server through the client's own request classes and
 * checks the reply codes, the balances and the records that follow. The fixture starts a server,
 * points the client at it and logs the demo member in. Its helpers then send one request, wait
 * until a probe has heard the reply and return the body. State lives in the server between calls,
 * so the tests read a balance first, act, and compare the difference, and many rows of their
 * tables depend on the rows before them. The recharge tests also use the shared payment and
 * booking objects and move the test's clock to bring retries on.
 */
#include "tests/core/CoreTest.h"

#include "tools/sandbox/SandboxServer.h"

#include "core/TSRMeHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "friends/TSRSaroletHttpRequest.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentOrder.h"
#include "wallet/PaymentPurchase.h"

#include "platform/foundation/Dates.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PaymentClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Hears every wallet operation's reply: the last body, or "failed".
class WalletProbe : public TSRMeHttpRequestDelegate,
                    public TSRSaroletHttpRequestDelegate,
                    public TSRUserProfileHttpRequestDelegate {
public:
    // One overload for each delegate interface, told apart by that interface's own Method type.
    // Answering true throughout claims every reply, so a reply used by a new test also needs its
    // override here.
    bool respondsTo(TSRMeHttpRequestDelegate::Method) const override { return true; }
    bool respondsTo(TSRSaroletHttpRequestDelegate::Method) const override { return true; }
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method) const override { return true; }
    void loadUserProfileWithResultBody(const json& b) override { hear(b); }
    void loadUserProfileFailed() override { fail(); }
    void buyVIPServiceWithResultBody(const json& b) override { hear(b); }
    void buyVIPServiceFailed() override { fail(); }
    void rechargeWithResultBody(const json& b) override { hear(b); }
    void rechargeFailed() override { fail(); }
    void loadExchangelistWithResultBody(const json& b) override { hear(b); }
    void loadExchangelistFailed() override { fail(); }
    void loadDepositlistWithResultBody(const json& b) override { hear(b); }
    void loadDepositlistFailed() override { fail(); }
    void loadCommissionMainViewWithResultBody(const json& b) override { hear(b); }
    void loadCommissionMainViewFailed() override { fail(); }
    void exchangeMineTicketWithResultBody(const json& b) override { hear(b); }
    void exchangeMineTicketFailed() override { fail(); }
    void withDrawDepositeWithResultBody(const json& b) override { hear(b); }
    void withDrawDepositeFailed() override { fail(); }
    void userSearchWithResultBody(const json& b) override { hear(b); }
    void userSearchWithFailed() override { fail(); }

    // Never reset, so a probe serves a single request; the helpers make a new one for each call.
    bool done = false;
    // Null until a reply comes, then the reply's JSON, or the plain string "failed". Reading a
    // field with value() from anything but an object throws, so a failed request ends the test
    // there instead of passing for an odd code.
    json body;

private:
    void hear(const json& b) {
        // Set before the flag, because the helpers read the body as soon as done is true.
        body = b;
        done = true;
    }
    void fail() {
        body = "failed";
        done = true;
    }
};

// The sandbox's wallets as the client reaches them: what each wallet operation answers and
// keeps, from one reply to the next.
class SandboxWalletTest : public CoreTest {
protected:
    // me_ can be used here because its initializer runs before the constructor's body. A start
    // that fails is reported with EXPECT, as gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    SandboxWalletTest() {
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, true, false});
        EXPECT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
        TSRSystemInfoTool::setCurrentLoginUserId(me_);
    }
    ~SandboxWalletTest() override { sandbox_.reset(); }

    // Sends whichever operation op picks and waits for its reply, which makes an asynchronous
    // request read like a plain call. The probe and the request are held here until the wait ends.
    // If no reply comes, the failure is recorded and the body returned is null.
    json call(const std::function<void(TSRMeHttpRequest&)>& op) {
        auto probe = std::make_shared<WalletProbe>();
        auto request = std::make_shared<TSRMeHttpRequest>();
        request->setDelegate(probe);
        op(*request);
        EXPECT_TRUE(waitFor([&] { return probe->done; }));
        // Detached before the probe goes out of scope, so that nothing arriving later is reported
        // to it.
        request->setDelegate(nullptr);
        return probe->body;
    }
    // The "?" stands for a reply object without a resultCode; a failed request throws here
    // instead, its body being a string.
    std::string code(const std::function<void(TSRMeHttpRequest&)>& op) { return call(op).value("resultCode", "?"); }
    json wallet() {
        return call([&](auto& r) { r.loadCommissionMainViewWithUid(me_); });
    }
    // Asks the server anew at each call, so the number is what the server holds now. The balance
    // travels as text, and a reply without it gives -1.
    long long fruit() { return std::stoll(wallet().value("extnum", "-1")); }
    // The first user a user id search reports.
    json searchedUser(const std::string& userId) {
        auto probe = std::make_shared<WalletProbe>();
        auto request = std::make_shared<TSRSaroletHttpRequest>();
        request->setDelegate(probe);
        request->userSearch(userId, "uid");
        EXPECT_TRUE(waitFor([&] { return probe->done; }));
        const auto& users = probe->body["userList"];
        // Null when nobody was found. Otherwise the entry is copied out, since the probe that owns
        // the list ends with this function.
        return users.empty() ? json() : users[0];
    }
    // Keeps two misses apart: "(none)" when the search finds nobody, "?" when the user found has
    // no vipState.
    std::string vipStateOf(const std::string& userId) {
        const json user = searchedUser(userId);
        return user.is_null() ? "(none)" : user.value("vipState", "?");
    }
    // The demo member always pays. An empty target buys for the member itself; in the tests below,
    // mode "2" is a purchase under a trade number and mode "1" a gift paid in fruit.
    std::string buyVip(const std::string& target, const std::string& level, const std::string& mode,
                       const std::string& trade, const std::string& amount) {
        return code([&](auto& r) { r.buyVIPServiceWithUserId(me_, target, level, mode, trade, amount, "9000"); });
    }
    // A user's name card as the demo member sees it.
    json card(const std::string& userId) {
        auto probe = std::make_shared<WalletProbe>();
        auto request = std::make_shared<TSRUserProfileHttpRequest>();
        request->setDelegate(probe);
        request->loadUserProfileWithUserId(me_, userId, "0");
        EXPECT_TRUE(waitFor([&] { return probe->done; }));
        return probe->body;
    }

    // Gtest builds a new fixture for each TEST_F, so each test talks to a server object of its
    // own.
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    const std::string me_ = sandbox::SandboxServer::kDemoUserId;
};

// The order of both tables matters, since each accepted row changes the balance that the later
// rows meet.
TEST_F(SandboxWalletTest, ExchangesAndWithdrawalsChangeTheWalletAndAreListedAsRecords) {
    const json start = wallet();
    EXPECT_EQ(start["useable"], "1800");
    EXPECT_EQ(start["freeze"], "0");
    const long long fruitBefore = fruit();
    // The exchange of 7 below must be covered by the balance; this also stops the test on the -1
    // that fruit() gives for a missing number.
    ASSERT_GT(fruitBefore, 7);

    // Only the first row moves fruit. 99999999 is a well-formed number and is refused with "1",
    // while a sign, an exponent or an empty text is not taken as an amount at all and gets "2".
    const struct {
        const char* amount;
        const char* code;
    } exchanges[] = {{"7", "0"}, {"99999999", "1"}, {"-3", "2"}, {"1e3", "2"}, {"", "2"}};
    for (const auto& e : exchanges) {
        SCOPED_TRACE(e.amount);
        EXPECT_EQ(code([&](auto& r) { r.exchangeMineTicketWithAmount(e.amount); }), e.code);
    }
    EXPECT_EQ(fruit(), fruitBefore - 7);
    const json exchanged = call([&](auto& r) { r.loadExchangelistWithUid(me_, "1"); });
    ASSERT_TRUE(exchanged["exchangeList"].is_array());
    // Looking up a key in something that is not an object throws, so the shape is settled before
    // the amount is read.
    ASSERT_TRUE(exchanged["exchangeList"][0].is_object());
    EXPECT_EQ(exchanged["exchangeList"][0]["amount"], "7");

    // 500 is less than the 1800 at hand and still gets "1", so that code is not about the balance.
    // 2400 exceeds it and gets "2". The first 1200 passes and leaves 600, which is why the same
    // 1200 is refused with "2" in the last row.
    const struct {
        const char* amount;
        const char* code;
    } withdrawals[] = {{"500", "1"}, {"2400", "2"}, {"1200", "0"}, {"abc", "3"}, {"1200", "2"}};
    for (const auto& w : withdrawals) {
        SCOPED_TRACE(w.amount);
        EXPECT_EQ(code([&](auto& r) { r.withDrawDepositeWithAmount(w.amount); }), w.code);
    }
    const json after = wallet();
    // A withdrawal moves money from useable to freeze without taking it out of the wallet: 1800 -
    // 1200 = 600, and 600 + 1200 is still 1800.
    EXPECT_EQ(after["useable"], "600");
    EXPECT_EQ(after["freeze"], "1200");
    const json first = call([&](auto& r) { r.loadDepositlistWithUid(me_, "1"); });
    ASSERT_TRUE(first["depositList"][0].is_object());
    EXPECT_EQ(first["depositList"][0]["amount"], "1200");
    EXPECT_EQ(first["depositList"][0]["status"], "0");
    // A page past the last record is an empty array, which does not compare equal to a null or
    // missing list.
    EXPECT_EQ(call([&](auto& r) { r.loadDepositlistWithUid(me_, "2"); })["depositList"], json::array());
}

TEST_F(SandboxWalletTest, APaidLevelIsBookedOnceForItsPriceAndAGiftNeverGoesBelowTheLevelHeld) {
    EXPECT_EQ(buyVip("", "2", "2", "T-1", "100"), "6");   // not the price of the level
    // The trade number refused just above for its amount is still free: T-1 with the right price
    // is booked.
    EXPECT_EQ(buyVip("", "2", "2", "T-1", "188"), "0");
    // Booked again with a lower level under the same trade number: nothing changes.
    EXPECT_EQ(buyVip("", "1", "2", "T-1", "88"), "0");
    // The "0" before this only repeated the answer already given for T-1; the level is still the
    // one first booked.
    EXPECT_EQ(vipStateOf(me_), "2");
    // A new trade number is judged afresh, and level 1 is below the level 2 held. The code varies
    // with the case: below a held level 4, the next test expects "2".
    EXPECT_EQ(buyVip("", "1", "2", "T-2", "88"), "4");
    // The same refused order again (its first answer lost on the way): the same refusal.
    EXPECT_EQ(buyVip("", "1", "2", "T-2", "88"), "4");

    // Read after the purchases, so that the difference at the end comes from the gifts alone.
    const long long fruitBefore = fruit();
    const struct {
        const char* name;
        const char* target;
        const char* level;
        const char* mode;
        const char* code;
    } gifts[] = {
        {"oneself", me_.c_str(), "1", "1", "5"},
        {"ten years, not an agency", "100004", "5", "1", "10"},
        {"gold coins, not an agency", "100004", "1", "3", "10"},
        {"below a ten-year member", "100015", "1", "1", "2"},
        {"a month in fruit", "100004", "1", "1", "0"},
        {"a path for a user", "../x", "1", "1", "9"},
    };
    // The amount sent is "0" for each gift, yet the accepted one costs 880 fruit below. The charge
    // therefore follows from the level, not from what the client states.
    for (const auto& g : gifts) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(buyVip(g.target, g.level, g.mode, "", "0"), g.code);
    }
    EXPECT_EQ(vipStateOf("100004"), "1");
    // One gift of the six goes through: level 1, priced 88 when bought, costs ten times that in
    // fruit.
    EXPECT_EQ(fruit(), fruitBefore - 880);
}

// A purchase or a gift of VIP adds its months to the term held, or to the day it is made when
// none is held or it has ended, whatever the level; the level becomes the one bought, and one
// below the level held is refused. Months are calendar months of the sandbox's day (China
// Standard Time), a month from the 31st ending on the last day of a shorter month.
TEST_F(SandboxWalletTest, TheMonthsOfAPurchaseOrAGiftAddToTheTermHeldInCalendarMonths) {
    // Bought: the person buys for themselves under a trade number, in mode "2". Given: the demo
    // member pays in fruit for the person, in mode "1".
    enum class Via { Bought, Given };
    struct Step {
        const char* at;      // Beijing time
        Via via;
        int level;
        // Accepted unless a row says otherwise, so only the refused steps spell out a code.
        const char* code = "0";
    };
    struct Case {
        const char* name;
        const char* person;   // a person of the fixtures; else a member registered for the case
        std::vector<Step> steps;
        const char* level;
        const char* until;    // Beijing time
    };
    // Levels 1 to 5 add 1, 3, 6, 12 and 120 months. For example, level 2 bought on 2026-01-10 runs
    // to 04-10, and a year bought in March counts from there, to 2027-04-10. A day cut short stays
    // cut: 2024-01-31 gives 02-29, and the next month gives 03-29, not 03-31.
    const Case cases[] = {
        {"a year, no VIP held", nullptr, {{"2026-12-16 10:00", Via::Bought, 4}}, "4", "2027-12-16 10:00"},
        {"ten years, no VIP held", nullptr, {{"2026-12-16 10:00", Via::Bought, 5}}, "5", "2036-12-16 10:00"},
        {"the same level held",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 4}, {"2026-12-16 10:00", Via::Bought, 4}},
         "4",
         "2028-01-10 09:00"},
        {"a higher level than held",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 2}, {"2026-03-01 08:00", Via::Bought, 4}},
         "4",
         "2027-04-10 09:00"},
        {"a lower level than held",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 4}, {"2026-03-01 08:00", Via::Bought, 1, "2"}},
         "4",
         "2027-01-10 09:00"},
        {"a term that has ended",
         nullptr,
         {{"2024-01-10 09:00", Via::Bought, 4}, {"2026-03-01 08:00", Via::Bought, 1}},
         "1",
         "2026-04-01 08:00"},
        {"a month bought on the 31st", nullptr, {{"2025-01-31 20:00", Via::Bought, 1}}, "1", "2025-02-28 20:00"},
        {"a month on the 31st of a leap year, then another",
         nullptr,
         {{"2024-01-31 20:00", Via::Bought, 1}, {"2024-02-10 12:00", Via::Bought, 1}},
         "1",
         "2024-03-29 20:00"},
        {"a gift, no VIP held", nullptr, {{"2026-12-16 10:00", Via::Given, 3}}, "3", "2027-06-16 10:00"},
        {"a gift of a month on the 31st", nullptr, {{"2025-03-31 12:00", Via::Given, 1}}, "1", "2025-04-30 12:00"},
        {"a gift of the level held",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 4}, {"2026-06-01 10:00", Via::Given, 4}},
         "4",
         "2028-01-10 09:00"},
        {"a gift of a higher level",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 1}, {"2026-01-20 10:00", Via::Given, 2}},
         "2",
         "2026-05-10 09:00"},
        {"a gift below the level held",
         nullptr,
         {{"2026-01-10 09:00", Via::Bought, 4}, {"2026-06-01 10:00", Via::Given, 1, "2"}},
         "4",
         "2027-01-10 09:00"},
        {"a gift after the term ended",
         nullptr,
         {{"2024-01-10 09:00", Via::Bought, 4}, {"2026-06-01 10:00", Via::Given, 2}},
         "2",
         "2026-09-01 10:00"},
        {"two gifts to a person of the fixtures",
         "100004",
         {{"2026-01-31 10:00", Via::Given, 1}, {"2026-02-10 10:00", Via::Given, 1}},
         "1",
         "2026-03-28 10:00"},
    };
    // Indexed by level - 1.
    const char* const prices[] = {"88", "188", "338", "588", "5880"};
    // Reads and prints the table's times in a fixed zone, so the results do not depend on the zone
    // of the machine running the test.
    const platform::DateFormatter beijing("yyyy-MM-dd HH:mm", "", "Asia/Shanghai");
    // The gifts are paid in the demo member's fruit.
    ASSERT_EQ(code([&](auto& r) { r.rechargeWithUserId(me_, "2", "", "100000", "GIFTS", "10000.0", "9000"); }), "0");
    // Counts steps over all cases and makes both the trade numbers and the new members' numbers
    // unique. Every case has at least one step, so the count has moved on before the next member
    // is added. A repeated trade number would get its first answer again instead of a new booking.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string user = c.person ? c.person : "";
        // A newly added member holds no VIP, so the case's own steps make up the whole term.
        if (user.empty()) {
            const auto id = sandbox_->addMember("1391000" + std::to_string(1000 + made), "secret1", "买家");
            ASSERT_TRUE(id) << id.error().message;
            user = *id;
        }
        for (const auto& step : c.steps) {
            SCOPED_TRACE(step.at);
            const auto at = beijing.parse(step.at);
            ASSERT_TRUE(at);
            // Set before the request, as the term counts from the time of the booking. Times rise
            // within a case but can go back between cases, from 2026 to 2024 for one; each such
            // case starts with a new member.
            clock_.setWallNow(*at);
            const std::string level = std::to_string(step.level), trade = "VIP-" + std::to_string(++made);
            const std::string price = prices[step.level - 1];
            EXPECT_EQ(code([&](auto& r) {
                          // The added "0" is a digit appended to the text, which makes the price
                          // tenfold: "88" becomes "880", the price in fruit.
                          if (step.via == Via::Bought) r.buyVIPServiceWithUserId(user, "", level, "2", trade, price, "9000");
                          else r.buyVIPServiceWithUserId(me_, user, level, "1", trade, price + "0", "");
                      }),
                      step.code);
        }
        const json shown = card(user);
        EXPECT_EQ(shown.value("userVIPState", ""), c.level);
        const std::string until = shown.value("userVIPExpireDate", "");
        // The date comes as Unix seconds in text, and std::stod would throw on an empty one.
        ASSERT_FALSE(until.empty());
        EXPECT_EQ(beijing.format(platform::fromUnixSeconds(std::stod(until))), c.until);
    }
}

// Fruit bought while the sandbox is down is booked when it is up again, once, however often the
// payment service tells it of the order: here over HTTP, as a client in another process tells
// it, and once more by hand.
TEST_F(SandboxWalletTest, ARechargePaidWhileTheSandboxIsDownIsBookedOnceWhenItIsUp) {
    auto& payment = platform::services::PaymentClient::shared();
    payment.onPaidNotification = nullptr;
    const long long before = fruit();
    const auto quantity = wallet::checkedFruitQuantity("1.0", "10");
    ASSERT_TRUE(quantity);
    const std::string trade = wallet::generateTradeNO();
    std::optional<platform::services::PaymentClient::PendingOrder> owed;
    payment.onNotificationOwed = [&](const platform::services::PaymentClient::PendingOrder& o, bool) { owed = o; };

    // Down before the order is paid, so the first notification finds no server to take it.
    sandbox_->setDown(true);
    // HandedOver means that the order now waits at the payment client; nothing is paid until
    // confirmPending. The result callback does nothing because the test follows the outcome
    // through the balance.
    ASSERT_EQ(wallet::startPurchase(wallet::fruitOrder(*quantity, wallet::rechargeNotifyUrl(me_, *quantity, trade), trade),
                                    [](const wallet::PaymentOrder&) {}, nullptr),
              wallet::PurchaseStart::HandedOver);
    ASSERT_TRUE(waitFor([&] { return payment.pendingOrder().has_value(); }));
    payment.confirmPending();
    // Waiting for the requests to end as well keeps the failed attempt from reaching the server
    // once it is up again.
    ASSERT_TRUE(waitFor([&] { return owed.has_value() && platform::net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_EQ(owed->tradeNo, trade);
    ASSERT_EQ(payment.owedNotifications().size(), 1u);
    // Copied now, since the list is empty by the time the order is sent again by hand.
    const std::string order = payment.owedNotifications()[0];

    sandbox_->setDown(false);
    // Coming back up books nothing by itself; the fruit arrives with the retry, which the next
    // line brings on by moving the clock.
    EXPECT_EQ(fruit(), before);
    advance(platform::toSeconds(platform::services::PaymentClient::kOwedRetryInterval));
    ASSERT_TRUE(waitFor([&] { return payment.owedNotifications().empty(); }));
    EXPECT_EQ(fruit(), before + 10);

    // Told again (a notification whose answer was lost): answered, and nothing booked twice.
    std::string answer;
    auto http = platform::net::HttpClient::create();
    // Both callbacks fill the answer, so the wait ends on a failure too and the comparison shows
    // its message.
    http->postFormRaw(sandbox_->url("/pay/notify"), {{"order", order}},
                      [&](const platform::net::HttpResponse& r) { answer = r.body; },
                      [&](const platform::Error& e) { answer = "failed: " + e.message; });
    ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "success");
    EXPECT_EQ(fruit(), before + 10);
}

// Fruit the client books itself: an answer lost after the sandbox booked it (cut short on its
// way) leaves the booking owed, and the same booking sent again is answered without booking it
// twice; one paid while the sandbox is down for five minutes is booked once it is up again.
TEST_F(SandboxWalletTest, AClientBookingIsBookedOnceWhateverBecameOfItsAnswers) {
    using wallet::PaymentBooking;
    auto& bookings = PaymentBooking::shared();
    std::vector<std::string> answers;
    // Shared by both bookings and adds one entry per answer heard, so the size of the list tells
    // how many bookings have been answered.
    auto heard = [&answers](const json& body) { answers.push_back(body.value("resultCode", "?")); };
    const long long before = fruit();

    sandbox_->faultNext("fruit", "recharge", sandbox::SandboxServer::Fault::CutShort);
    bookings.book(PaymentBooking::fruit(me_, "500", "LOSTANSWER00001", "50.0", "9000"), heard);
    // Once the fault is met and no request is open, the first attempt is over. The checks that
    // follow then show the state between the attempts: booked on the server, with no answer heard.
    ASSERT_TRUE(waitFor([&] { return sandbox_->faultsMet() == 1 && platform::net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(fruit(), before + 500);
    // The first retry sends the same booking again. It is answered "0" like a new one, while the
    // balance stays at +500.
    advance(PaymentBooking::kRetryDelays[0]);
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers, std::vector<std::string>{"0"});
    EXPECT_EQ(fruit(), before + 500);

    sandbox_->setDown(true);
    bookings.book(PaymentBooking::fruit(me_, "300", "WHILEDOWN000001", "30.0", "9000"), heard);
    // The steps add up to 300 seconds: 5 + 30 + 4 × 60 + 25. The leading 0 lets the first attempt
    // fail before the clock moves. Each step waits for its requests to end, so that a failed try
    // is finished before more time passes.
    for (double delay : {0.0, 5.0, 30.0, 60.0, 60.0, 60.0, 60.0, 25.0}) {
        advance(delay);
        ASSERT_TRUE(waitFor([&] { return platform::net::HttpClient::requestsInFlight() == 0; }));
    }
    // Failed tries are not reported to the callback: the single answer is the first booking's, and
    // the second booking is still owed.
    EXPECT_EQ(answers.size(), 1u);
    ASSERT_EQ(bookings.owed().size(), 1u);
    sandbox_->setDown(false);
    // The last delay of the table is enough to bring on the next try, wherever the 25 seconds
    // above left the wait.
    advance(PaymentBooking::kRetryDelays.back());
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.back(), "0");
    // 500 from the first booking and 300 from the second, each counted once in spite of the
    // repeated sends.
    EXPECT_EQ(fruit(), before + 800);
    EXPECT_TRUE(bookings.owed().empty());
}

TEST_F(SandboxWalletTest, AUserFoundByIdShowsOnlyAMaskedNumber) {
    const json me = searchedUser(me_);
    ASSERT_TRUE(me.is_object());
    const std::string mobile = me.value("mobile", "");
    // Asserted first because substr throws when the text is shorter than its start. With 11
    // characters, the stars take positions 3 to 6 and the digits checked from 7 are the last four.
    ASSERT_EQ(mobile.size(), 11u);
    EXPECT_EQ(mobile.substr(3, 4), "****");
    EXPECT_EQ(mobile.find_first_not_of("0123456789", 7), std::string::npos);
}

// The rows run in order on one wallet: the second is refused with "2" because the first has used
// the card, while a number that is no card gets "1". The balance rises by 500 once.
TEST_F(SandboxWalletTest, ARechargeCardIsGoodOnce) {
    const long long before = fruit();
    const struct {
        const char* card;
        const char* code;
    } cases[] = {{"888800002", "0"}, {"888800002", "2"}, {"123", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(code([&](auto& r) { r.rechargeWithUserId(me_, "1", c.card, "", "", "", ""); }), c.code);
    }
    EXPECT_EQ(fruit(), before + 500);
}

}  // namespace
