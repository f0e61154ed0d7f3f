#pragma once

#include <sys/resource.h>

namespace platform::testing {

// While alive, the process's soft limit of one resource (setrlimit) is `limit`; the limit before
// comes back after. The faults of a machine short of something, made for real:
// - RLIMIT_FSIZE: a write that would take a file past `limit` bytes fails with EFBIG, as a full
//   disk fails it with ENOSPC (0 fails every write); SIGXFSZ is ignored meanwhile.
// - RLIMIT_NOFILE at lowestFreeDescriptor(): the next file opened fails with EMFILE, as in a
//   process that has run out of descriptors (what a read meets that does not find a file damaged).
// Main thread; nothing else in the process should open files meanwhile.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t limit);
    ~ResourceLimit();
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

    bool ok() const { return ok_; }
    // The number the next descriptor opened would get.
    static rlim_t lowestFreeDescriptor();

private:
    int resource_;
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

}  // namespace platform::testing
