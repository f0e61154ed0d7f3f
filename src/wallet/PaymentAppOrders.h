#pragma once

#include "platform/services/PaymentClient.h"

#include <string>

namespace wallet {

// What the payment app's news of a paid order says to the person, and to whom: the member who
// bought it (MemberScope), never another member logged in meanwhile. An order of the recharge
// screen names its buyer in its notification address; any other was recorded as the purchase in
// flight by the member who paid; failing both, it is the member logged in now. Main thread.
namespace PaymentAppOrders {

using Order = platform::services::PaymentClient::PendingOrder;

// The member who bought `order`; empty when nobody can be told.
std::string buyerOf(const Order& order);
// The payment app's words for a paid order its merchant has not heard of yet (`kept`: it keeps the
// order past this run): the "支付宝" alert under the order's subject and amount, shown to its buyer
// now or at their next login in this run (at once when no buyer can be named). The bookings hear it too, so that a booking of the same
// order does not say it again.
void tellOwed(const Order& order, bool kept);
// An owed order the merchant's server has taken at last: an order the server books itself (the
// recharge screen's fruit) is told to its buyer as a booked purchase is (PaymentBooking::tellBuyer:
// now, or at their next login, across restarts), and the usable fruit follows. Orders the client
// books itself are told by their own booking.
void tellOwedAnswered(const Order& order);

}  // namespace PaymentAppOrders

}  // namespace wallet
