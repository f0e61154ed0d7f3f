#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace platform::services {

// The payment app's client. pay() takes a signed order to the payment app; here a confirmation
// step stands in for that app (the window's UI or a test answers it, or the setting
// "payment.confirmation" = "pay" / "cancel" / "fail" answers on the next turn; "ask", the
// default, waits). Like the real app it then opens the application again through the
// application's URL hook with "<scheme>://safepay/?..." carrying the result, and the
// application hands that URL to processReturn(), which calls its standby callback with the
// result dictionary. Only when no URL hook is installed, or the scheme cannot be opened, does
// the result go to pay()'s completion instead: each order's result reaches exactly one of the
// two callbacks, once. A return URL for an order this client did not hand over (or already
// answered) is ignored.
//
// The result dictionary holds text values: "resultStatus" ("9000" paid, "6001" cancelled by the
// user, "4000" failed), "result" (for a paid order, the order's fields followed by
// success="true"; otherwise empty) and "memo". Neither the order nor the result is ever logged.
//
// pay() may be called from any thread; everything else, and every callback, runs on the main
// thread.
class PaymentClient : public std::enable_shared_from_this<PaymentClient> {
public:
    // Made on first use; resetShared() drops it now (tests that start the client again),
    // ProcessState::resetAll() with the rest of the process's state.
    static PaymentClient& shared() { return instance().get(); }
    static void resetShared() { instance().reset(); }

    using ResultCallback = std::function<void(const nlohmann::json& resultDictionary)>;

    static constexpr const char* kStatusPaid = "9000";
    static constexpr const char* kStatusCancelled = "6001";
    static constexpr const char* kStatusFailed = "4000";

    void pay(const std::string& orderString, const std::string& appScheme, ResultCallback completion);
    // Reads a return URL (host exactly "safepay"). True when it answered an outstanding order
    // and `standby` ran (before this returns).
    bool processReturn(const std::string& url, const ResultCallback& standby);

    // How the payment app opens the application (the application's URL handler).
    void setOpenApplicationUrl(std::function<void(const std::string& url)> hook) { openUrl_ = std::move(hook); }

    // What the confirmation step shows: never the whole order.
    struct PendingOrder {
        std::uint64_t id = 0;
        std::string subject;
        std::string totalFee;
        std::string tradeNo;
        std::string notifyUrl;   // where the merchant's server hears of it (its own, for a merchant's use)
    };
    // The window's UI shows the confirmation through this hook.
    std::function<void(const PendingOrder&)> onConfirmation;
    // What the payment service does besides for a paid order: it tells the merchant's server, at
    // the order's notification address, with the whole signed order, and answers "true" when the
    // server has taken it. Whoever stands in for that server here (the sandbox) hears it; nobody
    // does otherwise. Runs on the main thread when the order is paid, before the result goes
    // back to the application.
    // With no such hook, the setting "payment.serviceNotifyUrl" (a sandbox in another process
    // gives it) names where the payment service hears of a paid order over HTTP (a form POST
    // with the signed order in "order"; the server has taken it when it answers "success"); the
    // result then goes back to the application once that request has ended, whatever its
    // outcome, and at most 10 s after.
    std::function<bool(const std::string& signedOrder)> onPaidNotification;

    // A paid order is owed its notification until the merchant's server has answered it: the
    // payment service keeps it whole in Library/payment/notifications.json before it tells the
    // server the first time, and takes it out once the server has answered, so a client killed at
    // any moment loses none and an order answered is not told again. The file is a KeptFile of
    // the person's (unreadable: told once and never written over; damaged: set aside and named on
    // the console). The owed orders are told again at the next paid order, at each start
    // (resumeOwedNotifications()) and every kOwedRetryInterval while any is owed. While the file
    // cannot be read, or a write of it failed, each tick reads it again and writes it: once it
    // can, the orders it holds and those this run holds are kept together, and told. The server
    // books an order once by its trade number, so an order told twice is booked once.
    static constexpr Duration kOwedRetryInterval = std::chrono::seconds(30);
    // Reads the owed orders and tells them again (the application's start).
    void resumeOwedNotifications();
    // The signed orders owed now, oldest first.
    const std::vector<std::string>& owedNotifications() const { return owed_; }
    // The person hears of a paid order the merchant's server has not heard of: at once when it
    // cannot be kept before it is told (`kept` false: the file could not be written; it is told
    // all the same, while this run lasts), and when its first notification goes unanswered,
    // unless they heard it was not kept and it still is not (`kept` true: a later run tells it too).
    std::function<void(const PendingOrder& order, bool kept)> onNotificationOwed;
    // An owed order the merchant's server has now answered, when it was told again (its first
    // notification went unanswered, or it was owed from an earlier run): once an order, on the main
    // thread, after the file has been written without it. The merchant has the order now.
    std::function<void(const PendingOrder& order)> onOwedAnswered;
    // What the window says of such an order (after its subject and amount).
    static constexpr const char* kOwedWords = "支付成功。商户暂未收到支付通知，支付宝会继续通知，商户收到后即为您到账。";
    static constexpr const char* kOwedNotKeptWords =
        "支付成功。商户暂未收到支付通知，支付宝会继续通知；但这笔订单无法存到设备上，关闭特萨罗后将不再通知。"
        "如未到账，请凭交易号联系客服：";

    std::optional<PendingOrder> pendingOrder() const;
    // The confirmation step's answers.
    void confirmPending();
    void cancelPending();
    void failPending();

    ~PaymentClient();
    PaymentClient(const PaymentClient&) = delete;
    PaymentClient& operator=(const PaymentClient&) = delete;

private:
    static constexpr Duration kServiceNotifyTimeout = std::chrono::seconds(10);
    static ProcessInstance<PaymentClient>& instance();
    struct Order {
        PendingOrder shown;
        std::string unsignedOrder;
        std::string signedOrder;
        std::string appScheme;
        ResultCallback completion;
    };

    PaymentClient() = default;
    // What the confirmation step shows of a signed order (its id 0); nullopt for one it cannot read.
    static std::optional<PendingOrder> shownOf(const std::string& signedOrder);
    void accept(std::string orderString, std::string appScheme, ResultCallback completion);
    void answer(const char* status);
    void deliver(Order order, nlohmann::json result);
    // Whether anybody hears of a paid order (the hook, or the service's address).
    bool canNotifyService() const;
    // Tells the merchant's server of one paid order (the hook, else HTTP); `done` hears whether
    // it answered, on the main thread (at once with the hook), unless this client is gone by then.
    void notifyService(const std::string& signedOrder, std::function<void(PaymentClient&, bool answered)> done);
    // Keeps a newly paid order before it is told: false when it could not be written.
    bool keep(const Order& order);
    // The first notification of a newly paid order has ended.
    void firstToldEnded(const Order& order, bool kept, bool answered);
    // Tells every owed order again (those whose first notification is out wait for it); those
    // answered are no longer owed.
    void retryOwed();
    // Reads the file once a run, and again while it could not be read.
    void readOwed();
    // Writes the owed orders; a failure leaves the file to be written again at the next tick.
    [[nodiscard]] Result<void> writeOwed();
    void scheduleRetries();

    std::function<void(const std::string&)> openUrl_;
    std::uint64_t nextId_ = 1;
    std::optional<Order> pending_;
    std::map<std::uint64_t, bool> awaitingReturn_;   // orders whose result went out by URL
    std::vector<std::string> owed_;                  // signed orders, oldest first
    std::vector<std::string> firstOut_;              // orders whose first notification is out
    std::optional<KeptFile> owedFile_;               // made by readOwed()
    bool owedUnsaved_ = false;                       // the file lacks what owed_ says: written at each tick
    int owedRoundsOut_ = 0;                          // retries told and not yet answered
    std::shared_ptr<Timer> retryTimer_;
};

}  // namespace platform::services
