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
// the order is notified at the site address.
struct PurchaseOrder {
    std::string subject;
    std::string body;
    std::string totalFee;
    std::optional<std::string> notifyUrl;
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
PurchaseStart startPurchase(const PurchaseOrder& purchase, const std::function<void(const PaymentOrder&)>& record,
                            std::function<void(const PaymentOrder& order, const nlohmann::json& result)> completion);

}  // namespace wallet
