/*
 * Hands out ids for sound files and keeps a list of the ids played, all in one mutex-guarded state
 * that a reset returns to its starting values.
 */
#include "platform/media/SystemSounds.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"

#include <mutex>

namespace platform::media::systemSounds {

namespace {

struct State {
    std::mutex m;
    unsigned nextId = 4096;
    std::vector<unsigned> played;
};

State& state() {
    static State& s = ProcessState::keep("media.systemSounds", new State, [](State& s) {
        std::lock_guard l(s.m);
        s.nextId = 4096;
        s.played.clear();
    });
    return s;
}

}  // namespace

Result<unsigned> create(const std::filesystem::path& file) {
    // The bytes are read only to prove the file readable; a failure returns before the counter
    // moves, so it uses up no id.
    auto bytes = files::read(file);
    if (!bytes) return bytes.error();
    auto& s = state();
    std::lock_guard l(s.m);
    return s.nextId++;
}

void play(unsigned id) {
    auto& s = state();
    std::lock_guard l(s.m);
    s.played.push_back(id);
}

std::vector<unsigned> played() {
    auto& s = state();
    std::lock_guard l(s.m);
    return s.played;
}

}  // namespace platform::media::systemSounds
