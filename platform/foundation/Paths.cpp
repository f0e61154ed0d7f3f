/*
 * Works out where the program's data and resources live and does its file operations, returning
 * failures as Error values with a code. The data folder comes from the environment and can be
 * claimed by one process through a locked file; resources and Info.json values are looked up under
 * a separate folder. Whole writes and copies go to a temporary name beside the target and are then
 * renamed into place. Those and appends report their outcome to disk::written or
 * disk::writeFailed.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sstream>
#include <unistd.h>

#ifndef TSR_DEFAULT_RESOURCES_DIR
#define TSR_DEFAULT_RESOURCES_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

// A variable set to an empty string counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

fs::path ensured(fs::path p) {
    std::error_code ec;
    // A failure here is dropped and the path returned all the same; the caller meets the error
    // when it uses the folder.
    fs::create_directories(p, ec);
    return p;
}

Error ioError(const std::string& what, const fs::path& p, const std::error_code& ec) {
    // Whatever matches none of the cases below stays IoError, with the system's message in the
    // text.
    ErrorCode code = ErrorCode::IoError;
    if (ec == std::errc::no_such_file_or_directory) code = ErrorCode::NotFound;
    else if (ec == std::errc::permission_denied) code = ErrorCode::PermissionDenied;
    // A file past the size the process may write fails as a full disk does.
    else if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large ||
             ec.value() == EDQUOT)
        code = ErrorCode::NoSpace;
    return Error(code, what + " " + p.string() + ": " + ec.message());
}

Error errnoError(const std::string& what, const fs::path& p, int err) {
    return ioError(what, p, std::error_code(err, std::generic_category()));
}

}  // namespace

namespace paths {

// Worked out anew at each call, so a change of environment takes effect at once. TESSARO_HOME is
// used as it stands; otherwise HOME, or the user database when that is empty, gets the subfolders
// added: /home/ann gives /home/ann/.local/share/tessaro.
fs::path home() {
    if (const char* h = std::getenv("TESSARO_HOME"); h && *h) return fs::path(h);
    std::string userHome = envOr("HOME", "");
    if (userHome.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) userHome = pw->pw_dir;
    }
    return fs::path(userHome) / ".local" / "share" / "tessaro";
}

// This and the four below create their folder at each call, so one deleted while the program runs
// comes back.
fs::path documents() { return ensured(home() / "Documents"); }
fs::path library() { return ensured(home() / "Library"); }
fs::path caches() { return ensured(home() / "Library" / "Caches"); }
fs::path preferences() { return ensured(home() / "Library" / "Preferences"); }
fs::path temporary() { return ensured(home() / "tmp"); }

// Unlike the data folders, this one is not created.
fs::path resources() { return fs::path(envOr("TESSARO_RESOURCES", TSR_DEFAULT_RESOURCES_DIR)); }

// The umask holds for the whole process: a file later asked for as 0644 comes out as 0600,
// whatever Access its writer chose.
Result<void> keepPrivate() {
    ::umask(077);
    const fs::path h = home();
    TSR_TRY(files::createDirectories(h));
    // The umask does not touch a folder that was there before, so its mode is set outright.
    if (::chmod(h.c_str(), 0700) != 0) return errnoError("cannot make private", h, errno);
    return {};
}

namespace {

// The data folder this process holds, by its locked file (closing it lets go, as ending does).
struct HomeClaim {
    std::mutex m;
    // -1 while nothing is claimed.
    int fd = -1;
    fs::path home;
};

HomeClaim& homeClaim() {
    static HomeClaim& kept = ProcessState::keep("foundation.homeClaim", new HomeClaim, [](HomeClaim& c) {
        std::lock_guard l(c.m);
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.home.clear();
    });
    return kept;
}

}  // namespace

fs::path homeLock() { return home() / "in-use.lock"; }

Result<void> claimHome() {
    auto& claim = homeClaim();
    std::lock_guard l(claim.m);
    const fs::path h = home();
    // A second open of the same file would be refused by this process's own flock, so a repeated
    // claim must stop here.
    if (claim.fd >= 0 && claim.home == h) return {};
    TSR_TRY(files::createDirectories(h));
    const fs::path file = homeLock();
    // Opened without O_TRUNC, because the file may hold the id of another process that has the
    // lock. O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding
    // the lock on after this process ends.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return errnoError("cannot claim", h, errno);
    // The lock, not the file's existence, marks the folder as taken, so a file left by a process
    // that has ended does not block a new claim. LOCK_NB makes a taken folder fail at once instead
    // of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may change errno.
        const int err = errno;
        // Zeroed and read one byte short, so the text always ends in a null for atoi.
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK) return errnoError("cannot claim", h, err);
        // 0 when no id could be read, for instance when the holder has the lock but has not
        // written its id yet.
        const int holder = n > 0 ? std::atoi(text) : 0;
        return Error(ErrorCode::PermissionDenied,
                     "the data folder " + h.string() + " is in use by another client (process " +
                         std::to_string(holder) + ")",
                     holder);
    }
    // The holder's id, for whoever finds the folder taken; not having room for it changes nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so no digits of a longer id from an earlier holder are left behind the new
    // one.
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    (void)noted;
    // An earlier claim on another folder is let go only now, so a failure above leaves it in
    // force.
    if (claim.fd >= 0) ::close(claim.fd);
    claim.fd = fd;
    claim.home = h;
    return {};
}

}  // namespace paths

namespace bundle {

// Gives an empty path when nothing is found. The type may come with or without its dot: "icon"
// with "png" or ".png" both look for icon.png.
fs::path pathForResource(const std::string& name, const std::string& type) {
    if (name.empty()) return {};
    std::string file = name;
    if (!type.empty()) file += (type.front() == '.' ? "" : ".") + type;
    const fs::path root = paths::resources();
    std::error_code ec;
    fs::path direct = (root / file).lexically_normal();
    if (fs::exists(direct, ec)) return direct;
    // A name with a slash is a path from the resources folder, so it is not searched for in
    // subfolders.
    if (file.find('/') != std::string::npos) return {};

    fs::path best;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != file) continue;
        const auto& p = it->path();
        auto depth = std::distance(p.begin(), p.end());
        auto bestDepth = std::distance(best.begin(), best.end());
        // The fewest path components win, then the path that sorts first: b/icon.png beats
        // a/c/icon.png, and a/icon.png beats b/icon.png. Directory order is unspecified, so
        // without this rule the result could differ between machines.
        if (best.empty() || depth < bestDepth || (depth == bestDepth && p < best)) best = p;
    }
    return best;
}

static Json info() {
    // Read once per resources folder (tests point TESSARO_RESOURCES at their own).
    struct Loaded {
        std::mutex m;
        std::optional<fs::path> from;
        Json values;
    };
    static Loaded& loaded = ProcessState::keep("foundation.bundleInfo", new Loaded, [](Loaded& l) {
        std::lock_guard lock(l.m);
        // Forgetting the folder is enough: the next call loads again and replaces the values.
        l.from.reset();
    });
    std::lock_guard l(loaded.m);
    fs::path file = paths::resources() / "Info.json";
    if (loaded.from != file) {
        // Noted before the read, so a missing or malformed Info.json is remembered as an empty
        // object and not tried again until the folder changes or a reset.
        loaded.from = file;
        loaded.values = Json::object();
        if (auto text = files::read(file)) {
            if (auto parsed = json::parse(*text); parsed && parsed->is_object()) loaded.values = std::move(*parsed);
        }
    }
    // Returned by value, copied while the lock is held, so a later reload cannot change it under
    // the caller.
    return loaded.values;
}

std::string infoValue(const std::string& key) { return json::text(info(), key).value_or(""); }

std::string shortVersionString() { return infoValue("CFBundleShortVersionString"); }

}  // namespace bundle

namespace files {

bool exists(const fs::path& p, bool* isDirectory) {
    std::error_code ec;
    // Follows links, so a link whose target is gone counts as absent.
    auto st = fs::status(p, ec);
    bool found = !ec && fs::exists(st);
    if (isDirectory) *isDirectory = found && fs::is_directory(st);
    return found;
}

Result<void> createDirectories(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) return ioError("cannot create folder", p, ec);
    if (!fs::is_directory(p, ec)) return Error(ErrorCode::IoError, "not a folder: " + p.string());
    return {};
}

Result<void> remove(const fs::path& p) {
    std::error_code ec;
    // Looks at the item itself, so a link with no target can be removed too; for a link, only the
    // link goes and its target stays.
    if (!fs::exists(fs::symlink_status(p, ec))) return Error(ErrorCode::NotFound, "no such item: " + p.string());
    fs::remove_all(p, ec);
    if (ec) return ioError("cannot remove", p, ec);
    return {};
}

namespace {

// A name beside `p` that nothing else uses, for what is written before it takes p's place.
fs::path temporaryBeside(const fs::path& p) {
    // The process id keeps processes apart and the counter keeps threads apart: a.json in process
    // 4321 first gives a.json.tmp-4321-0. Staying in the same folder keeps the later rename within
    // one file system.
    static std::atomic<unsigned> counter{0};
    fs::path tmp = p;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return tmp;
}

// Copies one item (a file with its bytes, a folder with what it holds, a link as a link) to
// `to`, which must not exist: files 0600 and folders 0700, synced, whatever the source's modes.
// A failed write gives the system's own error (a full disk: NoSpace).
Result<void> copyItem(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Does not follow links, so a link to a folder is not descended into and cannot lead the copy
    // in circles.
    const auto st = fs::symlink_status(from, ec);
    if (ec) return ioError("cannot copy", from, ec);
    if (fs::is_symlink(st)) {
        fs::copy_symlink(from, to, ec);
        if (ec) return ioError("cannot copy " + from.string() + " to", to, ec);
        return {};
    }
    if (fs::is_directory(st)) {
        // mkdir fails on a folder that exists, so nothing is ever merged into one; O_EXCL does the
        // same for files below.
        if (::mkdir(to.c_str(), 0700) != 0) return errnoError("cannot copy " + from.string() + " to", to, errno);
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            TSR_TRY(copyItem(it->path(), to / it->path().filename()));
        if (ec) return ioError("cannot copy", from, ec);
        return {};
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errnoError("cannot copy", from, errno);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return errnoError("cannot copy " + from.string() + " to", to, err);
    }
    // Holds the first error, so both descriptors are closed before it is reported.
    int err = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) err = errno;
            break;
        }
        // A write may take only part: if 40000 of 65536 bytes go out, the next one starts at 40000
        // with 25536 left. An interrupted write leaves `done` as it was and is tried again.
        for (ssize_t done = 0; done < n && !err;) {
            ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno != EINTR) err = errno;
            if (w > 0) done += w;
        }
        if (err) break;
    }
    if (!err && ::fsync(out) != 0) err = errno;
    ::close(in);
    // Closing can report a late write error, which counts only when nothing failed before it.
    if (::close(out) != 0 && !err) err = errno;
    if (err) return errnoError("cannot copy " + from.string() + " to", to, err);
    return {};
}

}  // namespace

Result<void> copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return Error(ErrorCode::NotFound, "no such item: " + from.string());
    // Checked without following links, so even a link with no target at the destination stops the
    // copy.
    if (fs::exists(fs::symlink_status(to, ec))) return Error(ErrorCode::IoError, "destination exists: " + to.string());
    // Copied beside the destination and renamed into place: the copy is there whole or not at all.
    const fs::path tmp = temporaryBeside(to);
    auto copied = copyItem(from, tmp);
    if (copied) {
        fs::rename(tmp, to, ec);
        if (ec) copied = ioError("cannot copy " + from.string() + " to", to, ec);
    }
    if (!copied) {
        // Clears away a half-made copy, folders included. `copied` already holds its error, so
        // reusing `ec` here loses nothing.
        fs::remove_all(tmp, ec);
        disk::writeFailed(to, copied.error());
        return copied;
    }
    disk::written(to);
    return {};
}

Result<std::vector<std::string>> list(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return ioError("cannot list", folder, ec);
    std::vector<std::string> names;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return ioError("cannot list", folder, ec);
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting gives callers the same order each time.
    std::sort(names.begin(), names.end());
    return names;
}

Result<std::string> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The stream may fail without setting errno; ENOENT then stands in, which makes the error
    // NotFound.
    if (!in) return errnoError("cannot read", p, errno ? errno : ENOENT);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return Error(ErrorCode::IoError, "cannot read " + p.string());
    return std::move(out).str();
}

Result<void> writeAtomically(const fs::path& p, std::string_view data, Access access) {
    const fs::path tmp = temporaryBeside(p);
    // Takes the error number by value, before close and unlink can change errno. An fd of -1 means
    // there is none to close.
    auto failed = [&](int err, int fd) -> Result<void> {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return writeFailure(p, err);
    };
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0644;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return failed(errno, -1);
    // The umask may only narrow the mode; an owner-only file must not start out wider either.
    if (access == Access::OwnerOnly && ::fchmod(fd, 0600) != 0) return failed(errno, fd);
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno, fd);
        done += std::size_t(n);
    }
    // On disk before it replaces the old file, so a crash leaves one or the other, never half.
    if (::fsync(fd) != 0) return failed(errno, fd);
    // The descriptor must not be closed a second time even when close fails, hence the -1.
    if (::close(fd) != 0) return failed(errno, -1);
    // Replaces the old file in one step, so a reader opens either the old content or the new. If p
    // is a link, the link itself is replaced, not the file it leads to.
    if (::rename(tmp.c_str(), p.c_str()) != 0) return failed(errno, -1);
    disk::written(p);
    return {};
}

// Builds the error and reports it to disk in one place, so writeAtomically and append treat a
// failed write alike.
Error writeFailure(const fs::path& p, int err) {
    Error e = errnoError("cannot write", p, err);
    disk::writeFailed(p, e);
    return e;
}

Result<void> append(const fs::path& p, std::string_view data) {
    int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return writeFailure(p, errno);
    // The length before the append, to cut back to on failure: if 30 of 50 bytes reach a 100-byte
    // file, it returns to 100. This relies on no one else appending meanwhile.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            const bool cut = end >= 0 && ::ftruncate(fd, end) == 0;
            (void)cut;
            ::close(fd);
            return writeFailure(p, err);
        }
        done += std::size_t(n);
    }
    ::close(fd);
    disk::written(p);
    return {};
}

Result<fs::path> setAside(const fs::path& p) {
    for (int n = 1;; ++n) {
        fs::path aside = p;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        // Takes the first free number: with .damaged-1 there, the file becomes .damaged-2. A link
        // with no target counts as taken too.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(p, aside, ec);
        if (ec) return ioError("cannot set aside", p, ec);
        return aside;
    }
}

Result<void> move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return Error(ErrorCode::NotFound, "no such item: " + from.string());
    fs::rename(from, to, ec);
    if (!ec) return {};
    // Only a move between file systems goes on to copy and remove; any other error ends here with
    // the source in place.
    if (ec != std::errc::cross_device_link) return ioError("cannot move " + from.string() + " to", to, ec);
    // copy() refuses a destination that exists, while rename would have replaced a file. A folder
    // is left alone, so copy() then reports it.
    if (fs::exists(to, ec) && !fs::is_directory(to, ec)) fs::remove(to, ec);
    TSR_TRY(files::copy(from, to));
    // Reached only after the copy has succeeded, so a failed copy leaves the source where it was.
    return files::remove(from);
}

// The result may be empty, so callers must check it before use.
std::optional<std::string> decodedName(std::string_view name) { return text::percentDecode(name); }

}  // namespace files

}  // namespace platform
