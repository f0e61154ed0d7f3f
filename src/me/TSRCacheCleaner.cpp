/*
 * Measures and empties the platform's cache folder. The size comes from a fresh walk of the whole
 * tree; clearing leaves the pictures to the shared image loader and removes the folder's other
 * direct entries one by one.
 */
#include "me/TSRCacheCleaner.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/RemoteImageLoader.h"

#include <filesystem>

namespace {

std::uintmax_t bytesUnder(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // The error_code forms keep a failed open or step from throwing: the walk ends there and the
    // bytes counted so far are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

}  // namespace

std::uintmax_t TSRCacheCleaner::cachedBytes() { return bytesUnder(platform::paths::caches()); }

void TSRCacheCleaner::clearCaches() {
    const auto folder = platform::paths::caches();
    auto& images = platform::services::RemoteImageLoader::shared();
    images.clearMemory();
    images.clearDisk();
    const auto imageFolder = images.diskFolder();
    if (auto names = platform::files::list(folder)) {
        for (const auto& name : *names) {
            // The loader looks after its own folder through clearDisk, so the sweep passes over
            // it.
            if (folder / name == imageFolder) continue;
            if (auto removed = platform::files::remove(folder / name); !removed) {
                platform::logLine("cache", "not removed: " + name + ": " + removed.error().message);
            }
        }
    }
}
