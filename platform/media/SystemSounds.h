#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <vector>

namespace platform::media {

// Short system sounds by numeric id, as the platform's audio services give them: the
// platform's own sounds have fixed ids (1007 the new-message tone, 1008 the keyboard click),
// and a sound file can be registered for an id of its own. Nothing is heard here: played ids
// are recorded, for tests and the log. Main thread.
namespace systemSounds {

// Registers the sound in `file` (it must exist and be readable) and gives its id, counting
// from 4096; an error for a missing or unreadable file.
[[nodiscard]] Result<unsigned> create(const std::filesystem::path& file);
void play(unsigned id);
// Every id played since the process started or state was last reset, in order.
std::vector<unsigned> played();

}  // namespace systemSounds
}  // namespace platform::media
