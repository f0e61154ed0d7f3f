#include "platform/testing/ResourceLimit.h"

#include <csignal>
#include <unistd.h>

namespace platform::testing {

ResourceLimit::ResourceLimit(int resource, rlim_t limit) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    if (resource_ == RLIMIT_FSIZE) previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = limit;
    ok_ = ::setrlimit(resource_, &limited) == 0;
}

ResourceLimit::~ResourceLimit() {
    ::setrlimit(resource_, &saved_);
    if (resource_ == RLIMIT_FSIZE) std::signal(SIGXFSZ, previousHandler_);
}

rlim_t ResourceLimit::lowestFreeDescriptor() {
    const int fd = ::dup(STDERR_FILENO);
    if (fd < 0) return 0;
    ::close(fd);
    return static_cast<rlim_t>(fd);
}

}  // namespace platform::testing
