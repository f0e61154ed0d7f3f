#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Free-form console lines, tagged by layer ("net", "db", "im", "ui", or a class name).
// Never pass secrets here. Tests capture the lines with LogCapture.
void logLine(std::string_view category, std::string_view message);

class Log {
public:
    // Where lines go; the default writes "[category] message" to stderr. Thread-safe.
    using Sink = std::function<void(std::string_view category, std::string_view message)>;
    static void setSink(Sink sink);
    static void resetSink();
    // When set (tests), an exception that escapes a run-loop task aborts instead of being logged.
    static bool strictTasks();
    static void setStrictTasks(bool);
};

// Collects every logged line while alive; lines still reach nothing else.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;   // "category: message"
    bool contains(std::string_view fragment) const;
    void clear();

private:
    struct State;
    State* state_;
};

}  // namespace platform
