#include "platform/services/PaymentClient.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::services {
namespace {

using platform::testing::FixtureReply;

// A paid order as the recharge screen signs it, with its own trade number.
std::string signedOrder(const std::string& trade) {
    return "partner=\"2088000000000000\"&seller_id=\"shop@example.com\"&out_trade_no=\"" + trade +
           "\"&subject=\"特萨罗购买\"&body=\"购买了10个特萨罗\"&total_fee=\"1.0\""
           "&notify_url=\"http://api.example.com/api/fruit.php?mod=alipayrecharge&uid=200&tessaroNumber=10&buyer=" +
           trade +
           "\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
           "&show_url=\"m.example.com\"&sign=\"c2lnbmF0dXJl%2B%2F%3D\"&sign_type=\"RSA\"";
}

const std::string kFirst = signedOrder("AAAAAAAAAAAAAA1");
const std::string kSecond = signedOrder("BBBBBBBBBBBBBB2");

// The payment app telling a merchant's server over HTTP (a loopback server that stands in for a
// stand-alone sandbox): a paid order whose notification is not answered is kept and told again.
class PaymentOwedNotificationTest : public testing::MainLoopTest {
protected:
    PaymentOwedNotificationTest() {
        EXPECT_TRUE(server_.start());
        settings::set("payment.serviceNotifyUrl", server_.url("/pay/notify"));
        server_.setReply("/pay/notify", FixtureReply::text("success"));
        watch();
    }

    PaymentClient& client() { return PaymentClient::shared(); }
    std::filesystem::path owedFile() const { return paths::library() / "payment" / "notifications.json"; }

    // The payment client as a start makes it anew (what it heard of is gone, its file stays).
    void watch() {
        client().onNotificationOwed = [this](const PaymentClient::PendingOrder& order, bool kept) {
            told_.push_back(order.tradeNo + (kept ? " kept" : " not kept"));
        };
        client().onOwedAnswered = [this](const PaymentClient::PendingOrder& order) {
            answered_.push_back(order.tradeNo + " " + order.subject + " " + order.totalFee + " " + order.notifyUrl);
        };
    }

    // Pays `order` (the server's next answer given) and waits until its result is back.
    void payAndConfirm(const std::string& order) {
        bool back = false;
        client().pay(order, "com.example.tessaro", [&back](const nlohmann::json&) { back = true; });
        runUntilIdle();
        ASSERT_TRUE(client().pendingOrder());
        client().confirmPending();
        ASSERT_TRUE(waitFor([&] { return back && net::HttpClient::requestsInFlight() == 0; }));
    }

    // The next notifications are not taken: the server answers with an error page (as a proxy in
    // front of a sandbox that is down does).
    void downForNext(int times = 1) {
        for (int i = 0; i < times; ++i) server_.replyOnce("/pay/notify", FixtureReply::withStatus(503, "down"));
    }

    // How many times the server heard of each order.
    int heard(const std::string& order) const {
        int n = 0;
        for (const auto& r : server_.requestsTo("/pay/notify")) n += r.field("order") == order;
        return n;
    }

    std::vector<std::string> keptOrders() const {
        auto text = files::read(owedFile());
        if (!text && text.error().code == ErrorCode::NotFound) return {};   // nothing kept yet
        if (!text) return {{"(unread) " + text.error().message}};
        auto document = json::parse(*text);
        if (!document) return {{"(not JSON)"}};
        return (*document)["orders"].get<std::vector<std::string>>();
    }

    testing::FixtureServer server_;
    std::vector<std::string> told_;
    std::vector<std::string> answered_;   // the owed orders the server took at last
};

// Each of the three moments tells the owed order again; once the server answers, it is owed no
// more, the file says so, and the client hears once that the merchant has it (an order answered
// at its first notification is no news).
TEST_F(PaymentOwedNotificationTest, AnUnansweredOrderIsKeptAndToldAgainAtEachMoment) {
    struct Case {
        const char* name;
        std::function<void()> moment;
    };
    const Case cases[] = {
        {"the next paid order", [this] { payAndConfirm(kSecond); }},
        {"a start",
         [this] {
             PaymentClient::resetShared();
             watch();
             EXPECT_TRUE(client().owedNotifications().empty());
             client().resumeOwedNotifications();
         }},
        // 30 s after the order was kept (the clock stops there: the notification's reply comes
        // in real time, and its time-out runs on the clock).
        {"the timer", [this] { advance(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentClient::resetShared();
        watch();
        (void)files::remove(owedFile().parent_path());
        server_.clearRequests();
        told_.clear();
        answered_.clear();
        LogCapture log;

        downForNext();
        payAndConfirm(kFirst);
        EXPECT_EQ(heard(kFirst), 1);
        EXPECT_EQ(told_, (std::vector<std::string>{"AAAAAAAAAAAAAA1 kept"}));
        EXPECT_EQ(client().owedNotifications(), (std::vector<std::string>{kFirst}));
        EXPECT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
        // Nothing is told again before its moment.
        advance(29);
        runUntilIdle();
        EXPECT_EQ(heard(kFirst), 1);
        EXPECT_TRUE(answered_.empty());

        c.moment();
        ASSERT_TRUE(waitFor([&] { return client().owedNotifications().empty(); }));
        EXPECT_EQ(heard(kFirst), 2);
        EXPECT_EQ(keptOrders(), std::vector<std::string>{});
        EXPECT_EQ(told_.size(), 1u);
        EXPECT_EQ(answered_, std::vector<std::string>{
                                 "AAAAAAAAAAAAAA1 特萨罗购买 1.0 http://api.example.com/api/fruit.php?mod=alipayrecharge&"
                                 "uid=200&tessaroNumber=10&buyer=AAAAAAAAAAAAAA1"});
        // Owed no more: the timer tells nothing again.
        advance(120);
        runUntilIdle();
        EXPECT_EQ(heard(kFirst), 2);
        EXPECT_EQ(answered_.size(), 1u);
        // Neither the order nor its signature reaches the log.
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.find("AAAAAAAAAAAAAA1"), std::string::npos) << line;
            EXPECT_EQ(line.find("c2lnbmF0dXJl"), std::string::npos) << line;
        }
    }
}

// The server answers anything but "success" (a page that is not the merchant's) or nothing in
// time: the order stays owed, and is told again on every tick until it is taken.
TEST_F(PaymentOwedNotificationTest, OnlyTheMerchantsSuccessEndsTheNotifications) {
    server_.replyOnce("/pay/notify", FixtureReply::withStatus(404, "not here"));
    payAndConfirm(kFirst);
    EXPECT_EQ(client().owedNotifications().size(), 1u);
    server_.replyOnce("/pay/notify", FixtureReply::text("fail"));
    advance(30);
    ASSERT_TRUE(waitFor([&] { return heard(kFirst) == 2 && net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_EQ(client().owedNotifications().size(), 1u);
    server_.replyOnce("/pay/notify", FixtureReply::neverAnswer());
    advance(30);
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    advance(10);   // the notification's time-out
    ASSERT_TRUE(waitFor([&] { return net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_EQ(client().owedNotifications().size(), 1u);
    server_.releaseHeld();
    advance(20);
    ASSERT_TRUE(waitFor([&] { return client().owedNotifications().empty(); }));
    EXPECT_EQ(heard(kFirst), 4);
}

// A write of the owed orders that fails loses none kept before, and the person hears that this
// order goes no further than this run; while the run lasts it is still told, and once the disk
// has room again the file holds it too.
TEST_F(PaymentOwedNotificationTest, AFailedWriteLosesNothingKeptAndIsTold) {
    downForNext();
    payAndConfirm(kFirst);
    ASSERT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
    {
        testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        downForNext(2);   // told again first (the next paid order), then the new one
        payAndConfirm(kSecond);
    }
    EXPECT_EQ(told_, (std::vector<std::string>{"AAAAAAAAAAAAAA1 kept", "BBBBBBBBBBBBBB2 not kept"}));
    EXPECT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
    EXPECT_EQ(client().owedNotifications(), (std::vector<std::string>{kFirst, kSecond}));

    downForNext(2);
    advance(30);
    ASSERT_TRUE(waitFor([&] { return heard(kSecond) == 2 && net::HttpClient::requestsInFlight() == 0; }));
    EXPECT_EQ(client().owedNotifications().size(), 2u);
    advance(30);
    ASSERT_TRUE(waitFor([&] { return client().owedNotifications().empty(); }));
    EXPECT_EQ(heard(kFirst), 4);
    EXPECT_EQ(heard(kSecond), 3);
    EXPECT_EQ(keptOrders(), std::vector<std::string>{});
}

// The file is the person's: one that cannot be read is told once and never written over (the
// order is then told while the run lasts, and the person hears it is not kept); a damaged one is
// kept aside, numbered, and the orders start afresh in a new file.
TEST_F(PaymentOwedNotificationTest, TheOwedFileFollowsThePersonsFileRules) {
    ASSERT_TRUE(files::createDirectories(owedFile().parent_path()));
    const std::string earlier = "{\"orders\":[" + Json(kFirst).dump() + "]}";
    ASSERT_TRUE(files::writeAtomically(owedFile(), earlier));
    std::vector<std::string> alerts;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kUnreadFileNotification, [&](const Notification& n) { alerts.push_back(n.userInfo.value("message", "")); });
    {
        testing::UnreadableFile unreadable(owedFile());
        ASSERT_TRUE(unreadable.ok());
        PaymentClient::resetShared();
        watch();
        client().resumeOwedNotifications();
        downForNext(2);
        payAndConfirm(kSecond);
        advance(30);
        ASSERT_TRUE(waitFor([&] { return heard(kSecond) == 2 && net::HttpClient::requestsInFlight() == 0; }));
    }
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(told_, (std::vector<std::string>{"BBBBBBBBBBBBBB2 not kept"}));
    EXPECT_EQ(*files::read(owedFile()), earlier);
    EXPECT_EQ(heard(kFirst), 0);
    // Readable again: the order it held is told at the next start.
    PaymentClient::resetShared();
    client().resumeOwedNotifications();
    ASSERT_TRUE(waitFor([&] { return heard(kFirst) == 1 && client().owedNotifications().empty(); }));

    ASSERT_TRUE(files::writeAtomically(owedFile(), "{\"orders\":[12, " + Json(kFirst).dump()));
    PaymentClient::resetShared();
    watch();
    LogCapture log;
    client().resumeOwedNotifications();
    EXPECT_TRUE(files::exists(owedFile().parent_path() / "notifications.json.damaged-1"));
    EXPECT_TRUE(log.contains("notifications.json.damaged-1"));
    downForNext();
    payAndConfirm(kSecond);
    EXPECT_EQ(keptOrders(), (std::vector<std::string>{kSecond}));
}

// A client killed at any moment after a payment (dropped, and a new one started on the same
// folder) loses no paid order: the order is kept before the server first hears of it, and a new
// start tells it again. One the server has answered is no longer kept, and not told again.
TEST_F(PaymentOwedNotificationTest, AKillAtAnyMomentLosesNoPaidOrder) {
    struct Case {
        const char* name;
        std::function<void()> payAndKillWhen;   // pays kFirst; returns at the moment of the kill
        std::vector<std::string> keptAtKill;
        int heardInAll;
    };
    const auto payOnly = [this] {
        client().pay(kFirst, "com.example.tessaro", nullptr);
        runUntilIdle();
        ASSERT_TRUE(client().pendingOrder());
        client().confirmPending();
    };
    const Case cases[] = {
        {"as it is paid, before the server has heard of it",
         [&] {
             server_.replyOnce("/pay/notify", FixtureReply::neverAnswer());
             payOnly();
         },
         {kFirst}, 2},
        {"while its first notification is out",
         [&] {
             server_.replyOnce("/pay/notify", FixtureReply::neverAnswer());
             payOnly();
             ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
         },
         {kFirst}, 2},
        {"after its first notification failed",
         [&] {
             downForNext();
             payAndConfirm(kFirst);
         },
         {kFirst}, 2},
        {"after its first notification was answered", [&] { payAndConfirm(kFirst); }, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentClient::resetShared();
        watch();
        (void)files::remove(owedFile().parent_path());
        server_.clearRequests();

        c.payAndKillWhen();
        EXPECT_EQ(keptOrders(), c.keptAtKill);
        PaymentClient::resetShared();
        watch();
        // The killed client's notification, if it went out, ends unheard by anyone.
        ASSERT_TRUE(waitFor([&] { return heard(kFirst) == 1; }));
        client().resumeOwedNotifications();
        ASSERT_TRUE(waitFor([&] { return client().owedNotifications().empty() && server_.unusedReplyCount() == 0; }));
        // The killed client gives up on its notification before the server lets the request go:
        // a connection dropped under a request that has had no answer is one libcurl may open
        // afresh and send the request on again, so that the server would hear of it once more.
        advance(60);
        ASSERT_TRUE(waitFor([&] { return net::HttpClient::requestsInFlight() == 0; }));
        server_.releaseHeld();
        advance(60);
        runUntilIdle();
        EXPECT_EQ(heard(kFirst), c.heardInAll);
        EXPECT_EQ(keptOrders(), std::vector<std::string>{});
        EXPECT_TRUE(client().owedNotifications().empty());
    }
}

// A write that fails as a paid order is kept before it is told: the person hears at once that it
// goes no further than this run, the notification goes out all the same, and what the file held
// is not lost. Once the disk has room, the next tick writes the file as the run has it.
TEST_F(PaymentOwedNotificationTest, AKeepThatFailsIsToldAndTheOrderIsStillTold) {
    downForNext();
    payAndConfirm(kFirst);
    ASSERT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
    told_.clear();
    server_.setReply("/pay/notify", FixtureReply::heldUntilReleased(FixtureReply::text("success")));
    {
        testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        bool back = false;
        client().pay(kSecond, "com.example.tessaro", [&back](const nlohmann::json&) { back = true; });
        runUntilIdle();
        ASSERT_TRUE(client().pendingOrder());
        client().confirmPending();
        // Both are out (the owed one told again first), neither answered: the person already knows.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 2; }));
        EXPECT_EQ(heard(kSecond), 1);
        EXPECT_EQ(told_, (std::vector<std::string>{"BBBBBBBBBBBBBB2 not kept"}));
        EXPECT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
        server_.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return back && client().owedNotifications().empty(); }));
        EXPECT_EQ(keptOrders(), (std::vector<std::string>{kFirst}));
    }
    EXPECT_EQ(told_, (std::vector<std::string>{"BBBBBBBBBBBBBB2 not kept"}));
    advance(30);
    ASSERT_TRUE(waitFor([&] { return keptOrders().empty(); }));
    advance(60);
    runUntilIdle();
    EXPECT_EQ(heard(kFirst), 2);
    EXPECT_EQ(heard(kSecond), 1);
}

// A file that cannot be read at the start and reads again in the run: at the next tick the
// orders it holds and those paid meanwhile are written into it together and told, so that a kill
// after that loses none of them.
TEST_F(PaymentOwedNotificationTest, AFileThatReadsAgainInTheRunKeepsAndTellsItsOrdersAndTheRuns) {
    struct Case {
        const char* name;
        std::vector<std::string> fileHolds;
        bool paidMeanwhile;
    };
    const Case cases[] = {
        {"an order owed from an earlier run", {kFirst}, false},
        {"an order paid while it could not be read", {}, true},
        {"both", {kFirst}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentClient::resetShared();
        (void)files::remove(owedFile().parent_path());
        server_.clearRequests();
        told_.clear();
        ASSERT_TRUE(files::createDirectories(owedFile().parent_path()));
        ASSERT_TRUE(files::writeAtomically(owedFile(), Json{{"orders", c.fileHolds}}.dump()));
        std::vector<std::string> owed = c.fileHolds;
        if (c.paidMeanwhile) owed.push_back(kSecond);
        LogCapture log;
        {
            testing::UnreadableFile unreadable(owedFile());
            ASSERT_TRUE(unreadable.ok());
            watch();
            client().resumeOwedNotifications();
            if (c.paidMeanwhile) {
                downForNext();
                payAndConfirm(kSecond);
                EXPECT_EQ(told_, (std::vector<std::string>{"BBBBBBBBBBBBBB2 not kept"}));
            }
            EXPECT_EQ(heard(kFirst), 0);
        }
        // The next tick reads it, writes what is owed into it, and tells it (still unanswered).
        downForNext(int(owed.size()));
        advance(30);
        ASSERT_TRUE(waitFor([&] {
            return heard(kFirst) == (c.fileHolds.empty() ? 0 : 1) && heard(kSecond) == (c.paidMeanwhile ? 2 : 0) &&
                   server_.unusedReplyCount() == 0 && net::HttpClient::requestsInFlight() == 0;
        }));
        EXPECT_EQ(keptOrders(), owed);
        EXPECT_EQ(client().owedNotifications(), owed);
        EXPECT_TRUE(log.contains("can be read again"));

        PaymentClient::resetShared();
        watch();
        client().resumeOwedNotifications();
        ASSERT_TRUE(waitFor([&] { return client().owedNotifications().empty() && keptOrders().empty(); }));
        EXPECT_EQ(heard(kFirst), c.fileHolds.empty() ? 0 : 2);
        EXPECT_EQ(heard(kSecond), c.paidMeanwhile ? 3 : 0);
    }
}

}  // namespace
}  // namespace platform::services
