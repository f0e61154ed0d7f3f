#pragma once

#include "platform/foundation/Clock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::services {

// The usage-analytics service's client. Nothing leaves the machine: every call is appended as
// one JSON line to a log file ("analytics.logFile" in the settings, relative to $TESSARO_HOME
// when not absolute; Library/Logs/analytics.log when unset) and kept in memory for tests.
// The application key is held but never written out. Main thread only.
class AnalyticsClient {
public:
    // Made on first use; ProcessState::resetAll() drops it.
    static AnalyticsClient& shared();

    // Report policy as the service numbers them (1: send at launch).
    void start(const std::string& appKey, int reportPolicy, const std::string& channel);
    void setAppVersion(const std::string& version);
    void setEncryptEnabled(bool enabled);
    void setBackgroundTaskEnabled(bool enabled);

    // A screen appeared / disappeared; the end line carries the seconds since its begin.
    void beginPage(const std::string& pageName);
    void endPage(const std::string& pageName);
    void event(const std::string& eventId);
    void event(const std::string& eventId, const std::string& label);

    bool isStarted() const { return started_; }
    int reportPolicy() const { return policy_; }
    const std::string& channel() const { return channel_; }
    const std::string& appVersion() const { return version_; }
    bool encryptEnabled() const { return encrypt_; }
    bool backgroundTaskEnabled() const { return background_; }
    // Every line written, oldest first.
    const std::vector<nlohmann::json>& records() const { return records_; }
    // Event ids in the order reported.
    std::vector<std::string> eventIds() const;
    std::filesystem::path logFile() const;

private:
    AnalyticsClient() = default;
    void write(nlohmann::json line);

    bool started_ = false;
    std::string appKey_;
    int policy_ = 0;
    std::string channel_;
    std::string version_;
    bool encrypt_ = false;
    bool background_ = false;
    // Page → when it began, on the clock that never goes back (a wall clock set back or forward
    // meanwhile changes nothing of the seconds told).
    std::map<std::string, TimePoint> openPages_;
    std::vector<nlohmann::json> records_;
    bool reportedWriteFailure_ = false;
};

}  // namespace platform::services
