#include "wallet/PaymentPurchase.h"

#include "wallet/PaymentOrderSigner.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/AlertView.h"

namespace wallet {

namespace {

constexpr int kPaidStatus = 9000;

void tell(const std::string& message) {
    platform::ui::AlertView::create("提示", message, nullptr, std::string("确定"))->show();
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
    order.tradeNO = generateTradeNO();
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
    const MerchantSettings merchant = MerchantSettings::current();
    if (merchant.partner.empty() || merchant.sellerId.empty()) {
        tell("缺少partner或者seller。");
        return PurchaseStart::MissingMerchant;
    }
    PaymentOrder order = makeOrder(merchant, purchase);
    const std::string text = order.description();
    const auto signature = PaymentOrderSigner(merchant.privateKey).signString(text);
    if (!signature) {
        tell("订单签名失败，暂时无法支付");
        return PurchaseStart::NotSigned;
    }
    if (record) record(order);
    platform::services::PaymentClient::shared().pay(
        signedOrderString(text, *signature), merchant.appScheme,
        [order, completion = std::move(completion)](const nlohmann::json& result) {
            if (completion) completion(order, result);
        });
    return PurchaseStart::HandedOver;
}

}  // namespace wallet
