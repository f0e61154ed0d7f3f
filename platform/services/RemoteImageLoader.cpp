/*
 * Loads pictures by URL from memory, then disk, then the network, and lets loads of the same URL
 * share one download. load() registers an id in loads_, and an answer is delivered only if that id
 * can still be erased from it, which is how cancelling works. downloads_ holds the waiters for
 * each URL, with a serial that lets callbacks from an abandoned download be recognised. setImage()
 * adds a binding per target on top, so that a newer request for the target replaces the older one.
 * A memory hit is answered inside load(); file, disk and error answers prepared there are posted
 * to the main run loop.
 */
#include "platform/services/RemoteImageLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <system_error>

namespace platform::services {

namespace {

// File names come from a hash of the URL; the key file beside each one tells a collision apart.
std::string hashName(const std::string& key) {
    // Each byte is mixed in by an exclusive or and a multiplication that wraps at 64 bits. The
    // file names of existing cache entries depend on these constants, so changing them makes those
    // entries unreachable.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating null; zero padding gives every name the same length.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

Result<RemoteImageLoader::Image> decodeBytes(const std::string& bytes) {
    auto bitmap = media::decodeImage(bytes);
    if (!bitmap) return bitmap.error();
    return RemoteImageLoader::Image(std::make_shared<const media::Bitmap>(std::move(*bitmap)));
}

}  // namespace

RemoteImageLoader& RemoteImageLoader::shared() {
    static ProcessInstance<RemoteImageLoader> instance(
        "services.remoteImages", [] { return std::shared_ptr<RemoteImageLoader>(new RemoteImageLoader()); });
    return instance.get();
}

RemoteImageLoader::RemoteImageLoader() : http_(net::HttpClient::create()) {}

RemoteImageLoader::~RemoteImageLoader() { cancelAll(); }

std::filesystem::path RemoteImageLoader::diskFolder() const { return paths::caches() / "RemoteImages"; }
std::filesystem::path RemoteImageLoader::diskFile(const std::string& key) const { return diskFolder() / (hashName(key) + ".img"); }
std::filesystem::path RemoteImageLoader::keyFile(const std::string& key) const { return diskFolder() / (hashName(key) + ".key"); }

// Puts a decoded picture into the memory cache at a cost of its pixel bytes. The limit is 64 MiB
// (67108864 bytes) unless the setting gives another; a negative setting is ignored. It is read on
// each call, so a change counts from the next picture on.
void RemoteImageLoader::remember(const std::string& key, Image image) {
    std::size_t limit = 64u * 1024 * 1024;
    if (auto v = settings::number("remoteImage.memoryLimit"); v && *v >= 0) limit = std::size_t(*v);
    // Taken before the call below, because the image pointer is moved away there.
    const std::size_t cost = image->rgba.size();
    memory_.put(key, std::move(image), cost, limit);
}

RemoteImageLoader::Image RemoteImageLoader::imageFromMemoryCache(const std::string& key) {
    const Image* kept = memory_.find(key);
    return kept ? *kept : nullptr;
}

// Tries memory first, then the disk entry. The stored key must equal the wanted one, since two
// URLs with the same hash share a file name; a mismatch counts as a miss. A picture read from disk
// is also put into memory, so the next lookup needs no decoding.
RemoteImageLoader::Image RemoteImageLoader::imageFromDiskCache(const std::string& key) {
    if (auto hit = imageFromMemoryCache(key)) return hit;
    auto storedKey = files::read(keyFile(key));
    if (!storedKey || *storedKey != key) return nullptr;
    auto bytes = files::read(diskFile(key));
    if (!bytes) return nullptr;
    auto image = decodeBytes(*bytes);
    if (!image) {
        // A damaged entry is dropped so the next load downloads again.
        (void)files::remove(diskFile(key));
        (void)files::remove(keyFile(key));
        return nullptr;
    }
    remember(key, *image);
    return *image;
}

// Delivers a result that is already known on a later main-loop turn, so the caller has its id
// before the completion runs. If the load was cancelled by then, its id is gone from loads_ and
// nothing is called. The weak pointer keeps a pending turn from extending the loader's life.
void RemoteImageLoader::later(LoadId id, Completion completion, Result<Image> result, ImageCacheType type) {
    std::weak_ptr<RemoteImageLoader> weak = weak_from_this();
    RunLoop::main().post([weak, id, completion = std::move(completion), result = std::move(result), type] {
        auto self = weak.lock();
        if (!self || self->loads_.erase(id) == 0) return;
        if (completion) completion(result, type);
    });
}

RemoteImageLoader::LoadId RemoteImageLoader::load(const std::string& url, Completion completion) {
    LoadId id = nextId_++;
    // The completion runs here, before the caller has the id. The id never enters loads_, so
    // cancelling it later does nothing.
    if (auto hit = imageFromMemoryCache(url)) {
        if (completion) completion(hit, ImageCacheType::Memory);
        return id;
    }
    loads_[id] = url;
    if (startsWith(url, "file://")) {
        auto bytes = files::read(url.substr(7));
        Result<Image> image = bytes ? decodeBytes(*bytes) : Result<Image>(bytes.error());
        if (image) remember(url, *image);
        later(id, std::move(completion), std::move(image), ImageCacheType::None);
        return id;
    }
    if (!text::isHttpUrl(url)) {
        later(id, std::move(completion), Error(ErrorCode::InvalidArgument, "not an image URL"), ImageCacheType::None);
        return id;
    }
    if (auto hit = imageFromDiskCache(url)) {
        later(id, std::move(completion), hit, ImageCacheType::Disk);
        return id;
    }
    // The first load of a URL creates the entry with serial 0 and starts the download; later ones
    // find a serial set and only join the waiters.
    auto& download = downloads_[url];
    download.waiters.push_back(Waiter{id, std::move(completion)});
    if (download.serial == 0) startDownload(url);
    return id;
}

void RemoteImageLoader::startDownload(const std::string& url) {
    auto& download = downloads_[url];
    download.serial = nextSerial_++;
    std::uint64_t serial = download.serial;
    // Without a cache folder there is nowhere to download to, so the picture is fetched straight
    // into memory.
    if (auto made = files::createDirectories(diskFolder()); !made) {
        fetchIntoMemory(url, serial);
        return;
    }
    std::weak_ptr<RemoteImageLoader> weak = weak_from_this();
    auto destination = diskFile(url);
    download.request = http_->download(
        url, destination,
        [weak, url, serial](const std::filesystem::path& file) {
            auto self = weak.lock();
            if (!self) return;
            auto bytes = files::read(file);
            Result<Image> image = bytes ? decodeBytes(*bytes) : Result<Image>(bytes.error());
            // A file that cannot be read or decoded is removed, so it does not stay behind as a
            // cache entry, and the waiters get the error.
            if (!image) {
                (void)files::remove(file);
                self->downloaded(url, serial, image.error());
                return;
            }
            // Lookups check the key file first, so a picture without one could not be found again
            // and is removed. The decoded picture still goes to memory and to the waiters.
            if (!files::writeAtomically(self->keyFile(url), url)) {
                (void)files::remove(file);
            }
            self->remember(url, *image);
            self->downloaded(url, serial, *image);
        },
        [weak, url, serial](const Error& error) {
            auto self = weak.lock();
            if (!self) return;
            // No room to keep it (told as every writer's full disk is): it shows all the same.
            if (error.code == ErrorCode::NoSpace || error.code == ErrorCode::IoError) self->fetchIntoMemory(url, serial);
            else self->downloaded(url, serial, error);
        });
}

// Used when the disk cannot take the picture. It keeps the serial of the download it replaces, so
// the loads already waiting get this answer, and it stops if that download has been cancelled or
// replaced.
void RemoteImageLoader::fetchIntoMemory(const std::string& url, std::uint64_t serial) {
    auto it = downloads_.find(url);
    if (it == downloads_.end() || it->second.serial != serial) return;
    std::weak_ptr<RemoteImageLoader> weak = weak_from_this();
    it->second.request = http_->fetch(
        url,
        [weak, url, serial](const net::HttpResponse& response) {
            auto self = weak.lock();
            if (!self) return;
            Result<Image> image = decodeBytes(response.body);
            if (image) self->remember(url, *image);
            self->downloaded(url, serial, std::move(image));
        },
        [weak, url, serial](const Error& error) {
            if (auto self = weak.lock()) self->downloaded(url, serial, error);
        });
}

void RemoteImageLoader::downloaded(const std::string& url, std::uint64_t serial, Result<Image> result) {
    auto it = downloads_.find(url);
    // A cancelled download (or one replaced by a newer one) has nobody to tell.
    if (it == downloads_.end() || it->second.serial != serial) return;
    // The waiters are taken out and the entry erased before any completion runs, so a completion
    // may load the same URL again and start a fresh download.
    auto waiters = std::move(it->second.waiters);
    downloads_.erase(it);
    if (!result) logLine("images", "image not loaded: " + result.error().message);
    for (auto& waiter : waiters) {
        // Checked for each waiter in turn, because an earlier completion may have cancelled a
        // later load.
        if (loads_.erase(waiter.id) == 0) continue;
        if (waiter.completion) waiter.completion(result, ImageCacheType::None);
    }
}

void RemoteImageLoader::cancel(LoadId id) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return;
    // Copied, because erasing the entry destroys the string it holds.
    std::string url = it->second;
    loads_.erase(it);
    auto download = downloads_.find(url);
    if (download == downloads_.end()) return;
    std::erase_if(download->second.waiters, [id](const Waiter& w) { return w.id == id; });
    // The transfer stops only when its last waiter leaves: with two loads of one URL, cancelling
    // the first leaves the download running for the second.
    if (download->second.waiters.empty()) {
        auto request = download->second.request;
        downloads_.erase(download);
        if (request) http_->cancel(request);
    }
}

// Ties a load to a target so that only the latest request reaches it. The target pointer serves
// purely as a map key and is not dereferenced here. A request replaced by a newer one is
// cancelled, and its completion is not called.
void RemoteImageLoader::setImage(const void* target, const std::string& url, Image placeholder,
                                 std::function<void(Image)> apply, Completion completion) {
    cancelFor(target);
    if (placeholder && apply) apply(placeholder);
    std::uint64_t serial = nextSerial_++;
    // The binding must exist before load(), since a memory hit runs the callback inside that call.
    // Load id 0 means the id is not known yet.
    bindings_[target] = Binding{serial, 0};
    std::weak_ptr<RemoteImageLoader> weak = weak_from_this();
    LoadId id = load(url, [weak, target, serial, apply = std::move(apply), completion = std::move(completion)](
                              Result<Image> result, ImageCacheType type) {
        auto self = weak.lock();
        bool current = false;
        if (self) {
            auto it = self->bindings_.find(target);
            if (it != self->bindings_.end() && it->second.serial == serial) {
                current = true;
                // Removed before apply and completion run, so either may call setImage() for the
                // same target.
                self->bindings_.erase(it);
            }
        }
        if (current && result && apply) apply(*result);
        if (completion) completion(result, type);
    });
    // After a memory hit the binding is already gone, or a callback has made a newer one; the
    // serial check keeps this id out of it.
    if (auto it = bindings_.find(target); it != bindings_.end() && it->second.serial == serial) it->second.load = id;
}

void RemoteImageLoader::cancelFor(const void* target) {
    auto it = bindings_.find(target);
    if (it == bindings_.end()) return;
    LoadId id = it->second.load;
    bindings_.erase(it);
    if (id) cancel(id);
}

// Drops the picture from memory and disk. A download in progress is not stopped and will store it
// again when it finishes.
void RemoteImageLoader::removeImage(const std::string& key) {
    memory_.erase(key);
    (void)files::remove(diskFile(key));
    (void)files::remove(keyFile(key));
}

void RemoteImageLoader::clearMemory() {
    memory_.clear();
}

void RemoteImageLoader::clearDisk() {
    (void)files::remove(diskFolder());
    (void)files::createDirectories(diskFolder());
}

// Deletes cache files last written longer ago than the age limit, 7 days (604800 seconds) unless
// set otherwise. Picture and key files are judged separately; an entry that loses either one is a
// miss at its next lookup.
void RemoteImageLoader::cleanDisk() {
    double days = 7;
    // A negative age is ignored, while 0 makes every file written before now too old.
    if (auto v = settings::number("remoteImage.maxAgeDays"); v && *v >= 0) days = *v;
    // The time comes from the run loop's clock and is converted to the file clock, in which
    // last_write_time() reports.
    auto now = std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        RunLoop::main().clock().wallNow()));
    auto oldest = now - std::chrono::duration_cast<std::chrono::file_clock::duration>(std::chrono::duration<double>(days * 86400));
    auto names = files::list(diskFolder());
    if (!names) return;
    for (const auto& name : *names) {
        std::error_code ec;
        auto file = diskFolder() / name;
        auto written = std::filesystem::last_write_time(file, ec);
        // A file whose time cannot be read is kept.
        if (!ec && written < oldest) (void)files::remove(file);
    }
}

// Empties all state before stopping the requests, so a callback that arrives during or after this
// finds no entry and calls no completion.
void RemoteImageLoader::cancelAll() {
    auto downloads = std::move(downloads_);
    downloads_.clear();
    loads_.clear();
    bindings_.clear();
    for (auto& [url, download] : downloads) {
        if (download.request) http_->cancel(download.request);
    }
}

}  // namespace platform::services
