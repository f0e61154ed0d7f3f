#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Rounds of resets one resetAll() may take before a reset that keeps making state is called a
// fault. Dropping screens takes one or two more rounds than the state has layers.
constexpr int kMaxRounds = 8;

struct Entry {
    std::string name;
    ProcessState::Reset reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    bool resetting = false;
    std::vector<std::string> madeDuringRound;
};

Registry& registry() {
    // Never destroyed: state held by other statics may register or be reset at any exit order.
    static auto* r = new Registry;
    return *r;
}

}  // namespace

void ProcessState::registerReset(std::string_view name, Reset reset) {
    auto& r = registry();
    std::lock_guard l(r.mutex);
    if (r.resetting) r.madeDuringRound.emplace_back(name);
    const bool known = std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.name == name; });
    if (!known) r.entries.push_back(Entry{std::string(name), std::move(reset)});
}

void ProcessState::resetAll() {
    auto& r = registry();
    std::vector<std::string> made;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Entry> entries;
        {
            std::lock_guard l(r.mutex);
            TSR_CHECK(!r.resetting);
            r.resetting = true;
            r.madeDuringRound.clear();
            entries = r.entries;
        }
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->reset();
        {
            std::lock_guard l(r.mutex);
            r.resetting = false;
            made = std::move(r.madeDuringRound);
        }
        if (made.empty()) return;
    }
    std::string names;
    for (const auto& n : made) names += " " + n;
    std::fprintf(stderr, "ProcessState: resets keep making state again:%s\n", names.c_str());
    std::abort();
}

void ProcessState::resetAllOn(RunLoop& loop) {
    resetAll();
    loop.runUntilIdle();
    resetAll();
}

std::vector<std::string> ProcessState::names() {
    auto& r = registry();
    std::lock_guard l(r.mutex);
    std::vector<std::string> out;
    for (const auto& e : r.entries) out.push_back(e.name);
    return out;
}

}  // namespace platform
