/*
 * Buys fruit through the payment app and books the paid order with the server. loginAlipay checks
 * the count and its price, then gives startPurchase the order and two callbacks: one records the
 * purchase as booked by the client, the other books it once the result says paid. The booking's
 * reply is told through this instance while it lives, and directly otherwise.
 */
#include "wallet/TSRVIPViewController.h"

#include "core/Prompts.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/WalletViews.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"

std::shared_ptr<TSRVIPViewController> TSRVIPViewController::shareSingleton() {
    static platform::ProcessInstance<TSRVIPViewController> instance(
        "wallet.sharedFruitPurchase", [] { return std::make_shared<TSRVIPViewController>(); });
    return instance.shared();
}

void TSRVIPViewController::loginAlipay(const std::string& amount, const std::string& tessaroNum) {
    const auto quantity = wallet::checkedFruitQuantity(amount, tessaroNum);
    if (!quantity) {
        Prompts::bar("请填写正确的购买数量");
        return;
    }
    // Weak, so that a payment still open does not keep the instance alive after the process state
    // has been reset.
    std::weak_ptr<TSRVIPViewController> weak = std::static_pointer_cast<TSRVIPViewController>(sharedController());
    // The fruit is the member's who pays now, whoever is logged in when the payment app answers.
    const std::string buyer = TSRSystemInfoTool::getUserId();
    wallet::startPurchase(
        wallet::fruitOrder(*quantity),
        [q = *quantity](const wallet::PaymentOrder& order) {
            wallet::recordFruitPurchase(order, q, wallet::FruitBooking::ByClient);
        },
        [weak, buyer, q = *quantity](const wallet::PaymentOrder& order, const nlohmann::json& result) {
            // A result that is not paid ends here: nothing is booked.
            if (!wallet::isPaid(result)) return;
            // Booked from the order that was paid, whatever happened to the instance meanwhile.
            wallet::PaymentBooking::shared().book(
                wallet::PaymentBooking::fruit(buyer, q.countText, order.tradeNO.value_or(""), q.amountText,
                                              platform::json::text(result, "resultStatus").value_or("")),
                [weak](const nlohmann::json& body) {
                    // Both ways tell the reply alike, so a dropped instance does not cost the
                    // person the message.
                    if (auto me = weak.lock()) me->rechargeWithResultBody(body);
                    else wallet::tellClientBookingReply(body);
                });
        });
}

void TSRVIPViewController::rechargeWithResultBody(const nlohmann::json& body) { wallet::tellClientBookingReply(body); }

void TSRVIPViewController::rechargeFailed() { wallet::tellRechargeFailed(); }
