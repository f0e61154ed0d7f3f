#include "platform/foundation/DiskSpace.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace platform::disk {

namespace {

struct Full {
    std::mutex m;
    bool told = false;
};

Full& full() {
    static Full& kept = ProcessState::keep("foundation.diskFull", new Full, [](Full& f) {
        std::lock_guard l(f.m);
        f.told = false;
    });
    return kept;
}

}  // namespace

bool hasRoom(const std::filesystem::path& file, std::uintmax_t bytes) {
    const unsigned long long room = 1024ull * 1024 + bytes;
    if (rlimit limit{}; ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                        limit.rlim_cur < room)
        return false;
    struct statvfs st {};
    if (::statvfs(file.parent_path().c_str(), &st) != 0) return true;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize >= room;
}

bool writeFailed(const std::filesystem::path& file, const Error& error) {
    if (error.code != ErrorCode::NoSpace) return false;
    auto& f = full();
    {
        std::lock_guard l(f.m);
        if (f.told) return true;
        f.told = true;
    }
    logLine("disk", "no room left to write " + file.string() + ": " + error.message);
    if (auto* loop = RunLoop::mainIfAny()) {
        loop->post([] { NotificationCenter::defaultCenter().post(kDiskFullNotification); });
    }
    return true;
}

void written(const std::filesystem::path& file) {
    auto& f = full();
    std::lock_guard l(f.m);
    // A small write can still fit on a full disk: only one with room again ends the spell, whether
    // or not what failed is ever written again (a picture that was refused may never be).
    if (f.told && hasRoom(file)) f.told = false;
}

bool isFull() {
    auto& f = full();
    std::lock_guard l(f.m);
    return f.told;
}

}  // namespace platform::disk
