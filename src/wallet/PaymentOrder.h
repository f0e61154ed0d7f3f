#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wallet {

// One order for the payment app. Every field is optional text; the order text (description())
// writes the set ones as key="value" pairs joined by "&", in the order of the members below
// (partner first, with no "&" before it), then the extra parameters in their order. Values go
// in verbatim: the quotes, not escaping, tell where a value ends. A plain record; any thread.
struct PaymentOrder {
    std::optional<std::string> partner;              // "partner": the merchant at the payment service
    std::optional<std::string> seller;               // "seller_id": the merchant's payment account
    std::optional<std::string> tradeNO;              // "out_trade_no"
    std::optional<std::string> productName;          // "subject"
    std::optional<std::string> productDescription;   // "body"
    std::optional<std::string> amount;               // "total_fee": yuan, as text
    std::optional<std::string> notifyURL;            // "notify_url"
    std::optional<std::string> service;              // "service"
    std::optional<std::string> paymentType;          // "payment_type"
    std::optional<std::string> inputCharset;         // "_input_charset"
    std::optional<std::string> itBPay;               // "it_b_pay": time allowed for paying
    std::optional<std::string> showUrl;              // "show_url"
    std::optional<std::string> signDate;             // "sign_date"
    std::optional<std::string> appID;                // "app_id"
    std::vector<std::pair<std::string, std::string>> extraParams;

    // The order text, as the payment app reads it.
    std::string description() const;
};

// A trade number: 15 characters of 0-9 and A-Z from the operating system's cryptographic
// generator. No number is handed out twice in one process, however close together they are
// asked for. Any thread.
std::string generateTradeNO();

}  // namespace wallet
