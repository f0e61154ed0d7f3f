#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"

#include <memory>
#include <string>

// The fruit purchase the mall's goods detail starts when the user's fruit does not cover an
// exchange: one instance for the process, never shown, which buys the fruit in the payment app
// and books the paid order itself ("recharge" of type "2", kept until the server answers:
// wallet::PaymentBooking; the order's notification address is the bare site, so nobody else
// books it). The booking's reply is told as the recharge screen tells a card's, and once booked
// the member's usable fruit is asked for anew (wallet::tellClientBookingReply). Main thread.
class TSRVIPViewController final : public TSRBaseViewController2, public TSRMeHttpRequestDelegate {
public:
    // The process's instance, made on first use; ProcessState::resetAll() drops it.
    static std::shared_ptr<TSRVIPViewController> shareSingleton();

    // Builds, signs and hands over the order of `tessaroNum` fruit for `amount` yuan (the
    // purchase dialog's texts); a count that is not a plain number, or an amount that is not its
    // price, makes no order and says so.
    void loginAlipay(const std::string& amount, const std::string& tessaroNum);

    // The booking's reply. An attempt that gets none is not the end of the booking: it is kept
    // and sent again, and the person hears once that the purchase counts once it is booked.
    void rechargeWithResultBody(const nlohmann::json& body) override;
    void rechargeFailed() override;
};
