// The application delegate's payment return and push hand-over: a paid order that comes back
// from the payment app is booked on the server; the push client gets what the platform
// delivers.

#include "app/AppDelegate.h"

#include "core/TSRMeHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/PendingPayment.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PushClient.h"

#include <utility>

namespace {

constexpr int kNewData = 0;   // the platform's "new data" background-fetch result

}  // namespace

bool AppDelegate::respondsTo(platform::ui::ApplicationDelegate::Method m) const {
    using M = platform::ui::ApplicationDelegate::Method;
    return m == M::OpenURLSourceApplicationAnnotation || m == M::DidReceiveRemoteNotificationFetchCompletionHandler;
}

bool AppDelegate::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed;
}

bool AppDelegate::respondsTo(TSRSquareHttpRequestDelegate::Method m) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    return m == M::BuySupperManureWithResultBody || m == M::BuySupperManureFailed;
}

std::optional<std::string> AppDelegate::tradeNumberOf(const std::string& result) {
    static const std::string key = "out_trade_no=\"";
    const auto at = result.find(key);
    if (at == std::string::npos) return std::nullopt;
    const auto end = result.find('"', at + key.size());
    if (end == std::string::npos) return std::nullopt;
    return result.substr(at + key.size(), end - at - key.size());
}

std::string AppDelegate::hostOfUrl(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    std::string authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    return authority.substr(0, authority.find(':'));
}

bool AppDelegate::applicationOpenURLSourceApplicationAnnotation(platform::ui::Application&, const std::string& url,
                                                                const std::string&, const nlohmann::json&) {
    if (hostOfUrl(url) == "safepay") {
        auto self = sharedAs<AppDelegate>();
        platform::services::PaymentClient::shared().processReturn(
            url, [self](const nlohmann::json& result) { self->paymentResult(result); });
    }
    return true;
}

void AppDelegate::paymentResult(const nlohmann::json& result) {
    // The result itself is never logged.
    platform::logLine("app", "the payment app returned");
    const auto status = platform::json::text(result, "resultStatus");
    const auto text = platform::json::text(result, "result");
    // The pending purchase is answered now, whatever the answer: nothing later is matched
    // against it.
    PendingPayment p = wallet::PendingPurchase::take();
    p.status = status;
    if (!wallet::isPaid(result)) return;
    // Only the order the pending purchase recorded is booked from it.
    if (const auto trade = tradeNumberOf(*text); trade && *trade != p.buyer.value_or("")) {
        platform::logLine("app", "a paid order that is not the pending purchase was not booked");
        return;
    }
    auto v = [](const std::optional<std::string>& s) { return s.value_or(""); };
    // Booked for the member who paid, whoever is logged in by the time the payment app returns;
    // its answer is theirs alone (wallet::PaymentBooking).
    const std::string userId = p.userId.value_or(TSRSystemInfoTool::getUserId());
    auto self = sharedAs<AppDelegate>();
    const std::string buyType = v(p.buyType);
    using wallet::PaymentBooking;
    auto& bookings = PaymentBooking::shared();
    if (buyType == "1") {
        bookings.book(PaymentBooking::vip(userId, v(p.targetUserId), v(p.vipType), v(p.paymentMode), v(p.buyer),
                                          v(p.moneyAmount), v(p.status)),
                      [self](const nlohmann::json& body) { self->buyVIPServiceWithResultBody(body); });
    } else if (buyType == "2") {
        bookings.book(PaymentBooking::superManure(userId, v(p.manureNumber), v(p.paymentMode), v(p.buyer),
                                                  v(p.moneyAmount), v(p.status)),
                      [self](const nlohmann::json& body) { self->buySupperManureWithResultBody(body); });
    } else if (buyType == "0" && v(p.rechargeType) == "2" && !v(p.orderId).empty()) {
        // Fruit whose order the server is not notified of is booked by the client.
        bookings.book(PaymentBooking::fruit(userId, v(p.tessaroNumber), v(p.orderId), v(p.moneyAmount), v(p.status)),
                      wallet::tellClientBookingReply);
    }
    // Any other fruit purchase is booked by the server itself.
}

void AppDelegate::buyVIPServiceWithResultBody(const nlohmann::json& body) {
    wallet::PaymentBooking::bookingReplyOf(wallet::Booking::Kind::Vip)(body);
}

// The booking is kept and sent again until the server answers it (wallet::PaymentBooking).
void AppDelegate::buyVIPServiceFailed() { platform::logLine("app", "购买VIP服务失败"); }

void AppDelegate::buySupperManureWithResultBody(const nlohmann::json& body) {
    wallet::PaymentBooking::bookingReplyOf(wallet::Booking::Kind::SuperManure)(body);
}

void AppDelegate::buySupperManureFailed() { platform::logLine("app", "购买超级肥料回调失败"); }

void AppDelegate::initPushvaneConfigWithDic(const nlohmann::json& launchOptions) {
    auto& push = platform::services::PushClient::shared();
    push.registerForRemoteNotificationTypes(platform::services::kPushTypeBadge | platform::services::kPushTypeSound |
                                                platform::services::kPushTypeAlert,
                                            nullptr);
    push.setupWithOption(launchOptions);
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    platform::ui::Application&, const nlohmann::json& userInfo, std::function<void(int)> completion) {
    platform::services::PushClient::shared().handleRemoteNotification(userInfo);
    if (completion) completion(kNewData);
}

void AppDelegate::applicationDidReceiveLocalNotification(platform::ui::Application&,
                                                         const platform::ui::LocalNotification& notification) {
    platform::services::LocalNotification n;
    n.fireDate = notification.fireDate;
    n.alertBody = notification.alertBody;
    n.alertAction = notification.alertAction;
    n.timeZone = notification.timeZone;
    n.soundName = notification.soundName;
    n.userInfo = notification.userInfo;
    platform::services::PushClient::shared().showLocalNotificationAtFront(n, nullptr);
}
