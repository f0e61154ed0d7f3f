#pragma once

#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The user-defaults store: text, boolean, integer, real, array and dictionary values by key,
// kept as JSON in $TESSARO_HOME/Library/Preferences/tessaro.json. Absent is told apart from a
// stored empty text; an absent boolean reads as false. Values read the way the platform reads
// them: a stored number asked for as text gives its decimal text, a stored text asked for as a
// boolean or integer is read as boolValue / integerValue reads it. Changes are written once on
// the next run-loop turn however many there were (at once when no main loop runs), or at once
// by synchronize(); the file is replaced atomically. A damaged file is set aside (a KeptFile:
// renamed to "<name>.damaged-<n>") with a log line and the store starts empty, never a crash.
// A file that cannot be read at all (a mode that lets this user not read it, an I/O error) is
// left as it is, the person is told once (KeptFile, Audience::Person), and the store starts
// empty; every write reads it again first: while it still cannot be read nothing is written over
// it, and once it can, the store takes what it holds and lays this run's changes (values set and
// removed) over it, so nothing of either is lost.
// Meant for the main thread; reads and writes from other threads are locked and safe, except
// object(), whose pointer is only good on the main thread until the next change.
class UserDefaults {
public:
    // Opened lazily under the current $TESSARO_HOME; a different $TESSARO_HOME (the next test)
    // opens that home's store instead, dropping unsaved changes of the previous one.
    static UserDefaults& standard();
    // Saves pending changes (as quitting does) and forgets the instance, so the next standard()
    // reads the file again like a new run; ProcessState::resetAll() does it too.
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool has(const std::string& key) const;
    const nlohmann::json* object(const std::string& key) const;   // nullptr when absent
    std::optional<std::string> string(const std::string& key) const;   // nullopt when absent or not text
    bool boolean(const std::string& key) const;         // false when absent; numbers and "YES"/"1" texts read as the platform does
    long long integer(const std::string& key) const;    // 0 when absent
    double real(const std::string& key) const;          // 0 when absent
    nlohmann::json array(const std::string& key) const; // empty array when absent or not an array
    nlohmann::json dictionary(const std::string& key) const;

    // A null value removes the key.
    void set(const std::string& key, nlohmann::json value);
    void setString(const std::string& key, const std::string& v) { set(key, v); }
    void setBool(const std::string& key, bool v) { set(key, v); }
    void setInteger(const std::string& key, long long v) { set(key, v); }
    void remove(const std::string& key);
    // Sets `value` unless the store holds the key. While the file cannot be read the value is
    // read this run, and once it reads, it is kept only if the file turns out not to hold the key
    // (a value set this run is laid over either).
    void setIfAbsent(const std::string& key, nlohmann::json value);

    void setReal(const std::string& key, double v) { set(key, v); }

    [[nodiscard]] Result<void> synchronize();
    const std::filesystem::path& file() const { return file_; }
    bool hasUnsavedChanges() const;
    // Whether the file is there and has not yet been read: nothing it holds is known.
    bool unread() const;
    // Whether the file found when the store opened was damaged (set aside, or held in place when
    // that failed): what it held is lost to this run, though it shows an earlier one.
    bool damagedAtStart() const;

private:
    void load();
    bool readAgain();
    void scheduleWrite();
    void writeDropped();
    Result<void> writeLocked();

    std::filesystem::path file_;
    KeptFile kept_;
    mutable std::recursive_mutex m_;
    nlohmann::json values_ = nlohmann::json::object();
    // While the file could not be read: this run's changes (a value set, null for one removed).
    std::optional<nlohmann::json> unreadChanges_;
    // While the file could not be read: values set unless it holds them (setIfAbsent).
    nlohmann::json unreadFallbacks_ = nlohmann::json::object();
    bool damagedAtStart_ = false;
    bool dirty_ = false;
    bool writeScheduled_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);   // posted writes check it first
};

}  // namespace platform
