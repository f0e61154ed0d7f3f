#pragma once

#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The user-defaults store: text, boolean, integer, real, array and dictionary values by key,
// kept as JSON in $TESSARO_HOME/Library/Preferences/tessaro.json. Absent is told apart from a
// stored empty text; an absent boolean reads as false. Changes are written on the next run-loop
// turn, or at once by synchronize(). A damaged file is set aside (renamed) with a log line and
// the store starts empty. Main thread only.
class UserDefaults {
public:
    static UserDefaults& standard();       // opened lazily under the current $TESSARO_HOME
    static void resetStandard();           // tests: forget the instance (a new home is re-read)

    explicit UserDefaults(std::filesystem::path file);

    bool has(const std::string& key) const;
    const nlohmann::json* object(const std::string& key) const;   // nullptr when absent
    std::optional<std::string> string(const std::string& key) const;   // nullopt when absent or not text
    bool boolean(const std::string& key) const;         // false when absent; numbers and "YES"/"1" texts read as the platform does
    long long integer(const std::string& key) const;    // 0 when absent
    double real(const std::string& key) const;          // 0 when absent
    nlohmann::json array(const std::string& key) const; // empty array when absent or not an array
    nlohmann::json dictionary(const std::string& key) const;

    void set(const std::string& key, nlohmann::json value);
    void setString(const std::string& key, const std::string& v) { set(key, v); }
    void setBool(const std::string& key, bool v) { set(key, v); }
    void setInteger(const std::string& key, long long v) { set(key, v); }
    void remove(const std::string& key);

    [[nodiscard]] Result<void> synchronize();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void scheduleWrite();

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool writeScheduled_ = false;
};

}  // namespace platform
