#pragma once

#include <cstdint>

// The caches a person may clear from the settings: the pictures loaded from addresses (held
// in memory and on disk under Library/Caches) and whatever else the client keeps under
// Library/Caches. Nothing of the member's own data (Documents, preferences, messages) is a
// cache. Main thread.
class TSRCacheCleaner {
public:
    // Bytes the caches take on disk now.
    static std::uintmax_t cachedBytes();
    // Empties the caches; what cannot be removed is logged and left.
    static void clearCaches();
};
