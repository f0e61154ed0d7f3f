#include "wallet/PaymentBooking.h"

#include "core/Prompts.h"
#include "core/TSRMeHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace wallet {

namespace {

// Hears the one booking request it was made for and hands its answer on as calls. It keeps
// itself alive until that answer: the request holds its delegate weakly, and every request
// is answered exactly once (a time-out included).
class BookingRelay final : public TSRMeHttpRequestDelegate, public TSRSquareHttpRequestDelegate {
public:
    BookingRelay(PaymentBooking::Reply reply, PaymentBooking::Failure failed)
        : reply_(std::move(reply)), failed_(std::move(failed)) {}

    static std::shared_ptr<BookingRelay> make(PaymentBooking::Reply reply, PaymentBooking::Failure failed) {
        auto relay = std::make_shared<BookingRelay>(std::move(reply), std::move(failed));
        relay->self_ = relay;
        return relay;
    }

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override {
        using M = TSRMeHttpRequestDelegate::Method;
        return m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed || m == M::RechargeWithResultBody ||
               m == M::RechargeFailed;
    }
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override {
        using M = TSRSquareHttpRequestDelegate::Method;
        return m == M::BuySupperManureWithResultBody || m == M::BuySupperManureFailed ||
               m == M::LoadFruitBasketInfoWithResultBody || m == M::LoadFruitBasketInfoFailed;
    }
    void buyVIPServiceWithResultBody(const nlohmann::json& body) override { answer(body); }
    void buyVIPServiceFailed() override { fail(); }
    void rechargeWithResultBody(const nlohmann::json& body) override { answer(body); }
    void rechargeFailed() override { fail(); }
    void buySupperManureWithResultBody(const nlohmann::json& body) override { answer(body); }
    void buySupperManureFailed() override { fail(); }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override { answer(body); }
    void loadFruitBasketInfoFailed() override { fail(); }

private:
    void answer(const nlohmann::json& body) {
        auto keep = std::move(self_);
        if (reply_) reply_(body);
    }
    void fail() {
        auto keep = std::move(self_);
        if (failed_) failed_();
    }

    PaymentBooking::Reply reply_;
    PaymentBooking::Failure failed_;
    std::shared_ptr<BookingRelay> self_;
};

// An attempt that posts through a new request of type `Request`, which `post` is given.
template <class Request, class Post>
PaymentBooking::Attempt attemptThrough(Post post) {
    return [post = std::move(post)](PaymentBooking::Reply reply, PaymentBooking::Failure failed) {
        auto relay = BookingRelay::make(std::move(reply), std::move(failed));
        auto request = std::make_shared<Request>();
        request->setDelegate(relay);
        post(*request);
    };
}

}  // namespace

PaymentBooking::PaymentBooking(Attempt attempt, Reply onReply, Failure onGaveUp)
    : attempt_(std::move(attempt)), onReply_(std::move(onReply)), onGaveUp_(std::move(onGaveUp)) {}

void PaymentBooking::start(Attempt attempt, Reply onReply, Failure onGaveUp) {
    std::shared_ptr<PaymentBooking> booking(
        new PaymentBooking(std::move(attempt), std::move(onReply), std::move(onGaveUp)));
    booking->send(0);
}

void PaymentBooking::send(int attempt) {
    auto self = shared_from_this();
    attempt_(
        [self](const nlohmann::json& body) {
            if (self->onReply_) self->onReply_(body);
        },
        [self, attempt] {
            if (attempt + 1 < kAttempts) {
                platform::logLine("wallet", "a booking got no answer; it is sent again later");
                platform::performAfterDelay(kRetryDelays[static_cast<std::size_t>(attempt)],
                                            [self, attempt] { self->send(attempt + 1); });
                return;
            }
            platform::logLine("wallet", "a paid purchase could not be booked");
            if (self->onGaveUp_) self->onGaveUp_();
            else tellNotBooked();
        });
}

void PaymentBooking::tellNotBooked() {
    Prompts::alert("购买结果提交失败，请联系客服");
}

PaymentBooking::Attempt PaymentBooking::vip(const std::string& userId, const std::string& targetUserId,
                                            const std::string& vipType, const std::string& paymentMode,
                                            const std::string& buyer, const std::string& moneyAmount,
                                            const std::string& status) {
    return attemptThrough<TSRMeHttpRequest>([=](TSRMeHttpRequest& r) {
        r.buyVIPServiceWithUserId(userId, targetUserId, vipType, paymentMode, buyer, moneyAmount, status);
    });
}

PaymentBooking::Attempt PaymentBooking::fruit(const std::string& userId, const std::string& tessaroNumber,
                                              const std::string& orderId, const std::string& moneyAmount,
                                              const std::string& status) {
    return attemptThrough<TSRMeHttpRequest>([=](TSRMeHttpRequest& r) {
        r.rechargeWithUserId(userId, "2", "", tessaroNumber, orderId, moneyAmount, status);
    });
}

PaymentBooking::Attempt PaymentBooking::superManure(const std::string& userId, const std::string& manureNumber,
                                                    const std::string& paymentMode, const std::string& buyer,
                                                    const std::string& moneyAmount, const std::string& status) {
    return attemptThrough<TSRSquareHttpRequest>([=](TSRSquareHttpRequest& r) {
        r.buySupperManureWithUserId(userId, manureNumber, paymentMode, buyer, moneyAmount, status);
    });
}

PaymentBooking::Attempt PaymentBooking::usableFruit(const std::string& userId) {
    return attemptThrough<TSRSquareHttpRequest>(
        [=](TSRSquareHttpRequest& r) { r.loadFruitBasketInfoWithUserId(userId); });
}

}  // namespace wallet
