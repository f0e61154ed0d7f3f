#include "wallet/PaymentAppOrders.h"

#include "core/MemberScope.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PendingPayment.h"

#include "platform/ui/AlertView.h"

namespace wallet::PaymentAppOrders {

std::string buyerOf(const Order& order) {
    if (const auto recharge = rechargeOfNotifyUrl(order.notifyUrl)) return recharge->userId;
    const auto& pending = PendingPurchase::current();
    if (pending.buyer == order.tradeNo && pending.userId) return *pending.userId;
    return MemberScope::current().value_or("");
}

void tellOwed(const Order& order, bool kept) {
    using platform::services::PaymentClient;
    PaymentBooking::shared().paymentAppToldOwed(order.tradeNo, kept);
    const std::string words = kept ? std::string(PaymentClient::kOwedWords)
                                   : std::string(PaymentClient::kOwedNotKeptWords) + order.tradeNo;
    auto show = [text = order.subject + "\n¥" + order.totalFee + "\n" + words] {
        platform::ui::AlertView::create("支付宝", text, nullptr, std::string("确定"))->show();
    };
    // An order nobody can be named for is said at once: the payment app's news is lost otherwise.
    if (const std::string buyer = buyerOf(order); !buyer.empty()) MemberScope::whenLoggedIn(buyer, std::move(show));
    else show();
}

void tellOwedAnswered(const Order& order) {
    const auto recharge = rechargeOfNotifyUrl(order.notifyUrl);
    if (!recharge || recharge->tradeNO != order.tradeNo) return;
    // The server booked it on the notification, as it books a purchase the client books itself:
    // the buyer hears it as such a booking's answer.
    PaymentBooking::shared().tellBuyer(PaymentBooking::fruit(recharge->userId, recharge->quantity.countText,
                                                             order.tradeNo, recharge->quantity.amountText, "9000"),
                                       nlohmann::json{{"resultCode", "0"}});
}

}  // namespace wallet::PaymentAppOrders
