#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A file directly in the user's Documents folder, by name. A name that would reach elsewhere
// (empty, with a "/", or "..") gives nullopt. Any thread.
namespace StringDocumentPath {
std::optional<std::filesystem::path> documentPathWith(const std::string& name);
}  // namespace StringDocumentPath
