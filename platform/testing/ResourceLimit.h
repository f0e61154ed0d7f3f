#pragma once

#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/types.h>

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

// While alive, `file` cannot be read by this thread: its mode lets nobody read it (000), as a
// file left by a run as another user lets this one not, and a thread that could read any file
// whatever its mode (root: CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) lets go of that meanwhile, its
// other files still its own to read by their modes. The mode and the powers come back after.
// Main thread: the reads it fails are that thread's (capabilities are a thread's own).
class UnreadableFile {
public:
    explicit UnreadableFile(std::filesystem::path file);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    bool ok() const { return ok_; }

private:
    std::filesystem::path file_;
    mode_t savedMode_ = 0;
    bool modeChanged_ = false;
    bool droppedPowers_ = false;
    bool ok_ = false;
};

// While alive, `file` cannot be read, for one of the reasons a read meets that does not find the
// file damaged: its mode (UnreadableFile), or no descriptor left (ResourceLimit, RLIMIT_NOFILE:
// nothing else can be opened either). For tables of cases that show a read fail either way.
class FileReadFault {
public:
    enum class Kind { Mode, NoDescriptor };
    FileReadFault(Kind kind, const std::filesystem::path& file);
    FileReadFault(const FileReadFault&) = delete;
    FileReadFault& operator=(const FileReadFault&) = delete;

    bool ok() const { return mode_ ? mode_->ok() : descriptors_->ok(); }

private:
    std::optional<UnreadableFile> mode_;
    std::optional<ResourceLimit> descriptors_;
};

}  // namespace platform::testing
