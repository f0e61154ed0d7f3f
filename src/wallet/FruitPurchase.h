#pragma once

#include "wallet/PaymentOrder.h"
#include "wallet/PaymentPurchase.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace wallet {

// Fruit bought with money in the payment app, 1 yuan for 10 fruit, from the recharge screen
// (booked by the server, which the payment service notifies) or from the mall's shared
// purchase (booked by the client). What the purchase dialog hands over is checked before
// anything goes into an order: the count must be a plain decimal number of 1 to 999999 fruit,
// and the amount what that many fruit cost; the order is then written from the checked number,
// never from the typed text. Main thread, except where said.
struct FruitQuantity {
    long long count = 0;
    std::string countText;    // the count in decimal, as the order and the booking carry it
    std::string amountText;   // the price in yuan with one decimal ("0.7" for 7 fruit)
};

constexpr long long kMaxFruitPerPurchase = 999999;

// The price of `count` fruit in yuan, with one decimal, computed in tenths.
std::string fruitAmountText(long long count);
// The checked quantity; nullopt when the count is not a plain number in range or the amount is
// not its price (the dialog writes the amount from the count, so they agree unless something
// else changed one of them). Any thread.
std::optional<FruitQuantity> checkedFruitQuantity(const std::string& amountText, const std::string& countText);

// The order of a fruit purchase: subject "特萨罗购买", body "购买了N个特萨罗".
PurchaseOrder fruitOrder(const FruitQuantity& quantity, std::optional<std::string> notifyUrl = std::nullopt,
                         std::optional<std::string> tradeNO = std::nullopt);
// The recharge screen's notification address for the order `tradeNO`: the API's fruit script
// with "alipayrecharge", the user, the count, the trade number and the amount; nullopt when the
// user id is not a plain number or the API address is not configured. Any thread.
std::optional<std::string> rechargeNotifyUrl(const std::string& userId, const FruitQuantity& quantity,
                                             const std::string& tradeNO);

// What a recharge screen's notification address names (the address rechargeNotifyUrl makes): the
// member who bought, the checked quantity and the trade number; nullopt for any other address (the
// site address of the purchases the client books itself, another server's). Any thread.
struct RechargeNotice {
    std::string userId;
    FruitQuantity quantity;
    std::string tradeNO;
};
std::optional<RechargeNotice> rechargeOfNotifyUrl(const std::string& notifyUrl);

// Records a handed-over fruit purchase as the pending purchase (buy type "0", recharge type
// "2", the count, the trade number as buyer and the amount). A purchase the client books itself
// also names its order in `orderId`, so that a return through the application's URL scheme
// books it too.
enum class FruitBooking { ByServer, ByClient };
void recordFruitPurchase(const PaymentOrder& order, const FruitQuantity& quantity, FruitBooking booking);

// What a recharge reply shows, a card's or a bought purchase's: "0" the alert "支付成功", "1"
// "充值卡不存在", "2" "充值卡失效", nothing for other codes; then the analytics event
// "tsr_me_buyTessaro". And what a recharge that got no reply shows: the message bar "购买失败".
void tellRechargeReply(const nlohmann::json& body);
void tellRechargeFailed();
// What the booking of a fruit purchase the client books itself (the mall's) shows to its buyer,
// who is logged in: once the server has booked it ("0"), as tellRechargeReply, and the member's
// usable fruit is asked for anew, so that the copies screens keep of it count the fruit bought
// (UsableFruit). A refusal (told by PaymentBooking, with the trade number) shows nothing more and
// changes no copy.
void tellClientBookingReply(const nlohmann::json& body);

}  // namespace wallet
