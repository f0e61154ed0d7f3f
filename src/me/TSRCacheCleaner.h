#pragma once

#include <cstdint>
#include <string>

// The caches a person may clear from the settings: the pictures loaded from addresses (held
// in memory and on disk under Library/Caches) and whatever else the client keeps under
// Library/Caches. Nothing of the member's own data (Documents, preferences, messages) is a
// cache. Main thread.
class TSRCacheCleaner {
public:
    // Bytes the caches take on disk now.
    static std::uintmax_t cachedBytes();
    // Empties the caches; the bytes that were freed on disk.
    static std::uintmax_t clearCaches();
    // "0 B", "512 B", "1.5 KB", "12.3 MB": one decimal above a kilobyte (1024 bytes).
    static std::string sizeText(std::uintmax_t bytes);
};
