/*
 * Queues sends, or their answers, as closures in `held_` and runs them when a test calls
 * release(). submit() is the one call that does more than forward to `inner_`: depending on
 * `hold_` it either stores the whole send or sends at once and stores the answer that comes back.
 * Both kinds share one queue, which has no lock, so the calls and the answers must arrive on one
 * thread.
 */
#include "platform/testing/ImHeldSendService.h"

namespace platform::testing {

// The queue is moved out before anything runs, because an answer may submit again: that push goes
// into the emptied `held_` and waits for the next release() instead of disturbing this loop.
void ImHeldSendService::release() {
    auto held = std::move(held_);
    held_.clear();
    for (auto& answer : held) answer();
}

void ImHeldSendService::login(const std::string& username, const std::string& secret, bool secretIsToken,
                              const im::ImLoginOrigin& origin, std::weak_ptr<im::ImServiceListener> listener,
                              Reply<im::ImLoginGrant> done) {
    inner_->login(username, secret, secretIsToken, origin, std::move(listener), std::move(done));
}

void ImHeldSendService::logoff(const std::string& token, bool unbind, Reply<void> done) {
    inner_->logoff(token, unbind, std::move(done));
}

void ImHeldSendService::submit(const std::string& token, im::ImEnvelope envelope, Reply<std::int64_t> done) {
    if (hold_ == Hold::Sends) {
        // `mutable` lets the closure move its envelope and callback out, so it can run just once.
        // It goes to `inner` directly, so the answer to a released send isn't held a second time.
        held_.push_back([inner = inner_, token, envelope = std::move(envelope), done = std::move(done)]() mutable {
            inner->submit(token, std::move(envelope), std::move(done));
        });
        return;
    }
    // The service takes the message now and only its result, success or failure, waits. The weak
    // pointer keeps a pending answer from prolonging this object's life; once the object is gone,
    // the answer is dropped and `done` is not called.
    inner_->submit(token, std::move(envelope), [weak = weak_from_this(), done = std::move(done)](Result<std::int64_t> r) {
        if (auto self = weak.lock()) self->held_.push_back([done, r] { done(r); });
    });
}

void ImHeldSendService::acknowledge(const std::string& token, std::vector<std::string> messageIds) {
    inner_->acknowledge(token, std::move(messageIds));
}

void ImHeldSendService::redeliver(const std::string& token, Reply<void> done) {
    inner_->redeliver(token, std::move(done));
}

void ImHeldSendService::findSent(const std::string& token, std::vector<std::string> messageIds,
                                 Reply<std::vector<im::ImTaken>> done) {
    inner_->findSent(token, std::move(messageIds), std::move(done));
}

void ImHeldSendService::upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) {
    inner_->upload(token, file, std::move(done));
}

void ImHeldSendService::download(const std::string& token, const std::string& remotePath,
                                 const std::filesystem::path& destination, Reply<void> done) {
    inner_->download(token, remotePath, destination, std::move(done));
}

void ImHeldSendService::updatePushOptions(const std::string& token, im::ImPushOptions options, Reply<void> done) {
    inner_->updatePushOptions(token, std::move(options), std::move(done));
}

void ImHeldSendService::bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) {
    inner_->bindDeviceToken(token, deviceToken, std::move(done));
}

void ImHeldSendService::startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                                  Duration timeout) {
    inner_->startCall(token, sessionId, peer, timeout);
}

void ImHeldSendService::answerCall(const std::string& token, const std::string& sessionId) {
    inner_->answerCall(token, sessionId);
}

void ImHeldSendService::endCall(const std::string& token, const std::string& sessionId, int reason) {
    inner_->endCall(token, sessionId, reason);
}

}  // namespace platform::testing
