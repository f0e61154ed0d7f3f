#pragma once

#include "platform/services/ImService.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::testing {

// The IM service of a test with the answers to sends held back until released: what a slow
// network does to a message on its way out (it stays delivering). Holding the sends themselves,
// the service takes each when released, at the time its clock reads then, which is how a phone
// whose clock is off meets the service's. Everything else goes straight to `inner`. Main thread.
class ImHeldSendService final : public im::ImService, public std::enable_shared_from_this<ImHeldSendService> {
public:
    enum class Hold { Answers, Sends };
    explicit ImHeldSendService(std::shared_ptr<im::ImService> inner, Hold hold = Hold::Answers)
        : inner_(std::move(inner)), hold_(hold) {}

    // The held answers arrive now (or the held sends go to the service now), in order.
    void release();
    std::size_t heldCount() const { return held_.size(); }

    void login(const std::string& username, const std::string& secret, bool secretIsToken,
               const im::ImLoginOrigin& origin, std::weak_ptr<im::ImServiceListener> listener,
               Reply<im::ImLoginGrant> done) override;
    void logoff(const std::string& token, bool unbind, Reply<void> done) override;
    void submit(const std::string& token, im::ImEnvelope envelope, Reply<std::int64_t> done) override;
    void acknowledge(const std::string& token, std::vector<std::string> messageIds) override;
    void redeliver(const std::string& token, Reply<void> done) override;
    void findSent(const std::string& token, std::vector<std::string> messageIds,
                  Reply<std::vector<im::ImTaken>> done) override;
    void upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) override;
    void download(const std::string& token, const std::string& remotePath, const std::filesystem::path& destination,
                  Reply<void> done) override;
    void updatePushOptions(const std::string& token, im::ImPushOptions options, Reply<void> done) override;
    void bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) override;
    void startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                   Duration timeout) override;
    void answerCall(const std::string& token, const std::string& sessionId) override;
    void endCall(const std::string& token, const std::string& sessionId, int reason) override;

private:
    std::shared_ptr<im::ImService> inner_;
    Hold hold_;
    std::vector<std::function<void()>> held_;
};

}  // namespace platform::testing
