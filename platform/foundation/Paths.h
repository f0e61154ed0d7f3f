#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Where things live. Home: $TESSARO_HOME (default ~/.local/share/tessaro). Resources (the
// bundle): $TESSARO_RESOURCES (default: the checkout's resources/ folder).
namespace paths {
std::filesystem::path home();
std::filesystem::path documents();   // home/Documents
std::filesystem::path library();     // home/Library
std::filesystem::path caches();      // home/Library/Caches
std::filesystem::path preferences(); // home/Library/Preferences
std::filesystem::path temporary();   // home/tmp
std::filesystem::path resources();   // the bundle's resources folder
}  // namespace paths

// The application bundle: resource lookup and its Info values.
namespace bundle {
// Path of resource `name` with extension `type` (empty: name as is); names may begin with
// "../" (relative to the resources folder). Empty path when missing.
std::filesystem::path pathForResource(const std::string& name, const std::string& type);
std::string shortVersionString();    // "CFBundleShortVersionString" from resources/Info.json
std::string infoValue(const std::string& key);   // any text value of resources/Info.json
}  // namespace bundle

// File operations in the platform's manner: each reports failure instead of throwing.
namespace files {
bool exists(const std::filesystem::path& p, bool* isDirectory = nullptr);
[[nodiscard]] Result<void> createDirectories(const std::filesystem::path& p);
[[nodiscard]] Result<void> remove(const std::filesystem::path& p);        // file or folder, recursive
[[nodiscard]] Result<void> copy(const std::filesystem::path& from, const std::filesystem::path& to);  // recursive
[[nodiscard]] Result<std::vector<std::string>> list(const std::filesystem::path& folder);  // names, sorted
[[nodiscard]] Result<std::string> read(const std::filesystem::path& p);
// Writes to a temporary file beside `p` and renames it into place.
[[nodiscard]] Result<void> writeAtomically(const std::filesystem::path& p, std::string_view data);
[[nodiscard]] Result<void> move(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace files

}  // namespace platform
