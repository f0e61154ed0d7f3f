#include "wallet/FruitPurchase.h"

#include "core/MemberScope.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PendingPayment.h"
#include "wallet/WalletRules.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/MessageBar.h"

#include <cctype>
#include <map>

namespace wallet {

namespace {

constexpr int kMaxCountDigits = 6;

// A client version as it may stand in an address: letters, digits and dots.
bool plainVersion(const std::string& version) {
    if (version.empty()) return false;
    for (unsigned char c : version) {
        if (!std::isalnum(c) && c != '.') return false;
    }
    return true;
}

}  // namespace

std::string fruitAmountText(long long count) {
    return std::to_string(count / 10) + "." + std::to_string(count % 10);
}

std::optional<FruitQuantity> checkedFruitQuantity(const std::string& amountText, const std::string& countText) {
    // Leading zeros are a number all the same ("07"); anything else that is not a digit is not.
    const auto count = WalletRules::plainNumber(countText, kMaxCountDigits);
    if (!count || *count < 1 || *count > kMaxFruitPerPurchase) return std::nullopt;
    FruitQuantity q{*count, std::to_string(*count), fruitAmountText(*count)};
    if (amountText != q.amountText) return std::nullopt;
    return q;
}

PurchaseOrder fruitOrder(const FruitQuantity& quantity, std::optional<std::string> notifyUrl,
                         std::optional<std::string> tradeNO) {
    return {"特萨罗购买", "购买了" + quantity.countText + "个特萨罗", quantity.amountText, std::move(notifyUrl),
            std::move(tradeNO)};
}

std::optional<std::string> rechargeNotifyUrl(const std::string& userId, const FruitQuantity& quantity,
                                             const std::string& tradeNO) {
    const std::string api = platform::settings::string("api.baseUrl");
    const std::string version = TSRSystemInfoTool::getClientVersion();
    if (api.empty() || !WalletRules::plainNumber(userId, 18) || !plainVersion(version)) return std::nullopt;
    // Every value is a plain number or a trade number (letters and digits): none can end the
    // query or the quoted value early, so nothing needs escaping.
    return api + "fruit.php?mod=alipayrecharge&uid=" + userId + "&tessaroNumber=" + quantity.countText +
           "&buyer=" + tradeNO + "&moneyAmount=" + quantity.amountText + "&clientType=1&clientVersion=" + version;
}

std::optional<RechargeNotice> rechargeOfNotifyUrl(const std::string& notifyUrl) {
    const std::string head = platform::settings::string("api.baseUrl") + "fruit.php?";
    if (head == "fruit.php?" || notifyUrl.rfind(head, 0) != 0) return std::nullopt;
    // Every value of the address is a plain number or a trade number: nothing in it is escaped.
    std::map<std::string, std::string> values;
    for (const auto& pair : platform::text::split(notifyUrl.substr(head.size()), "&")) {
        const auto eq = pair.find('=');
        if (eq != std::string::npos) values.emplace(pair.substr(0, eq), pair.substr(eq + 1));
    }
    if (values["mod"] != "alipayrecharge" || !WalletRules::plainNumber(values["uid"], 18) || values["buyer"].empty()) {
        return std::nullopt;
    }
    const auto quantity = checkedFruitQuantity(values["moneyAmount"], values["tessaroNumber"]);
    if (!quantity) return std::nullopt;
    return RechargeNotice{values["uid"], *quantity, values["buyer"]};
}

void recordFruitPurchase(const PaymentOrder& order, const FruitQuantity& quantity, FruitBooking booking) {
    PendingPayment pending;
    pending.buyType = "0";
    pending.rechargeType = "2";
    pending.cardId = "";
    pending.tessaroNumber = quantity.countText;
    pending.buyer = order.tradeNO;
    pending.moneyAmount = quantity.amountText;
    if (booking == FruitBooking::ByClient) pending.orderId = order.tradeNO;
    PendingPurchase::record(std::move(pending));
}

void tellRechargeReply(const nlohmann::json& body) {
    const auto code = replyCode(body);
    if (code == "0") Prompts::alert("支付成功");
    else if (code == "1") Prompts::alert("充值卡不存在");
    else if (code == "2") Prompts::alert("充值卡失效");
    platform::services::AnalyticsClient::shared().event("tsr_me_buyTessaro");
}

void tellClientBookingReply(const nlohmann::json& body) {
    // A refusal has been told, with the order's trade number (PaymentBooking): the card's words
    // would mean nothing here.
    if (!replySucceeded(body)) {
        platform::services::AnalyticsClient::shared().event("tsr_me_buyTessaro");
        return;
    }
    tellRechargeReply(body);
    // The basket's reply tells the count itself; an ask that gets no answer is sent again while
    // the buyer (logged in now) stays logged in, and until then the copies stay as they were, with
    // nothing more said.
    if (const auto member = MemberScope::current()) {
        PaymentBooking::shared().askUntilAnswered(*member, PaymentBooking::usableFruit(*member),
                                                  [](const nlohmann::json&) {});
    }
}

void tellRechargeFailed() {
    Prompts::bar("购买失败", platform::ui::MessageBarStyle::Error);
}

}  // namespace wallet
