#pragma once

#include "platform/foundation/CostCache.h"
#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::services {

// Where a loaded image came from.
enum class ImageCacheType { None, Disk, Memory };   // None: downloaded just now

// Loads images by URL with a memory cache and a disk cache (Library/Caches/RemoteImages, one
// file per URL holding the bytes as downloaded, beside a file naming its URL). http(s) URLs are
// downloaded with net::HttpClient::download and decoded with media::decodeImage; file URLs are
// read from disk. The cache key is the URL text.
//
// Completions run exactly once on the main thread: at once for a memory hit, on a later turn
// otherwise. A cancelled load never completes. Loads of one URL share one download. A download
// that does not decode is not kept; one the disk has no room for (the full disk told as every
// writer's is) is fetched again into memory and shows all the same. The memory cache holds at most "remoteImage.memoryLimit"
// bytes of pixels (64 MiB when unset), dropping the least recently used. Main thread only.
class RemoteImageLoader : public std::enable_shared_from_this<RemoteImageLoader> {
public:
    using Image = std::shared_ptr<const media::Bitmap>;
    using Completion = std::function<void(Result<Image>, ImageCacheType)>;
    using LoadId = std::uint64_t;

    // Made on first use; ProcessState::resetAll() drops it, which cancels what runs and
    // forgets the memory cache.
    static RemoteImageLoader& shared();
    ~RemoteImageLoader();

    LoadId load(const std::string& url, Completion completion);
    void cancel(LoadId id);

    // For an image view (`target` names it): shows `placeholder` at once (when given), then the
    // image once loaded, unless the target has asked for another URL or been cancelled since;
    // on failure the placeholder stays. `apply` is held until the load ends.
    void setImage(const void* target, const std::string& url, Image placeholder, std::function<void(Image)> apply,
                  Completion completion = {});
    void cancelFor(const void* target);

    Image imageFromMemoryCache(const std::string& key);
    Image imageFromDiskCache(const std::string& key);   // also puts it in memory
    void removeImage(const std::string& key);           // from memory and disk
    void clearMemory();
    void clearDisk();
    // Removes disk entries older than "remoteImage.maxAgeDays" (7 when unset) on the clock.
    void cleanDisk();
    void cancelAll();

    std::size_t memoryCount() const { return memory_.size(); }
    std::size_t downloadCount() const { return downloads_.size(); }
    std::filesystem::path diskFolder() const;

private:
    struct Waiter {
        LoadId id;
        Completion completion;
    };
    struct Download {
        std::uint64_t serial = 0;
        net::RequestId request = 0;
        std::vector<Waiter> waiters;
    };
    struct Binding {
        std::uint64_t serial = 0;
        LoadId load = 0;
    };

    RemoteImageLoader();
    std::filesystem::path diskFile(const std::string& key) const;
    std::filesystem::path keyFile(const std::string& key) const;
    void remember(const std::string& key, Image image);
    // The image of download `serial` of `url` into memory alone (the disk cache has no room).
    void fetchIntoMemory(const std::string& url, std::uint64_t serial);
    void startDownload(const std::string& url);
    void downloaded(const std::string& url, std::uint64_t serial, Result<Image> result);
    // Completes a pending load on a later turn, unless it is cancelled meanwhile.
    void later(LoadId id, Completion completion, Result<Image> result, ImageCacheType type);

    std::shared_ptr<net::HttpClient> http_;
    LoadId nextId_ = 1;
    std::uint64_t nextSerial_ = 1;
    std::map<std::string, Download> downloads_;
    std::map<LoadId, std::string> loads_;   // load → URL, while pending
    CostCache<Image> memory_;
    std::map<const void*, Binding> bindings_;
};

}  // namespace platform::services
