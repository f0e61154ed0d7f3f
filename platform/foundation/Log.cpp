/*
 * Hands each log line to the installed sink or, when there is none, to stderr. One mutex covers
 * both the sink and the call into it, so lines from several threads come out one after another,
 * and a sink must not itself log or change the sink. LogCapture moves the current sink away and
 * puts it back at its end, so nested captures must end in reverse order.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::mutex gLogMutex;
Log::Sink gSink;
std::atomic<bool> gStrict{false};   // read by worker threads
}  // namespace

void logLine(std::string_view category, std::string_view message) {
    std::lock_guard l(gLogMutex);
    if (gSink) {
        gSink(category, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", int(category.size()), category.data(), int(message.size()),
                 message.data());
}

void Log::setSink(Sink sink) {
    std::lock_guard l(gLogMutex);
    gSink = std::move(sink);
}

void Log::resetSink() { setSink(nullptr); }

bool Log::strictTasks() { return gStrict; }
void Log::setStrictTasks(bool on) { gStrict = on; }

struct LogCapture::State {
    mutable std::mutex m;
    std::vector<std::string> lines;
    Log::Sink previous;   // put back when the capture ends, so captures can nest
};

LogCapture::LogCapture() : state_(new State) {
    State* s = state_;
    std::lock_guard l(gLogMutex);
    s->previous = std::move(gSink);
    gSink = [s](std::string_view c, std::string_view msg) {
        // Taken while logLine holds gLogMutex; the readers below take only this one, so the two
        // cannot deadlock.
        std::lock_guard l(s->m);
        s->lines.push_back(std::string(c) + ": " + std::string(msg));
    };
}

LogCapture::~LogCapture() {
    {
        // Once this swap is done, no logLine can still be inside the capturing sink, so its state
        // can be deleted.
        std::lock_guard l(gLogMutex);
        gSink = std::move(state_->previous);
    }
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard l(state_->m);
    return state_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard l(state_->m);
    for (const auto& line : state_->lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard l(state_->m);
    state_->lines.clear();
}

}  // namespace platform
