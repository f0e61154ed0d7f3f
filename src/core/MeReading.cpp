/*
 * Turns delegate-style requests into single reads that end in one callback. Each function makes a
 * reader holding `done`, the reader starts a request with itself as the listener, and the delegate
 * callback that answers calls finish with a body or nullopt. The list and profile reads pass on
 * successful bodies alone, while the recharge passes on whatever body came.
 */
#include "core/MeReading.h"

#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRMeHttpRequestDelegate.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/TSRUserProfileHttpRequestDelegate.h"

#include <memory>
#include <utility>

namespace {

// A refusal by the server becomes nullopt, just like a failed transfer, so callers of these reads
// can't tell the two apart.
std::optional<nlohmann::json> succeeded(const nlohmann::json& body) {
    return replySucceeded(body) ? std::optional<nlohmann::json>(body) : std::nullopt;
}

// One read through the member API.
class MeRead final : public ReplyReading<TSRMeHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    template <class Send>
    void read(Send send) {
        // A new request serves each read, so answers of separate reads can't mix. `send` makes the
        // actual call on it.
        start(std::make_shared<TSRMeHttpRequest>(), std::move(send));
    }
    // A callback missing from this list counts as not implemented and is not delivered, so a new
    // kind of read needs its result and failure methods added here as well as overridden below.
    bool respondsTo(Method m) const override {
        switch (m) {
        case Method::LoadExchangelistWithResultBody:
        case Method::LoadExchangelistFailed:
        case Method::LoadDepositlistWithResultBody:
        case Method::LoadDepositlistFailed:
        case Method::RechargeWithResultBody:
        case Method::RechargeFailed: return true;
        default: return false;
        }
    }
    void loadExchangelistWithResultBody(const nlohmann::json& body) override { finish(succeeded(body)); }
    void loadExchangelistFailed() override { finish(std::nullopt); }
    void loadDepositlistWithResultBody(const nlohmann::json& body) override { finish(succeeded(body)); }
    void loadDepositlistFailed() override { finish(std::nullopt); }
    // Skips the success test on purpose of the result type: a refused recharge still reaches
    // `done` with its body, and nullopt means that no body came.
    void rechargeWithResultBody(const nlohmann::json& body) override { finish(body); }
    void rechargeFailed() override { finish(std::nullopt); }
};

// One read of a profile.
class ProfileRead final : public ReplyReading<TSRUserProfileHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& memberId, const std::string& targetUserId) {
        // The lambda borrows both ids by reference, so it has to run before start returns; the
        // same holds for the lambdas passed to MeRead below.
        start(std::make_shared<TSRUserProfileHttpRequest>(), [&](TSRUserProfileHttpRequest& request) {
            request.loadUserProfileWithUserId(memberId, targetUserId, "1");
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::LoadUserProfileWithResultBody || m == Method::LoadUserProfileFailed;
    }
    void loadUserProfileWithResultBody(const nlohmann::json& body) override { finish(succeeded(body)); }
    void loadUserProfileFailed() override { finish(std::nullopt); }
};

}  // namespace

namespace MeReading {

void exchangeList(const std::string& memberId, Done done) {
    // The reader is a temporary here and no reference is kept, so its life until the answer rests
    // with ReplyReading.
    std::make_shared<MeRead>(std::move(done))->read(
        [&memberId](TSRMeHttpRequest& request) { request.loadExchangelistWithUid(memberId, "1"); });
}

void depositList(const std::string& memberId, Done done) {
    std::make_shared<MeRead>(std::move(done))->read(
        [&memberId](TSRMeHttpRequest& request) { request.loadDepositlistWithUid(memberId, "1"); });
}

void profile(const std::string& memberId, const std::string& targetUserId, Done done) {
    std::make_shared<ProfileRead>(std::move(done))->read(memberId, targetUserId);
}

void rechargeCard(const std::string& memberId, const std::string& cardId, Done done) {
    // Unlike the list reads, this asks the server to act, so calling it again after nullopt may
    // repeat a recharge whose answer was lost.
    std::make_shared<MeRead>(std::move(done))->read([&](TSRMeHttpRequest& request) {
        request.rechargeWithUserId(memberId, "1", cardId, "", "", "", "");
    });
}

}  // namespace MeReading
