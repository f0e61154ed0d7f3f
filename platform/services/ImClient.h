#pragma once

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/services/ImService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::im {

class ImChatManager;
class ImCallManager;
class ImDeviceManager;

struct ImRegisterOptions {
    bool enableConsoleLog = true;
};

// The instant-messaging client of this device: registration with the application key, the
// service it talks to, the application's launch and life-cycle events and device token, and
// its managers (chat: account, conversations, messages; call: voice calls; device: recording,
// playback, output route and proximity sensor).
//
// The application uses shared(); tests make several with create(), one per simulated device,
// each keeping its data in its own folder (the shared one in $TESSARO_HOME/Library/im). A
// client without a service behaves as a device without network: logins fail with 1003.
// Main thread only.
class ImClient final : public std::enable_shared_from_this<ImClient> {
public:
    static ImClient& shared() { return instance().get(); }
    // Drops the shared client now (the next shared() reads $TESSARO_HOME again);
    // ProcessState::resetAll() does it with the rest of the process's state.
    static void resetShared() { instance().reset(); }
    static std::shared_ptr<ImClient> create(std::filesystem::path folder);

    ImClient(const ImClient&) = delete;
    ImClient& operator=(const ImClient&) = delete;
    ~ImClient();

    // The service; may change while logged out (the sandbox sets it at start).
    void setService(std::shared_ptr<ImService> service);
    const std::shared_ptr<ImService>& service() const { return service_; }

    void registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                               ImRegisterOptions options = {});
    const std::string& appKey() const { return appKey_; }
    const std::string& apnsCertName() const { return apnsCertName_; }
    void setIsAutoFetchBuddyList(bool on);
    bool isAutoFetchBuddyList() const { return autoFetchBuddyList_; }
    void setIsUseIp(bool on);
    bool isUseIp() const { return useIp_; }

    ImChatManager& chatManager() { return *chat_; }
    ImCallManager& callManager() { return *call_; }
    ImDeviceManager& deviceManager() { return *device_; }

    // The application's launch: starts the automatic login when it is on.
    void applicationDidFinishLaunchingWithOptions(const nlohmann::json& launchOptions);
    // The application's life-cycle events, handed over as they happen.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    void applicationProtectedDataWillBecomeUnavailable();
    void applicationProtectedDataDidBecomeAvailable();
    // The device's push token (bound to the account at login, or at once when logged in).
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const Error& error);
    const std::string& deviceToken() const { return deviceToken_; }

    // What the client was handed and did, one line each, for tests ("applicationDidEnterBackground",
    // "playNewMessageSound", ...); the latest 1,000 at least. Secrets never appear here.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void record(std::string line);

    // Where this client keeps its state and each account's folder.
    const std::filesystem::path& folder() const { return folder_; }
    bool consoleLog() const { return consoleLog_; }

private:
    static ProcessInstance<ImClient>& instance();
    explicit ImClient(std::filesystem::path folder);
    void makeManagers();

    std::filesystem::path folder_;
    std::shared_ptr<ImService> service_;
    std::shared_ptr<ImChatManager> chat_;
    std::shared_ptr<ImCallManager> call_;
    std::shared_ptr<ImDeviceManager> device_;
    std::string appKey_;
    std::string apnsCertName_;
    bool consoleLog_ = true;
    bool autoFetchBuddyList_ = false;
    bool useIp_ = false;
    std::string deviceToken_;
    std::vector<std::string> calls_;
};

}  // namespace platform::im
