#pragma once

#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

// Reads XML property lists (the resources the pickers read) into JSON values: a dictionary
// becomes an object, an array an array, <string>, <date> and <data> texts, <integer> and <real>
// numbers, <true/> and <false/> booleans. Binary property lists are not read. Any thread.
namespace PropertyList {

[[nodiscard]] platform::Result<nlohmann::json> parse(std::string_view xml);
[[nodiscard]] platform::Result<nlohmann::json> readFile(const std::filesystem::path& file);
// The bundle resource `name` (with its extension, "industry.plist"); NotFound when missing.
[[nodiscard]] platform::Result<nlohmann::json> readResource(const std::string& name);

}  // namespace PropertyList
