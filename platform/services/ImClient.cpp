/*
 * Holds the client's settings and its chat, call and device managers, and turns app lifecycle
 * events into one-line records. Creation goes through a factory that builds the client first and
 * its managers second, since each manager takes a reference to the client. Most lifecycle hooks do
 * nothing beyond recording; finishing launch with options and receiving a device token also reach
 * the chat manager.
 */
#include "platform/services/ImClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImDeviceManager.h"

#include <fmt/format.h>

namespace platform::im {

namespace {

std::filesystem::path defaultFolder() { return paths::library() / "im"; }

}  // namespace

ProcessInstance<ImClient>& ImClient::instance() {
    // The static local is constructed once, on the first call; the lambda supplies the default
    // folder, while direct callers of create choose their own.
    static ProcessInstance<ImClient> kept("services.im", [] { return create(defaultFolder()); });
    return kept;
}

std::shared_ptr<ImClient> ImClient::create(std::filesystem::path folder) {
    std::shared_ptr<ImClient> client(new ImClient(std::move(folder)));
    // Must run before the client is handed out, because later hooks dereference chat_ without a
    // null check.
    client->makeManagers();
    return client;
}

ImClient::ImClient(std::filesystem::path folder) : folder_(std::move(folder)) {}

ImClient::~ImClient() = default;

void ImClient::makeManagers() {
    chat_ = std::make_shared<ImChatManager>(*this);
    call_ = std::make_shared<ImCallManager>(*this);
    device_ = std::make_shared<ImDeviceManager>(*this);
}

void ImClient::setService(std::shared_ptr<ImService> service) { service_ = std::move(service); }

void ImClient::record(std::string line) {
    // Console output is optional, but the line is stored either way. Logging comes first because
    // the push below moves the string away.
    if (consoleLog_) logLine("im", line);
    // Kept for tests and diagnosis; a long session drops the oldest half now and then.
    if (calls_.size() >= 2000) calls_.erase(calls_.begin(), calls_.begin() + 1000);
    // With 2000 lines stored, the first 1000 go and this push leaves 1001, so positions in the
    // list are not stable.
    calls_.push_back(std::move(line));
}

void ImClient::registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                                     ImRegisterOptions options) {
    appKey_ = appKey;
    apnsCertName_ = apnsCertName;
    // Set before recording, so the registration line itself already obeys the new setting.
    consoleLog_ = options.enableConsoleLog;
    record(fmt::format("registerSDK cert={} consoleLog={}", apnsCertName, options.enableConsoleLog ? "on" : "off"));
}

void ImClient::setIsAutoFetchBuddyList(bool on) {
    autoFetchBuddyList_ = on;
    record(fmt::format("autoFetchBuddyList={}", on ? "on" : "off"));
}

void ImClient::setIsUseIp(bool on) {
    useIp_ = on;
    record(fmt::format("useIp={}", on ? "on" : "off"));
}

void ImClient::applicationDidFinishLaunchingWithOptions(const nlohmann::json& launchOptions) {
    // Null, non-object and empty options all count as none; the contents are never written to the
    // record.
    record(launchOptions.is_object() && !launchOptions.empty() ? "applicationDidFinishLaunchingWithOptions (options)"
                                                               : "applicationDidFinishLaunchingWithOptions");
    chat_->startAutoLogin();
}

void ImClient::applicationDidEnterBackground() { record("applicationDidEnterBackground"); }
void ImClient::applicationWillEnterForeground() { record("applicationWillEnterForeground"); }
void ImClient::applicationDidFinishLaunching() { record("applicationDidFinishLaunching"); }
void ImClient::applicationDidBecomeActive() { record("applicationDidBecomeActive"); }
void ImClient::applicationWillResignActive() { record("applicationWillResignActive"); }
void ImClient::applicationDidReceiveMemoryWarning() { record("applicationDidReceiveMemoryWarning"); }
void ImClient::applicationWillTerminate() { record("applicationWillTerminate"); }
void ImClient::applicationProtectedDataWillBecomeUnavailable() { record("applicationProtectedDataWillBecomeUnavailable"); }
void ImClient::applicationProtectedDataDidBecomeAvailable() { record("applicationProtectedDataDidBecomeAvailable"); }

void ImClient::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
    // Stored before the chat manager is notified, so the new token is already in place during that
    // call.
    deviceToken_ = deviceToken;
    // The token identifies the device to the push service: its length only, never its bytes.
    record(fmt::format("deviceToken ({} bytes)", deviceToken.size()));
    chat_->deviceTokenChanged();
}

// A failure leaves any earlier token in place and does not notify the chat manager.
void ImClient::applicationDidFailToRegisterForRemoteNotificationsWithError(const Error& error) {
    record("deviceTokenError " + error.message);
}

}  // namespace platform::im
