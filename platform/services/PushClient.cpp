/*
 * Stands in for a push service by storing what it is handed. Each operation updates its own fields
 * and then goes through record(), which appends to one call list, so that list shows the order in
 * which operations arrived across all kinds.
 */
#include "platform/services/PushClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"

#include <memory>

namespace platform::services {

PushClient& PushClient::shared() {
    static ProcessInstance<PushClient> instance(
        "services.push", [] { return std::shared_ptr<PushClient>(new PushClient()); });
    return instance.get();
}

// The name is logged before it is moved into the list. Turning logging off silences the console
// only; the call is still kept.
void PushClient::record(std::string name, nlohmann::json arguments) {
    if (!logOff_) logLine("push", name);
    calls_.push_back(Call{std::move(name), std::move(arguments)});
}

void PushClient::setLogOff(bool off) {
    // Set before recording, so switching logging off prints no line for itself, while switching it
    // on does.
    logOff_ = off;
    record("setLogOff", off);
}

void PushClient::registerForRemoteNotificationTypes(int types, const nlohmann::json& categories) {
    // Unknown bits are dropped: 15 is stored as 7, and 8 as 0.
    types_ = types & (kPushTypeBadge | kPushTypeSound | kPushTypeAlert);
    record("register", {{"types", types_}, {"categories", categories}});
}

void PushClient::setupWithOption(const nlohmann::json& launchOptions) {
    setUp_ = true;
    appKey_ = settings::string("push.appKey");
    channel_ = settings::string("push.channel");
    // The record carries the channel but not the app key, which is available from appKey().
    record("setup", {{"launchOptions", launchOptions}, {"channel", channel_}});
}

void PushClient::handleRemoteNotification(const nlohmann::json& payload) {
    payloads_.push_back(payload);
    record("handleRemoteNotification", payload);
}

void PushClient::showLocalNotificationAtFront(const LocalNotification& notification, const nlohmann::json& identifierKey) {
    shown_.push_back(notification);
    record("showLocalNotification", {{"alertBody", notification.alertBody},
                                     {"alertAction", notification.alertAction},
                                     {"soundName", notification.soundName},
                                     {"identifierKey", identifierKey}});
}

}  // namespace platform::services
