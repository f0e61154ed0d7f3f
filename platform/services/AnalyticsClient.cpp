/*
 * Records each usage call as a JSON object, in memory first and then as a line of the log file.
 * The setters, page and event methods update their own field, if they have one, and pass a small
 * object to write(), the one place that stamps the time and stores it. Wall time dates the lines,
 * while steady time measures how long a page was open.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <memory>

namespace platform::services {

namespace {

// Takes the main run loop's clock when there is one, so the recorded times follow that clock.
double wallSeconds() {
    if (auto* loop = RunLoop::mainIfAny()) return unixSeconds(loop->clock().wallNow());
    return unixSeconds(SystemClock().wallNow());
}

TimePoint steadyNow() {
    if (auto* loop = RunLoop::mainIfAny()) return loop->now();
    return SystemClock().now();
}
}  // namespace

AnalyticsClient& AnalyticsClient::shared() {
    static ProcessInstance<AnalyticsClient> instance(
        "services.analytics", [] { return std::shared_ptr<AnalyticsClient>(new AnalyticsClient()); });
    return instance.get();
}

std::filesystem::path AnalyticsClient::logFile() const {
    std::filesystem::path configured = settings::string("analytics.logFile");
    if (configured.empty()) return paths::library() / "Logs" / "analytics.log";
    if (configured.is_relative()) return paths::home() / configured;
    return configured;
}

// Stamps and keeps the line before touching the file, so records_ is complete even when the disk
// write fails. The folder is ensured on each call, as the setting behind logFile() is read anew
// each time.
void AnalyticsClient::write(nlohmann::json line) {
    line["time"] = wallSeconds();
    records_.push_back(line);
    auto file = logFile();
    bool ok = files::createDirectories(file.parent_path()) && files::append(file, line.dump() + "\n");
    // The failure is logged once in the life of the object; later lines are still tried.
    if (!ok && !reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        logLine("analytics", "cannot write " + file.string());
    }
}

void AnalyticsClient::start(const std::string& appKey, int reportPolicy, const std::string& channel) {
    started_ = true;
    appKey_ = appKey;
    policy_ = reportPolicy;
    channel_ = channel;
    write({{"type", "start"}, {"policy", reportPolicy}, {"channel", channel}, {"keyed", !appKey.empty()}});
}

void AnalyticsClient::setAppVersion(const std::string& version) {
    version_ = version;
    write({{"type", "appVersion"}, {"version", version}});
}

void AnalyticsClient::setEncryptEnabled(bool enabled) {
    encrypt_ = enabled;
    write({{"type", "encrypt"}, {"enabled", enabled}});
}

void AnalyticsClient::setBackgroundTaskEnabled(bool enabled) {
    background_ = enabled;
    write({{"type", "backgroundTask"}, {"enabled", enabled}});
}

void AnalyticsClient::beginPage(const std::string& pageName) {
    openPages_[pageName] = steadyNow();
    write({{"type", "pageBegin"}, {"page", pageName}});
}

// An end without a begin is still written, but without "seconds". Erasing the entry means that a
// second end has no duration either; a repeated begin restarts the count.
void AnalyticsClient::endPage(const std::string& pageName) {
    nlohmann::json line = {{"type", "pageEnd"}, {"page", pageName}};
    if (auto it = openPages_.find(pageName); it != openPages_.end()) {
        line["seconds"] = toSeconds(steadyNow() - it->second);
        openPages_.erase(it);
    }
    write(std::move(line));
}

void AnalyticsClient::event(const std::string& eventId) { write({{"type", "event"}, {"id", eventId}}); }

void AnalyticsClient::event(const std::string& eventId, const std::string& label) {
    write({{"type", "event"}, {"id", eventId}, {"label", label}});
}

std::vector<std::string> AnalyticsClient::eventIds() const {
    std::vector<std::string> ids;
    for (const auto& r : records_) {
        if (r.value("type", "") == "event") ids.push_back(r.value("id", ""));
    }
    return ids;
}

}  // namespace platform::services
