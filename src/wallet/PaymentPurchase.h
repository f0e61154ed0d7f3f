#pragma once

#include "wallet/PaymentOrder.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace wallet {

// The merchant's values, from the settings (never from the source): the partner id
// "payment.partner", the seller account "payment.sellerId", the private key held in the file
// "payment.privateKeyFile", the show address "payment.showUrl", the site address orders are
// notified at "payment.notifyUrl" and the application's scheme "app.urlScheme".
struct MerchantSettings {
    std::string partner;
    std::string sellerId;
    std::string privateKey;
    std::string showUrl;
    std::string siteUrl;
    std::string appScheme;

    static MerchantSettings current();
};

// What one kind of purchase writes into its order; without a notification address of its own
// the order is notified at the site address. A purchase whose notification address names its
// trade number makes the number first and gives it here; otherwise the order gets a new one.
struct PurchaseOrder {
    std::string subject;
    std::string body;
    std::string totalFee;
    std::optional<std::string> notifyUrl;
    std::optional<std::string> tradeNO = std::nullopt;
};

// An order of the merchant for one purchase: partner and seller, a new trade number, the
// purchase's subject, body, fee and notification address, then the fixed service
// ("mobile.securitypay.pay"), payment type "1", character set "utf-8", 30 minutes to pay and
// the show address.
PaymentOrder makeOrder(const MerchantSettings& merchant, const PurchaseOrder& purchase);
// The signed order the payment app takes: the order text, then the signature and its type.
std::string signedOrderString(const std::string& orderText, const std::string& signature);
// Whether the payment app's result says the order was paid: "resultStatus" reads 9000 and
// "result" holds success="true".
bool isPaid(const nlohmann::json& result);

enum class PurchaseStart { HandedOver, MissingMerchant, NotSigned };

// Every purchase paid through the payment app goes this way. Without a partner id or a seller
// account the alert "缺少partner或者seller。" shows and nothing is made. Otherwise the order is
// made and signed; when it cannot be signed an alert says so and nothing more happens. Only a
// signed order is recorded (`record`, where the purchase in flight is kept for the return
// through the application's URL scheme) and handed to the payment client. `completion` hears
// the result with the very order that was paid, when the payment client answers through its
// completion rather than through the URL scheme (it answers each order once, one way or the
// other). Main thread.
//
// Once the payment app has answered (through either way), the pending purchase is cleared when
// it still names this order, so that a later return cannot be matched against it.
PurchaseStart startPurchase(const PurchaseOrder& purchase, const std::function<void(const PaymentOrder&)>& record,
                            std::function<void(const PaymentOrder& order, const nlohmann::json& result)> completion);

// The same with the order made and signed on a global queue: the alerts, `record` and the
// hand-over then follow on the main thread, in that order, and `started` (if given) hears how
// it went. The merchant's settings are read on that queue too.
void startPurchaseInBackground(PurchaseOrder purchase, std::function<void(const PaymentOrder&)> record,
                               std::function<void(const PaymentOrder& order, const nlohmann::json& result)> completion,
                               std::function<void(PurchaseStart)> started = {});

}  // namespace wallet
