#include "wallet/PendingPayment.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/ProcessState.h"

#include <utility>

namespace wallet::PendingPurchase {

PendingPayment& current() {
    static PendingPayment& pending = platform::ProcessState::keep(
        "wallet.pendingPurchase", new PendingPayment, [](PendingPayment& p) { p = PendingPayment{}; });
    return pending;
}

void record(PendingPayment payment) {
    // The member paying now is the buyer, whoever is logged in when the payment app returns.
    if (!payment.userId) payment.userId = TSRSystemInfoTool::getUserId();
    current() = std::move(payment);
}

PendingPayment take() { return std::exchange(current(), PendingPayment{}); }

void forgetOrder(const std::optional<std::string>& tradeNO) {
    if (tradeNO && current().buyer == tradeNO) current() = PendingPayment{};
}

}  // namespace wallet::PendingPurchase
