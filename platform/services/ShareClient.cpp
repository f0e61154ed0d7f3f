/*
 * Keeps the share registration and connectors in memory and answers share sheets locally.
 * showShareSheet() stores the request and its handler as the pending pair and tells onShareSheet;
 * choose(), failPending() and cancelPending() all end in finish(), which clears the pair and posts
 * the handler to the main loop. registerApp() and the connect calls set the state that choose()
 * checks. Each step also goes through record(), which adds it to calls_.
 */
#include "platform/services/ShareClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

namespace platform::services {

namespace {
const char* platformName(SharePlatform p) {
    switch (p) {
    case SharePlatform::WeChatSession: return "wechatSession";
    case SharePlatform::WeChatTimeline: return "wechatTimeline";
    case SharePlatform::QQ: return "qq";
    case SharePlatform::QZone: return "qzone";
    case SharePlatform::Weibo: return "weibo";
    }
    // Reached only by a value outside the enum, since the switch covers every enumerator.
    return "unknown";
}
}  // namespace

ProcessInstance<ShareClient>& ShareClient::instance() {
    // The constructor is private, so std::make_shared could not call it; the lambda, inside a
    // member, can.
    static ProcessInstance<ShareClient> kept(
        "services.share", [] { return std::shared_ptr<ShareClient>(new ShareClient()); });
    return kept;
}

void ShareClient::record(std::string name, nlohmann::json arguments) {
    // Logs the name alone, never the arguments, and does so before the next line moves the name
    // away.
    logLine("share", name);
    calls_.push_back(Call{std::move(name), std::move(arguments)});
}

void ShareClient::registerApp(const std::string& appKey) {
    // An empty key undoes an earlier registration, after which choose() fails with
    // kErrorNotRegistered.
    registered_ = !appKey.empty();
    record("registerApp", {{"keyed", !appKey.empty()}});
}

void ShareClient::connectWeChatSession(const std::string& appId, const std::string& appSecret) {
    connected_.insert(SharePlatform::WeChatSession);
    // Connecting again adds another entry here, while connected_ keeps one per platform. The
    // recorded call says only whether a secret was given.
    secrets_.emplace_back(SharePlatform::WeChatSession, appSecret);
    record("connect", {{"platform", platformName(SharePlatform::WeChatSession)}, {"appId", appId}, {"secretGiven", !appSecret.empty()}});
}

void ShareClient::connectWeChatTimeline(const std::string& appId, const std::string& appSecret) {
    connected_.insert(SharePlatform::WeChatTimeline);
    secrets_.emplace_back(SharePlatform::WeChatTimeline, appSecret);
    record("connect", {{"platform", platformName(SharePlatform::WeChatTimeline)}, {"appId", appId}, {"secretGiven", !appSecret.empty()}});
}

void ShareClient::connectQQ(const std::string& appId) {
    connected_.insert(SharePlatform::QQ);
    record("connect", {{"platform", platformName(SharePlatform::QQ)}, {"appId", appId}});
}

void ShareClient::connectQZone(const std::string& appKey, const std::string& appSecret) {
    connected_.insert(SharePlatform::QZone);
    secrets_.emplace_back(SharePlatform::QZone, appSecret);
    record("connect", {{"platform", platformName(SharePlatform::QZone)}, {"appKey", appKey}, {"secretGiven", !appSecret.empty()}});
}

void ShareClient::registerWeiboApp(const std::string& appKey) {
    // Unlike in registerApp(), an empty key still counts: it shows up only as "keyed" false.
    connected_.insert(SharePlatform::Weibo);
    record("connect", {{"platform", platformName(SharePlatform::Weibo)}, {"keyed", !appKey.empty()}});
}

std::uint64_t ShareClient::showShareSheet(ShareContent content, std::vector<SharePlatform> platforms, bool statusBarTips,
                                          ResultHandler result) {
    // Must come before the new request is stored, because finish() works on whatever is pending:
    // the old handler gets the Cancel, not the new one.
    if (pending_) cancelPending();
    // The set gives enum order, not the order of connecting: Weibo connected before QQ is still
    // offered after it. With nothing connected the list stays empty and the sheet is pending all
    // the same.
    if (platforms.empty()) platforms.assign(connected_.begin(), connected_.end());
    ShareRequest request{nextId_++, std::move(content), std::move(platforms), statusBarTips};
    nlohmann::json offered = nlohmann::json::array();
    for (auto p : request.platforms) offered.push_back(platformName(p));
    record("showShareSheet", {{"id", request.id},
                              {"content", request.content.content},
                              {"title", request.content.title},
                              {"url", request.content.url},
                              {"description", request.content.description},
                              {"mediaType", request.content.mediaType},
                              {"imageBytes", request.content.imageData.size()},
                              {"platforms", offered}});
    requests_.push_back(request);
    // The pair is in place before the hook runs, so the hook may answer at once. The local request
    // still has the id to return when that answer has cleared pending_.
    pending_ = request;
    pendingHandler_ = std::move(result);
    if (onShareSheet) onShareSheet(request);
    return request.id;
}

std::optional<ShareClient::ShareRequest> ShareClient::pendingRequest() const { return pending_; }

std::string ShareClient::displayName(SharePlatform p) {
    switch (p) {
    case SharePlatform::WeChatSession: return "微信好友";
    case SharePlatform::WeChatTimeline: return "微信朋友圈";
    case SharePlatform::QQ: return "QQ好友";
    case SharePlatform::QZone: return "QQ空间";
    case SharePlatform::Weibo: return "新浪微博";
    }
    return platformName(p);
}

void ShareClient::finish(SharePlatform platform, ShareState state, ShareError error) {
    // A second answer to the same sheet ends here, so a handler is called at most once.
    if (!pending_) return;
    auto handler = std::move(pendingHandler_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    pendingHandler_ = nullptr;
    // Needs the pending id, so it comes before the reset. The state is recorded as its number: a
    // cancel gives 3.
    record("result", {{"id", pending_->id}, {"platform", platformName(platform)}, {"state", int(state)}, {"code", error.code}});
    pending_.reset();
    if (!handler) return;
    // Captures values and not this, so the handler still runs when the client has been dropped
    // meanwhile, and it may open a new sheet.
    RunLoop::main().post([handler = std::move(handler), platform, state, error = std::move(error)] {
        handler(platform, state, error);
    });
}

void ShareClient::choose(SharePlatform platform) {
    // Registration is checked first: a client neither registered nor connected reports -1, not -2.
    if (!registered_) {
        finish(platform, ShareState::Fail, {kErrorNotRegistered, "share client not registered"});
    } else if (!isConnected(platform)) {
        finish(platform, ShareState::Fail, {kErrorNotConnected, std::string(platformName(platform)) + " not connected"});
    } else {
        finish(platform, ShareState::Success, {});
    }
}

void ShareClient::failPending(SharePlatform platform, ShareError error) {
    finish(platform, ShareState::Fail, std::move(error));
}

void ShareClient::cancelPending() {
    // Nobody chose a platform, yet the handler takes one: the first offered stands in, or
    // WeChatSession when the sheet offered none.
    SharePlatform platform = pending_ && !pending_->platforms.empty() ? pending_->platforms.front() : SharePlatform::WeChatSession;
    finish(platform, ShareState::Cancel, {});
}

}  // namespace platform::services
