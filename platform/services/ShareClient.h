#pragma once

#include "platform/foundation/ProcessState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::services {

enum class SharePlatform { WeChatSession, WeChatTimeline, QQ, QZone, Weibo };
// Result states as the service numbers them.
enum class ShareState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

// What a share sheet offers. mediaType 2 is a news item (title, text, image, link).
struct ShareContent {
    std::string content;
    std::string defaultContent;
    std::string imageData;     // encoded image (JPEG), may be empty
    std::string title;
    std::string url;
    std::string description;
    int mediaType = 2;
};

struct ShareError {
    int code = 0;
    std::string description;
};

// The social-share service's client with its connectors. Nothing leaves the machine: the
// client keeps its registration, connectors and every share request; a share sheet is a
// pending request that the sheet (the window's UI, or a test) answers with the chosen
// platform, a failure or a cancel. Secrets given to connectors are held, never recorded or
// logged. Result callbacks run on the main loop on a later turn. Main thread only.
class ShareClient {
public:
    // Made on first use; resetShared() drops it now (tests that start the client again),
    // ProcessState::resetAll() with the rest of the process's state.
    static ShareClient& shared() { return instance().get(); }
    static void resetShared() { instance().reset(); }

    using ResultHandler = std::function<void(SharePlatform, ShareState, const ShareError&)>;

    struct ShareRequest {
        std::uint64_t id = 0;
        ShareContent content;
        std::vector<SharePlatform> platforms;   // what the sheet offers
        bool statusBarTips = true;
    };

    struct Call {
        std::string name;
        nlohmann::json arguments;   // never a secret
    };

    // Error codes of failed shares.
    static constexpr int kErrorNotRegistered = -1;
    static constexpr int kErrorNotConnected = -2;

    void registerApp(const std::string& appKey);
    void connectWeChatSession(const std::string& appId, const std::string& appSecret);
    void connectWeChatTimeline(const std::string& appId, const std::string& appSecret);
    void connectQQ(const std::string& appId);
    void connectQZone(const std::string& appKey, const std::string& appSecret);
    void registerWeiboApp(const std::string& appKey);
    bool isRegistered() const { return registered_; }
    bool isConnected(SharePlatform platform) const { return connected_.count(platform) > 0; }

    // Shows a share sheet; `platforms` empty offers every connected platform. A sheet still open
    // is cancelled first (its handler hears Cancel). Returns the request id.
    std::uint64_t showShareSheet(ShareContent content, std::vector<SharePlatform> platforms, bool statusBarTips,
                                 ResultHandler result);
    // The window's UI presents sheets through this hook.
    std::function<void(const ShareRequest&)> onShareSheet;
    // What the sheet calls a platform ("微信好友", "QQ空间", ...).
    static std::string displayName(SharePlatform platform);

    std::optional<ShareRequest> pendingRequest() const;
    // The sheet's answers. choose(): the share to that platform goes through when the client is
    // registered and the platform connected, else it fails with the codes above.
    void choose(SharePlatform platform);
    void failPending(SharePlatform platform, ShareError error);
    void cancelPending();

    const std::vector<ShareRequest>& requests() const { return requests_; }
    const std::vector<Call>& calls() const { return calls_; }

private:
    ShareClient() = default;
    static ProcessInstance<ShareClient>& instance();
    void record(std::string name, nlohmann::json arguments);
    void finish(SharePlatform platform, ShareState state, ShareError error);

    bool registered_ = false;
    std::set<SharePlatform> connected_;
    std::vector<std::pair<SharePlatform, std::string>> secrets_;   // held for the connectors only
    std::uint64_t nextId_ = 1;
    std::optional<ShareRequest> pending_;
    ResultHandler pendingHandler_;
    std::vector<ShareRequest> requests_;
    std::vector<Call> calls_;
};

}  // namespace platform::services
