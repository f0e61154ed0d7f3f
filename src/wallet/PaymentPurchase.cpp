#include "wallet/PaymentPurchase.h"

#include "core/Prompts.h"
#include "wallet/PaymentOrderSigner.h"
#include "wallet/PendingPayment.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/PaymentClient.h"

namespace wallet {

namespace {

constexpr int kPaidStatus = 9000;

using Record = std::function<void(const PaymentOrder&)>;
using Completion = std::function<void(const PaymentOrder& order, const nlohmann::json& result)>;

// An order made and signed, ready to hand over (or why it is not).
struct Prepared {
    PurchaseStart start = PurchaseStart::MissingMerchant;
    PaymentOrder order;
    std::string signedOrder;
    std::string appScheme;
};

// Any thread: reads the settings and the key file, makes and signs the order.
Prepared prepare(const PurchaseOrder& purchase) {
    Prepared p;
    const MerchantSettings merchant = MerchantSettings::current();
    if (merchant.partner.empty() || merchant.sellerId.empty()) return p;
    p.order = makeOrder(merchant, purchase);
    const std::string text = p.order.description();
    const auto signature = PaymentOrderSigner(merchant.privateKey).signString(text);
    if (!signature) {
        p.start = PurchaseStart::NotSigned;
        return p;
    }
    p.start = PurchaseStart::HandedOver;
    p.signedOrder = signedOrderString(text, *signature);
    p.appScheme = merchant.appScheme;
    return p;
}

// Main thread: tells what stopped the purchase, or records it and hands it over.
PurchaseStart finish(Prepared p, const Record& record, Completion completion) {
    switch (p.start) {
    case PurchaseStart::MissingMerchant: Prompts::alert("缺少partner或者seller。"); return p.start;
    case PurchaseStart::NotSigned: Prompts::alert("订单签名失败，暂时无法支付"); return p.start;
    case PurchaseStart::HandedOver: break;
    }
    if (record) record(p.order);
    platform::services::PaymentClient::shared().pay(
        p.signedOrder, p.appScheme, [order = p.order, completion = std::move(completion)](const nlohmann::json& result) {
            PendingPurchase::forgetOrder(order.tradeNO);
            if (completion) completion(order, result);
        });
    return PurchaseStart::HandedOver;
}

}  // namespace

MerchantSettings MerchantSettings::current() {
    MerchantSettings m;
    m.partner = platform::settings::string("payment.partner");
    m.sellerId = platform::settings::string("payment.sellerId");
    m.showUrl = platform::settings::string("payment.showUrl");
    m.siteUrl = platform::settings::string("payment.notifyUrl");
    m.appScheme = platform::settings::string("app.urlScheme", "tessaro");
    const std::string keyFile = platform::settings::string("payment.privateKeyFile");
    if (!keyFile.empty()) {
        if (auto key = platform::files::read(keyFile)) m.privateKey = std::move(*key);
    }
    return m;
}

PaymentOrder makeOrder(const MerchantSettings& merchant, const PurchaseOrder& purchase) {
    PaymentOrder order;
    order.partner = merchant.partner;
    order.seller = merchant.sellerId;
    order.tradeNO = purchase.tradeNO ? *purchase.tradeNO : generateTradeNO();
    order.productName = purchase.subject;
    order.productDescription = purchase.body;
    order.amount = purchase.totalFee;
    order.notifyURL = purchase.notifyUrl.value_or(merchant.siteUrl);
    order.service = "mobile.securitypay.pay";
    order.paymentType = "1";
    order.inputCharset = "utf-8";
    order.itBPay = "30m";
    order.showUrl = merchant.showUrl;
    return order;
}

std::string signedOrderString(const std::string& orderText, const std::string& signature) {
    return orderText + "&sign=\"" + signature + "\"&sign_type=\"" + PaymentOrderSigner::algorithmName() + "\"";
}

bool isPaid(const nlohmann::json& result) {
    const auto status = platform::json::text(result, "resultStatus");
    const auto text = platform::json::text(result, "result");
    return status && platform::text::intValue(*status) == kPaidStatus && text &&
           text->find("success=\"true\"") != std::string::npos;
}

PurchaseStart startPurchase(const PurchaseOrder& purchase, const std::function<void(const PaymentOrder&)>& record,
                            std::function<void(const PaymentOrder& order, const nlohmann::json& result)> completion) {
    return finish(prepare(purchase), record, std::move(completion));
}

void startPurchaseInBackground(PurchaseOrder purchase, std::function<void(const PaymentOrder&)> record,
                               std::function<void(const PaymentOrder& order, const nlohmann::json& result)> completion,
                               std::function<void(PurchaseStart)> started) {
    platform::DispatchQueue::global()->async([purchase = std::move(purchase), record = std::move(record),
                                              completion = std::move(completion),
                                              started = std::move(started)]() mutable {
        Prepared prepared = prepare(purchase);
        platform::DispatchQueue::main()->async([prepared = std::move(prepared), record = std::move(record),
                                                completion = std::move(completion),
                                                started = std::move(started)]() mutable {
            const PurchaseStart how = finish(std::move(prepared), record, std::move(completion));
            if (started) started(how);
        });
    });
}

}  // namespace wallet
