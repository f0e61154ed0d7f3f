#include "platform/ui/ThumbnailLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace platform::ui {

namespace {

// The guard of a decode's link to its loop lives in a timer of that loop this far off: the
// answer cancels it long before.
constexpr Duration kGuardDelay = std::chrono::hours(24 * 365 * 50);

int decodingThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
}

}  // namespace

ThumbnailLoader::ThumbnailLoader() : pool_(*new WorkerPool(decodingThreads())) {}

ThumbnailLoader& ThumbnailLoader::shared() {
    // Never destroyed: its threads run for the rest of the process.
    static ThumbnailLoader& kept =
        ProcessState::keep("ui.thumbnails", new ThumbnailLoader, [](ThumbnailLoader& loader) { loader.reset(); });
    return kept;
}

void ThumbnailLoader::show(ImageView& view, const std::filesystem::path& file, double sidePoints) {
    view.setImage(nullptr);
    std::weak_ptr<View> weak = view.sharedView();
    load(&view, file, sidePoints, [weak](std::shared_ptr<Image> image) {
        if (auto shown = std::static_pointer_cast<ImageView>(weak.lock())) shown->setImage(std::move(image));
    });
}

void ThumbnailLoader::cancelFor(const void* target) { unbind(target); }

void ThumbnailLoader::load(const void* target, const std::filesystem::path& file, double sidePoints, Apply apply) {
    const int pixels = std::max(1, static_cast<int>(std::ceil(sidePoints * Screen::main().scale())));
    unbind(target);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto modified = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, ec);
    if (ec) return apply(nullptr);
    const Stamp stamp{size, modified.time_since_epoch().count()};
    std::string key = file.string() + '\n' + std::to_string(pixels);

    if (const Kept* kept = kept_.find(key)) {
        if (kept->stamp == stamp) {
            apply(kept->image);
            return;
        }
        kept_.erase(key);
    }

    const std::uint64_t serial = nextSerial_++;
    bindings_[target] = Binding{serial, key};
    auto [it, added] = jobs_.try_emplace(key);
    Job& job = it->second;
    job.waiters.push_back(Waiter{target, serial, std::move(apply)});
    if (!added) return;
    job.stamp = stamp;
    job.loop = &RunLoop::main();
    job.link = std::make_shared<LoopLink>(job.loop);
    auto guard = std::make_shared<LoopLinkGuard>(job.link, nullptr);
    job.guardTimer = job.loop->schedule(kGuardDelay, [guard] {});
    {
        std::lock_guard l(m_);
        queue_.push_back(Work{key, file, pixels, generation_, job.link});
    }
    // A run replayed exactly takes nothing from other threads by chance: the decode is the main
    // loop's own work then, in the order asked.
    if (job.loop->foreignPostsWaitForRunUntil()) job.loop->post([this] { decodeNext(); });
    else pool_.submit([this] { decodeNext(); });
}

void ThumbnailLoader::unbind(const void* target) {
    auto binding = bindings_.find(target);
    if (binding == bindings_.end()) return;
    const std::string key = std::move(binding->second.key);
    bindings_.erase(binding);
    auto job = jobs_.find(key);
    if (job == jobs_.end()) return;
    auto& waiters = job->second.waiters;
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(), [&](const Waiter& w) { return w.target == target; }),
                  waiters.end());
    if (!waiters.empty()) return;
    // Nobody waits for it: dropped unless a thread has taken it already (its copy is kept then).
    {
        std::lock_guard l(m_);
        auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Work& w) { return w.key == key; });
        if (queued == queue_.end()) return;
        queue_.erase(queued);
    }
    retire(job->second);
    jobs_.erase(job);
}

// One task of the pool for each decode queued; a decode dropped from the queue leaves its task
// nothing to do.
void ThumbnailLoader::decodeNext() {
    Work w;
    {
        std::lock_guard l(m_);
        if (queue_.empty()) return;
        w = std::move(queue_.front());
        queue_.pop_front();
    }
    auto decoded = media::decodeImageFileThumbnail(w.file, w.pixels);
    w.link->post([this, generation = w.generation, key = std::move(w.key), decoded = std::move(decoded)]() mutable {
        finish(generation, key, std::move(decoded));
    });
}

void ThumbnailLoader::finish(std::uint64_t generation, const std::string& key, Result<media::Bitmap> decoded) {
    if (generation != generation_) return;
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;
    Job job = std::move(it->second);
    jobs_.erase(it);
    retire(job);
    std::shared_ptr<Image> image = decoded ? Image::fromBitmap(std::move(*decoded), Screen::main().scale()) : nullptr;
    if (image) keep(key, job.stamp, image);
    else logLine("ui", "no thumbnail of " + key.substr(0, key.find('\n')) + (decoded ? "" : ": " + decoded.error().message));
    for (auto& waiter : job.waiters) {
        auto binding = bindings_.find(waiter.target);
        if (binding == bindings_.end() || binding->second.serial != waiter.serial) continue;
        bindings_.erase(binding);
        waiter.apply(image);
    }
}

// Ends a job's ties to its loop (the loop is still there while the link is set).
void ThumbnailLoader::retire(Job& job) {
    if (job.link && job.link->clear()) job.loop->cancel(job.guardTimer);
}

void ThumbnailLoader::keep(const std::string& key, const Stamp& stamp, std::shared_ptr<Image> image) {
    const std::size_t cost = image->bitmap().rgba.size();
    kept_.put(key, Kept{std::move(image), stamp}, cost, kMemoryLimit);
}

void ThumbnailLoader::reset() {
    for (auto& [key, job] : jobs_) retire(job);
    jobs_.clear();
    bindings_.clear();
    kept_.clear();
    ++generation_;
    std::lock_guard l(m_);
    queue_.clear();
}

}  // namespace platform::ui
