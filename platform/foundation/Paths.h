#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace platform {

// Where things live. Home: $TESSARO_HOME (default ~/.local/share/tessaro). Resources (the
// bundle): $TESSARO_RESOURCES (default: the checkout's resources/ folder). Both are read anew
// on every call, so a test that points $TESSARO_HOME elsewhere is seen at once. The folders
// under home are created when first asked for, as the platform guarantees they exist.
// Any thread.
namespace paths {
std::filesystem::path home();
std::filesystem::path documents();   // home/Documents
std::filesystem::path library();     // home/Library
std::filesystem::path caches();      // home/Library/Caches
std::filesystem::path preferences(); // home/Library/Preferences
std::filesystem::path temporary();   // home/tmp
std::filesystem::path resources();   // the bundle's resources folder
// Makes the data folder private to its user, as a phone keeps each app's data to itself: from
// now on the process creates folders 0700 and files 0600 (its umask is set to 077, so SQLite,
// downloads and every other writer follow), and home is made 0700, or narrowed to it when an
// earlier run made it wider. Whatever starts the client or the sandbox calls it first.
[[nodiscard]] Result<void> keepPrivate();
// One client at a time uses a data folder: claimHome() makes home this process's until it ends
// (ProcessState::resetAll() lets go of it too, as an ended process does), by an exclusive lock
// on homeLock(). Claiming it again from this process succeeds. While another process (or
// another lock on the file) holds it, the claim fails with PermissionDenied, the holder's
// process id in the error's `status` (0 when it cannot be read).
[[nodiscard]] Result<void> claimHome();
std::filesystem::path homeLock();   // home/in-use.lock, holding the id of the process that has it
}  // namespace paths

// The application bundle: resource lookup and its Info values.
namespace bundle {
// Path of resource `name` with extension `type` (empty: name as is); names may begin with
// "../" (relative to the resources folder). A plain name not found at the top of the resources
// folder is looked for in its subfolders too (the bundle is flat; our resources are sorted into
// folders), the shortest such path winning. Empty path when missing.
std::filesystem::path pathForResource(const std::string& name, const std::string& type);
std::string shortVersionString();    // "CFBundleShortVersionString" from resources/Info.json
std::string infoValue(const std::string& key);   // a text or number value of resources/Info.json; "" when none
}  // namespace bundle

// File operations in the platform's manner: each reports failure instead of throwing.
// A write that finds the disk full fails with NoSpace (and is reported to disk::writeFailed).
// remove() of a missing item fails with NotFound; copy() refuses an existing destination, puts
// the copy in place whole or not at all (copied beside it, then renamed) and gives what it
// makes to the owner alone (folders 0700, files 0600; the resources it copies from are
// everyone's);
// move() replaces an existing file at the destination (downloads use it to put a finished file
// in place) and copies across file systems. Parents are not created implicitly.
namespace files {
bool exists(const std::filesystem::path& p, bool* isDirectory = nullptr);
[[nodiscard]] Result<void> createDirectories(const std::filesystem::path& p);
[[nodiscard]] Result<void> remove(const std::filesystem::path& p);        // file or folder, recursive
[[nodiscard]] Result<void> copy(const std::filesystem::path& from, const std::filesystem::path& to);  // recursive
[[nodiscard]] Result<std::vector<std::string>> list(const std::filesystem::path& folder);  // names, sorted
[[nodiscard]] Result<std::string> read(const std::filesystem::path& p);
// Who may read a file written here: everyone the umask lets (0644 narrowed by it, the default;
// keepPrivate() narrows it to the owner) or its owner only whatever the umask (0600, for secrets
// such as an access token; the file never exists with wider permissions).
enum class Access { Shared, OwnerOnly };
// Writes to a temporary file beside `p` and renames it into place.
[[nodiscard]] Result<void> writeAtomically(const std::filesystem::path& p, std::string_view data,
                                           Access access = Access::Shared);
// The error of a write of `p` that the system refused with `err` (NoSpace for a full disk), as
// the writers here report it (to disk::writeFailed too), for writers of their own (a download).
Error writeFailure(const std::filesystem::path& p, int err);
// Adds `data` at the end of the file (made when missing): all of it or, when the write fails,
// nothing (the file is cut back to where it ended).
[[nodiscard]] Result<void> append(const std::filesystem::path& p, std::string_view data);
[[nodiscard]] Result<void> move(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves a damaged file (or folder) out of the way, keeping it for a look: renamed to the first
// free "<name>.damaged-<n>", so that no earlier damaged copy is ever replaced. Answers the name.
[[nodiscard]] Result<std::filesystem::path> setAside(const std::filesystem::path& p);
// A file name stored percent-encoded ("%E5%9B%BE.png"), decoded; nullopt when an escape is
// malformed or the bytes are not UTF-8.
std::optional<std::string> decodedName(std::string_view name);
}  // namespace files

}  // namespace platform
