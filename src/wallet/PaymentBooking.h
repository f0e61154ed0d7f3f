#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace wallet {

// Books one order the payment app reported paid on the application server, and keeps at it
// until the server has answered: an attempt that gets no reply body (the transfer failed, or
// the envelope carried none) is sent again, with the very same fields, 5, 30 and 120 seconds
// after the failure, four attempts in all. The server treats the order's trade number ("buyer")
// as the booking's identity, so an attempt that reached it although its reply was lost books
// nothing twice. The first reply body ends the booking and goes to `onReply`, whatever its
// "resultCode"; when the last attempt fails too, `onGaveUp` runs, or, when none is given, the
// member is told that the purchase could not be booked. The booking keeps itself alive until
// then, whoever started it. Main thread.
class PaymentBooking final : public std::enable_shared_from_this<PaymentBooking> {
public:
    static constexpr int kAttempts = 4;
    static constexpr std::array<double, kAttempts - 1> kRetryDelays = {5, 30, 120};

    using Reply = std::function<void(const nlohmann::json& body)>;
    using Failure = std::function<void()>;
    // One attempt: posts the booking; exactly one of `reply` and `failed` runs when it is
    // answered.
    using Attempt = std::function<void(Reply reply, Failure failed)>;

    static void start(Attempt attempt, Reply onReply, Failure onGaveUp = {});

    // The attempts of the three bookings ("buyvip", "recharge" of type "2", "buymanure").
    static Attempt vip(const std::string& userId, const std::string& targetUserId, const std::string& vipType,
                       const std::string& paymentMode, const std::string& buyer, const std::string& moneyAmount,
                       const std::string& status);
    static Attempt fruit(const std::string& userId, const std::string& tessaroNumber, const std::string& orderId,
                         const std::string& moneyAmount, const std::string& status);
    static Attempt superManure(const std::string& userId, const std::string& manureNumber,
                               const std::string& paymentMode, const std::string& buyer,
                               const std::string& moneyAmount, const std::string& status);
    // The ask that follows a booked fruit purchase: the member's fruit basket ("fruitplate"),
    // whose reply tells the usable fruit it carries to the screens that keep a copy
    // (UsableFruit), kept at as a booking is, so that a copy counts the fruit bought even when
    // the first ask gets no answer.
    static Attempt usableFruit(const std::string& userId);

    // The alert a member sees when a paid purchase could not be booked.
    static void tellNotBooked();

private:
    PaymentBooking(Attempt attempt, Reply onReply, Failure onGaveUp);
    void send(int attempt);

    Attempt attempt_;
    Reply onReply_;
    Failure onGaveUp_;
};

}  // namespace wallet
