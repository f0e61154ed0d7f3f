#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform::services {

// Remote-notification types as a mask (badge | sound | alert = 7).
enum PushNotificationType : int {
    kPushTypeNone = 0,
    kPushTypeBadge = 1 << 0,
    kPushTypeSound = 1 << 1,
    kPushTypeAlert = 1 << 2,
};

// A local notification as the application hands it over.
struct LocalNotification {
    double fireDate = 0;        // Unix seconds; 0: now
    std::string alertBody;
    std::string alertAction;
    std::string timeZone;       // empty: the device's
    std::string soundName;      // empty: silent; "default": the default sound
    nlohmann::json userInfo;    // null when none
};

// The push-notification service's client. Nothing leaves the machine: the client keeps what it
// is given (its set-up, the registered types, the payloads handed over, the local
// notifications shown in front) so the application and tests can see it, and writes one
// console line per call unless its logging is off. The device token is not its business.
// Settings: "push.appKey" and "push.channel" are read at set-up and kept. Main thread only.
class PushClient {
public:
    // Made on first use; ProcessState::resetAll() drops it.
    static PushClient& shared();

    struct Call {
        std::string name;          // "setLogOff", "register", "setup", "handleRemoteNotification", "showLocalNotification"
        nlohmann::json arguments;
    };

    void setLogOff(bool off = true);
    // Types as a mask (7: badge, sound and alert); categories null when none.
    void registerForRemoteNotificationTypes(int types, const nlohmann::json& categories = nullptr);
    // The launch options the application started with (null when none).
    void setupWithOption(const nlohmann::json& launchOptions);
    // A remote payload the application received.
    void handleRemoteNotification(const nlohmann::json& payload);
    // Shows a local notification while the application is in front.
    void showLocalNotificationAtFront(const LocalNotification& notification, const nlohmann::json& identifierKey = nullptr);

    bool isLogOff() const { return logOff_; }
    bool isSetUp() const { return setUp_; }
    int registeredTypes() const { return types_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& channel() const { return channel_; }
    const std::vector<nlohmann::json>& payloads() const { return payloads_; }
    const std::vector<LocalNotification>& shownNotifications() const { return shown_; }
    const std::vector<Call>& calls() const { return calls_; }

private:
    PushClient() = default;
    void record(std::string name, nlohmann::json arguments);

    bool logOff_ = false;
    bool setUp_ = false;
    int types_ = kPushTypeNone;
    std::string appKey_;
    std::string channel_;
    std::vector<nlohmann::json> payloads_;
    std::vector<LocalNotification> shown_;
    std::vector<Call> calls_;
};

}  // namespace platform::services
