#pragma once

#include "platform/foundation/CostCache.h"
#include "platform/foundation/LoopLink.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ui {

class ImageView;

// Pictures of files at the size they are shown, for lists of photos. Each file is decoded on the
// loader's own threads, never the main one (unless the main loop replays a run exactly:
// RunLoop::setForeignPostsWaitForRunUntil), at the pixel size of its cell
// (media::decodeImageFileThumbnail), so that a photo of any size costs what its thumbnail costs;
// the results come back on the main loop. The small copies are kept (the least recently used
// go past kMemoryLimit bytes of pixels), so that a list opened again shows them at once; a file
// changed since (another size or time) is decoded again. One decode serves every view waiting
// for the same file and size, and a decode nobody waits for any more is dropped unless it has
// begun. One shared instance; ProcessState::resetAll() forgets the copies and what waits (a
// decode under way finishes unheard). Main thread.
class ThumbnailLoader {
public:
    static constexpr std::size_t kMemoryLimit = 48u << 20;

    static ThumbnailLoader& shared();

    using Apply = std::function<void(std::shared_ptr<Image>)>;

    // The thumbnail of `file` that fills a square of `sidePoints` on the main screen, for
    // `target` (what shows it: a view, a cell): `apply` runs at once when it was decoded before,
    // else on a later main-loop turn once it is decoded, unless `target` asks for another file
    // or is cancelled meanwhile (a reused cell). nullptr for a file that is no readable picture.
    void load(const void* target, const std::filesystem::path& file, double sidePoints, Apply apply);
    // The same into an image view, which shows nothing (the picture it showed goes) until then.
    void show(ImageView& view, const std::filesystem::path& file, double sidePoints);
    // What `target` waits for is no longer wanted.
    void cancelFor(const void* target);

    // Decodes asked for and not yet answered on the main loop (tests and the scenario runner wait
    // until there is none).
    std::size_t pendingCount() const { return jobs_.size(); }

private:
    // What identifies a version of a file: its size and time of change.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        std::shared_ptr<Image> image;
        Stamp stamp;
    };
    struct Waiter {
        const void* target;
        std::uint64_t serial;
        Apply apply;
    };
    // A decode asked for on the main loop, until its answer is handled there.
    struct Job {
        Stamp stamp;
        std::vector<Waiter> waiters;
        std::shared_ptr<LoopLink> link;
        RunLoop* loop = nullptr;
        TimerId guardTimer = 0;
    };
    struct Binding {
        std::uint64_t serial = 0;
        std::string key;
    };
    // A decode for the threads.
    struct Work {
        std::string key;
        std::filesystem::path file;
        int pixels = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<LoopLink> link;
    };

    ThumbnailLoader();
    void unbind(const void* target);
    void finish(std::uint64_t generation, const std::string& key, Result<media::Bitmap> decoded);
    void retire(Job& job);
    void keep(const std::string& key, const Stamp& stamp, std::shared_ptr<Image> image);
    void reset();
    void decodeNext();

    // Main thread.
    CostCache<Kept> kept_;
    std::map<std::string, Job> jobs_;
    std::map<const void*, Binding> bindings_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t generation_ = 1;

    // Shared with the pool's threads.
    std::mutex m_;
    std::deque<Work> queue_;
    WorkerPool& pool_;
};

}  // namespace platform::ui
