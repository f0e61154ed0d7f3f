/*
 * These tests follow an order through the shared payment client. pay() leaves a readable, signed
 * order pending, and confirmPending, cancelPending or failPending then ends it. The result comes
 * back either as a URL opened on the application, which processReturn turns into a call of the
 * standby callback, or through the completion given to pay() when no URL hook is set. The fixture
 * records both ends and the opened URLs. Work is done on the main loop, so the loop has to run
 * before a result can be checked.
 */
#include "platform/services/PaymentClient.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::services {
namespace {

// An order as the wallet builds it: verbatim values (the notify URL keeps its own "?", "&" and
// "="), then the signature.
const std::string kUnsigned =
    "partner=\"2088000000000000\"&seller_id=\"shop@example.com\"&out_trade_no=\"7Q2M0K1Z9X8C3V4\""
    "&subject=\"VIP购买\"&body=\"VIP购买\"&total_fee=\"88\""
    "&notify_url=\"http://api.example.com/api/fruit.php?mod=alipayrecharge&uid=200\""
    "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
    "&show_url=\"m.example.com\"";
// Has to stay below kUnsigned: objects at namespace scope are initialised in the order they are
// defined within a file, and this one copies the other's text.
const std::string kOrder = kUnsigned + "&sign=\"c2lnbmF0dXJl%2B%2F%3D\"&sign_type=\"RSA\"";

class PaymentClientTest : public testing::MainLoopTest {
protected:
    PaymentClient& client() { return PaymentClient::shared(); }

    // The application's URL handler as the application delegate has it: only "safepay" URLs go
    // to the payment client, with the standby callback.
    void installApplicationUrlHandler() {
        // The URL is recorded before it is filtered, so openedUrls_ would also show one that is
        // not passed on to the client.
        client().setOpenApplicationUrl([this](const std::string& url) {
            openedUrls_.push_back(url);
            if (url.find("://safepay/") != std::string::npos) {
                client().processReturn(url, [this](const nlohmann::json& r) { standby_.push_back(r); });
            }
        });
    }

    // Runs the loop before returning, so the order is by then either pending or already refused.
    void pay(const std::string& order = kOrder) {
        client().pay(order, "com.example.tessaro", [this](const nlohmann::json& r) { completions_.push_back(r); });
        runUntilIdle();
    }

    // An order's result lands in standby_ (back by URL) or completions_ (back directly), so their
    // sizes together count the answers.
    std::vector<std::string> openedUrls_;
    std::vector<nlohmann::json> standby_;
    std::vector<nlohmann::json> completions_;
};

TEST_F(PaymentClientTest, ConfirmedOrderReturnsThroughTheApplicationUrlOnce) {
    LogCapture log;
    installApplicationUrlHandler();
    pay();
    auto pending = client().pendingOrder();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->subject, "VIP购买");
    EXPECT_EQ(pending->totalFee, "88");
    EXPECT_EQ(pending->tradeNo, "7Q2M0K1Z9X8C3V4");
    // The application URL is opened by the answer to the order, not by pay() itself.
    EXPECT_TRUE(openedUrls_.empty());

    client().confirmPending();
    runUntilIdle();

    ASSERT_EQ(openedUrls_.size(), 1u);
    // rfind with position 0 can match at the start alone, so this is a prefix test; the scheme is
    // the one handed to pay().
    EXPECT_EQ(openedUrls_[0].rfind("com.example.tessaro://safepay/?", 0), 0u);
    ASSERT_EQ(standby_.size(), 1u);
    EXPECT_EQ(standby_[0]["resultStatus"], "9000");
    const std::string result = standby_[0]["result"];
    // The result repeats the order without its sign and sign_type fields and appends the success
    // field.
    EXPECT_EQ(result, kUnsigned + "&success=\"true\"");
    EXPECT_TRUE(completions_.empty());
    EXPECT_FALSE(client().pendingOrder());

    // The same URL again (a replay, or another application using our scheme) books nothing.
    EXPECT_FALSE(client().processReturn(openedUrls_[0], [this](const nlohmann::json& r) { standby_.push_back(r); }));
    EXPECT_EQ(standby_.size(), 1u);

    // The capture began before pay(), so these checks cover the whole round trip, the replay
    // included.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("7Q2M0K1Z9X8C3V4"), std::string::npos) << line;
        EXPECT_EQ(line.find("success"), std::string::npos) << line;
        EXPECT_EQ(line.find("partner"), std::string::npos) << line;
    }
}

TEST_F(PaymentClientTest, EachOutcomeReachesExactlyOneCallback) {
    struct Case {
        const char* name;
        bool urlHook;
        std::string order;
        std::function<void(PaymentClient&)> answer;   // empty: the app refuses the order itself
        std::string status;
    };
    const Case cases[] = {
        {"paid, back by URL", true, kOrder, [](PaymentClient& c) { c.confirmPending(); }, "9000"},
        {"cancelled, back by URL", true, kOrder, [](PaymentClient& c) { c.cancelPending(); }, "6001"},
        {"failed, back by URL", true, kOrder, [](PaymentClient& c) { c.failPending(); }, "4000"},
        {"paid, no URL hook", false, kOrder, [](PaymentClient& c) { c.confirmPending(); }, "9000"},
        {"unsigned order", true, kUnsigned, nullptr, "4000"},
        {"unreadable order", true, "partner=2088&total_fee=1", nullptr, "4000"},
        {"zero amount", true, "out_trade_no=\"A\"&total_fee=\"0.00\"&sign=\"x\"", nullptr, "4000"},
    };
    // The client is made anew for each case because an earlier case's URL hook would otherwise
    // still be installed when "paid, no URL hook" runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentClient::resetShared();
        openedUrls_.clear();
        standby_.clear();
        completions_.clear();
        if (c.urlHook) installApplicationUrlHandler();
        pay(c.order);
        // An empty std::function converts to false, so a case without an answer expects that
        // nothing was left pending.
        EXPECT_EQ(client().pendingOrder().has_value(), bool(c.answer));
        if (c.answer) c.answer(client());
        runUntilIdle();
        // Stops the test here on failure, since the next line indexes whichever list is not empty.
        // For "paid, no URL hook" the sum is 0 + 1 and completions_[0] is read.
        ASSERT_EQ(standby_.size() + completions_.size(), 1u);
        const auto& result = standby_.empty() ? completions_[0] : standby_[0];
        EXPECT_EQ(result["resultStatus"], c.status);
        EXPECT_EQ(c.status == "9000", result["result"].get<std::string>().find("success=\"true\"") != std::string::npos);
        // With the hook installed even a refused order comes back by URL, not through the
        // completion.
        EXPECT_EQ(standby_.size(), c.urlHook ? 1u : 0u);
    }
}

TEST_F(PaymentClientTest, PayFromAnotherThreadIsHandledOnTheMainLoop) {
    installApplicationUrlHandler();
    // With this setting the order is paid without a call to confirmPending. The thread is joined
    // before the loop runs, so its request is already queued by then.
    settings::set("payment.confirmation", "pay");
    std::thread caller([this] { client().pay(kOrder, "com.example.tessaro", nullptr); });
    caller.join();
    runUntilIdle();
    ASSERT_EQ(standby_.size(), 1u);
    EXPECT_EQ(standby_[0]["resultStatus"], "9000");
}

// The second pay() ends the first order with 6001, and confirmPending then applies to the second,
// so the results arrive as 6001 and then 9000.
TEST_F(PaymentClientTest, ANewOrderCancelsTheOneStillAwaitingConfirmation) {
    installApplicationUrlHandler();
    pay();
    pay();
    client().confirmPending();
    runUntilIdle();
    ASSERT_EQ(standby_.size(), 2u);
    EXPECT_EQ(standby_[0]["resultStatus"], "6001");
    EXPECT_EQ(standby_[1]["resultStatus"], "9000");
}

// No order is paid in this test, so a URL that claims status 9000 has nothing to match. The others
// differ in letter case, name no order, are no URL at all or have no query.
TEST_F(PaymentClientTest, ForeignOrMalformedReturnUrlsAreIgnored) {
    installApplicationUrlHandler();
    int called = 0;
    auto standby = [&](const nlohmann::json&) { ++called; };
    for (const char* url : {"com.example.tessaro://SafePay/?order=1&resultStatus=9000",
                            "com.example.tessaro://safepay/?order=99&resultStatus=9000&result=success%3D%22true%22",
                            "com.example.tessaro://safepay/?resultStatus=9000", "not a url", "com.example.tessaro://safepay"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(client().processReturn(url, standby));
    }
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace platform::services
