#include "tests/core/CoreTest.h"

#include "tools/sandbox/SandboxServer.h"

#include "core/TSRMeHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRSaroletHttpRequest.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentOrder.h"
#include "wallet/PaymentPurchase.h"

#include "platform/net/HttpClient.h"
#include "platform/services/PaymentClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

// Hears every wallet operation's reply: the last body, or "failed".
class WalletProbe : public TSRMeHttpRequestDelegate, public TSRSaroletHttpRequestDelegate {
public:
    bool respondsTo(TSRMeHttpRequestDelegate::Method) const override { return true; }
    bool respondsTo(TSRSaroletHttpRequestDelegate::Method) const override { return true; }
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

    bool done = false;
    json body;

private:
    void hear(const json& b) {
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
    SandboxWalletTest() {
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, true, false});
        EXPECT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
        TSRSystemInfoTool::setCurrentLoginUserId(me_);
    }
    ~SandboxWalletTest() override { sandbox_.reset(); }

    json call(const std::function<void(TSRMeHttpRequest&)>& op) {
        auto probe = std::make_shared<WalletProbe>();
        auto request = std::make_shared<TSRMeHttpRequest>();
        request->setDelegate(probe);
        op(*request);
        EXPECT_TRUE(waitFor([&] { return probe->done; }));
        request->setDelegate(nullptr);
        return probe->body;
    }
    std::string code(const std::function<void(TSRMeHttpRequest&)>& op) { return call(op).value("resultCode", "?"); }
    json wallet() {
        return call([&](auto& r) { r.loadCommissionMainViewWithUid(me_); });
    }
    long long fruit() { return std::stoll(wallet().value("extnum", "-1")); }
    // The first user a user id search reports.
    json searchedUser(const std::string& userId) {
        auto probe = std::make_shared<WalletProbe>();
        auto request = std::make_shared<TSRSaroletHttpRequest>();
        request->setDelegate(probe);
        request->userSearch(userId, "uid");
        EXPECT_TRUE(waitFor([&] { return probe->done; }));
        const auto& users = probe->body["userList"];
        return users.empty() ? json() : users[0];
    }
    std::string vipStateOf(const std::string& userId) {
        const json user = searchedUser(userId);
        return user.is_null() ? "(none)" : user.value("vipState", "?");
    }
    std::string buyVip(const std::string& target, const std::string& level, const std::string& mode,
                       const std::string& trade, const std::string& amount) {
        return code([&](auto& r) { r.buyVIPServiceWithUserId(me_, target, level, mode, trade, amount, "9000"); });
    }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    const std::string me_ = sandbox::SandboxServer::kDemoUserId;
};

TEST_F(SandboxWalletTest, ExchangesAndWithdrawalsChangeTheWalletAndAreListedAsRecords) {
    const json start = wallet();
    EXPECT_EQ(start["useable"], "1800");
    EXPECT_EQ(start["freeze"], "0");
    const long long fruitBefore = fruit();
    ASSERT_GT(fruitBefore, 7);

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
    ASSERT_TRUE(exchanged["exchangeList"][0].is_object());
    EXPECT_EQ(exchanged["exchangeList"][0]["amount"], "7");

    const struct {
        const char* amount;
        const char* code;
    } withdrawals[] = {{"500", "1"}, {"2400", "2"}, {"1200", "0"}, {"abc", "3"}, {"1200", "2"}};
    for (const auto& w : withdrawals) {
        SCOPED_TRACE(w.amount);
        EXPECT_EQ(code([&](auto& r) { r.withDrawDepositeWithAmount(w.amount); }), w.code);
    }
    const json after = wallet();
    EXPECT_EQ(after["useable"], "600");
    EXPECT_EQ(after["freeze"], "1200");
    const json first = call([&](auto& r) { r.loadDepositlistWithUid(me_, "1"); });
    ASSERT_TRUE(first["depositList"][0].is_object());
    EXPECT_EQ(first["depositList"][0]["amount"], "1200");
    EXPECT_EQ(first["depositList"][0]["status"], "0");
    EXPECT_EQ(call([&](auto& r) { r.loadDepositlistWithUid(me_, "2"); })["depositList"], json::array());
}

TEST_F(SandboxWalletTest, APaidLevelIsBookedOnceForItsPriceAndAGiftNeverGoesBelowTheLevelHeld) {
    EXPECT_EQ(buyVip("", "2", "2", "T-1", "100"), "6");   // not the price of the level
    EXPECT_EQ(buyVip("", "2", "2", "T-1", "188"), "0");
    // Booked again with a lower level under the same trade number: nothing changes.
    EXPECT_EQ(buyVip("", "1", "2", "T-1", "88"), "0");
    EXPECT_EQ(vipStateOf(me_), "2");
    EXPECT_EQ(buyVip("", "1", "2", "T-2", "88"), "4");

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
    for (const auto& g : gifts) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(buyVip(g.target, g.level, g.mode, "", "0"), g.code);
    }
    EXPECT_EQ(vipStateOf("100004"), "1");
    EXPECT_EQ(fruit(), fruitBefore - 880);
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

    sandbox_->setDown(true);
    ASSERT_EQ(wallet::startPurchase(wallet::fruitOrder(*quantity, wallet::rechargeNotifyUrl(me_, *quantity, trade), trade),
                                    [](const wallet::PaymentOrder&) {}, nullptr),
              wallet::PurchaseStart::HandedOver);
    ASSERT_TRUE(waitFor([&] { return payment.pendingOrder().has_value(); }));
    payment.confirmPending();
    ASSERT_TRUE(waitFor([&] { return owed.has_value() && platform::net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_EQ(owed->tradeNo, trade);
    ASSERT_EQ(payment.owedNotifications().size(), 1u);
    const std::string order = payment.owedNotifications()[0];

    sandbox_->setDown(false);
    EXPECT_EQ(fruit(), before);
    advance(platform::toSeconds(platform::services::PaymentClient::kOwedRetryInterval));
    ASSERT_TRUE(waitFor([&] { return payment.owedNotifications().empty(); }));
    EXPECT_EQ(fruit(), before + 10);

    // Told again (a notification whose answer was lost): answered, and nothing booked twice.
    std::string answer;
    auto http = platform::net::HttpClient::create();
    http->postFormRaw(sandbox_->url("/pay/notify"), {{"order", order}},
                      [&](const platform::net::HttpResponse& r) { answer = r.body; },
                      [&](const platform::Error& e) { answer = "failed: " + e.message; });
    ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "success");
    EXPECT_EQ(fruit(), before + 10);
}

TEST_F(SandboxWalletTest, AUserFoundByIdShowsOnlyAMaskedNumber) {
    const json me = searchedUser(me_);
    ASSERT_TRUE(me.is_object());
    const std::string mobile = me.value("mobile", "");
    ASSERT_EQ(mobile.size(), 11u);
    EXPECT_EQ(mobile.substr(3, 4), "****");
    EXPECT_EQ(mobile.find_first_not_of("0123456789", 7), std::string::npos);
}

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
