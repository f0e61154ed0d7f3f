/*
 * Makes file operations fail for real by changing a process limit, a file's mode or the thread's
 * capabilities, and undoes the change on destruction. Constructors report through ok_ whether the
 * fault took hold. FileReadFault fills one of two optionals, whose destructor then ends the fault.
 */
#include "platform/testing/ResourceLimit.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace platform::testing {

ResourceLimit::ResourceLimit(int resource, rlim_t limit) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    if (resource_ == RLIMIT_FSIZE) previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // The soft limit alone changes; with the hard limit untouched, the destructor may raise the
    // soft one again without privileges.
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
    // dup takes the lowest free number, and RLIMIT_NOFILE is one above the highest number allowed.
    // With 0 to 4 open this answers 5, and a limit of 5 leaves no number for the next file.
    return static_cast<rlim_t>(fd);
}

namespace {

// The reading powers of the calling thread's effective set: on or off (the permitted set keeps
// them, so they can come back). Answers whether it held them before.
bool setReadingPowers(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    constexpr std::uint32_t kReading = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    const bool held = (data[0].effective & kReading) != 0;
    data[0].effective = on ? data[0].effective | (data[0].permitted & kReading) : data[0].effective & ~kReading;
    return ::syscall(SYS_capset, &header, data) == 0 && held;
}

}  // namespace

UnreadableFile::UnreadableFile(std::filesystem::path file) : file_(std::move(file)) {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) return;
    savedMode_ = st.st_mode & 07777;
    if (::chmod(file_.c_str(), 0) != 0) return;
    modeChanged_ = true;
    // True if the thread held a reading power before, so the destructor does not switch on powers
    // that were off.
    droppedPowers_ = setReadingPowers(false);
    std::FILE* probe = std::fopen(file_.c_str(), "rb");
    ok_ = probe == nullptr;
    if (probe) std::fclose(probe);
}

UnreadableFile::~UnreadableFile() {
    if (droppedPowers_) setReadingPowers(true);
    if (modeChanged_) ::chmod(file_.c_str(), savedMode_);
}

FileReadFault::FileReadFault(Kind kind, const std::filesystem::path& file) {
    if (kind == Kind::Mode) mode_.emplace(file);
    else descriptors_.emplace(RLIMIT_NOFILE, ResourceLimit::lowestFreeDescriptor());
}

}  // namespace platform::testing
