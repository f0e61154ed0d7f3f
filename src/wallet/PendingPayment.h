#pragma once

#include <optional>
#include <string>

// What a paying screen records once it has handed an order to the payment app, read back when
// the payment app returns: buy type "0" fruit, "1" VIP, "2" super fertiliser, and the fields of
// the booking (a fruit purchase the client books itself names its order in `orderId`), with the
// member who pays (`userId`, the logged-in member when it is recorded): the booking is theirs.
struct PendingPayment {
    std::optional<std::string> userId;
    std::optional<std::string> buyType;
    std::optional<std::string> targetUserId;
    std::optional<std::string> vipType;
    std::optional<std::string> paymentMode;
    std::optional<std::string> buyer;
    std::optional<std::string> moneyAmount;
    std::optional<std::string> status;
    std::optional<std::string> rechargeType;
    std::optional<std::string> cardId;
    std::optional<std::string> tessaroNumber;
    std::optional<std::string> orderId;
    std::optional<std::string> manureNumber;
};

namespace wallet {

// The one purchase in flight in the payment app, kept in memory for the process (registered
// with ProcessState) and answered once: each paying screen records its purchase whole, in place
// of whatever was pending, and the payment app's return takes it out. Main thread.
namespace PendingPurchase {

// Records `payment` as the purchase in flight; nothing of an earlier one stays. Without a
// `userId` it is the logged-in member's.
void record(PendingPayment payment);
// The purchase in flight (every field empty when there is none).
PendingPayment& current();
// Takes the purchase in flight out, leaving none.
PendingPayment take();
// Forgets the purchase in flight when it is the order `tradeNO`.
void forgetOrder(const std::optional<std::string>& tradeNO);

}  // namespace PendingPurchase

}  // namespace wallet
