#pragma once

#include "platform/net/HttpClient.h"
#include "platform/services/ImService.h"

#include <map>
#include <memory>
#include <string>

namespace platform::im {

// The IM service of another process (the standalone sandbox's gateway), reached over HTTP:
// each call is a form POST to `<baseUrl><operation>` answered with JSON, and what the service
// pushes to a session is fetched by a long poll ("events") that runs from login until the
// session ends. When the poll cannot reach the service the session's listener hears that the
// connection dropped and polling stops; the client's reconnection logs in again with its
// token, which starts a new poll. Every call of one ImRemoteService names its connection (an id
// of its own, kept for its life), so that the service tells its resumption apart from another
// device's connection of the same session. Main thread.
class ImRemoteService final : public ImService, public std::enable_shared_from_this<ImRemoteService> {
public:
    // `baseUrl` names the gateway's folder ("http://127.0.0.1:8080/im/").
    static std::shared_ptr<ImRemoteService> create(std::string baseUrl);

    void login(const std::string& username, const std::string& secret, bool secretIsToken,
               const ImLoginOrigin& origin, std::weak_ptr<ImServiceListener> listener,
               Reply<ImLoginGrant> done) override;
    void logoff(const std::string& token, bool unbindDeviceToken, Reply<void> done) override;
    void submit(const std::string& token, ImEnvelope envelope, Reply<std::int64_t> done) override;
    void acknowledge(const std::string& token, std::vector<std::string> messageIds) override;
    void redeliver(const std::string& token, Reply<void> done) override;
    void findSent(const std::string& token, std::vector<std::string> messageIds,
                  Reply<std::vector<ImTaken>> done) override;
    void upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) override;
    void download(const std::string& token, const std::string& remotePath, const std::filesystem::path& destination,
                  Reply<void> done) override;
    void updatePushOptions(const std::string& token, ImPushOptions options, Reply<void> done) override;
    void bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) override;
    void startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                   Duration timeout) override;
    void answerCall(const std::string& token, const std::string& sessionId) override;
    void endCall(const std::string& token, const std::string& sessionId, int reason) override;

    // Sessions whose events are being polled.
    std::size_t pollingSessions() const { return polls_.size(); }

private:
    explicit ImRemoteService(std::string baseUrl);

    // Posts `form` to `operation`; `ok` gets the reply object when it holds no "error", `fail`
    // the service's refusal or the IM error for an unreachable service (a login's own codes
    // when `login`).
    void call(const std::string& operation, net::Form form, std::function<void(const nlohmann::json&)> ok,
              std::function<void(const Error&)> fail, bool login = false);
    // A call whose reply carries nothing but success or the error.
    void callForVoid(const std::string& operation, net::Form form, Reply<void> done);
    // A call step whose outcome arrives as call signals; a failure to deliver it is logged.
    void signalCall(const std::string& operation, net::Form form);
    void startPolling(const std::string& token, std::weak_ptr<ImServiceListener> listener);
    void poll(const std::string& token);
    void dispatch(const std::string& token, const nlohmann::json& events);
    void stopPolling(const std::string& token);

    struct Poll {
        std::weak_ptr<ImServiceListener> listener;
        std::uint64_t next = 0;
        net::RequestId request = 0;
    };
    const std::string connection_;
    std::shared_ptr<net::HttpClient> http_;
    std::shared_ptr<net::HttpClient> pollHttp_;   // the long polls, with a time-out beyond the service's hold
    std::map<std::string, Poll> polls_;
    std::map<std::string, std::uint64_t> lastSeen_;   // by token, kept until log-off
};

}  // namespace platform::im
