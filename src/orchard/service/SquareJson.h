#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Reading the orchard and mall replies. The server sends every number and flag as decimal
// text, and the records keep them as text; a value that arrives as a JSON number is taken as
// its decimal text, and a missing key, a null, an object or a list leaves the field absent,
// so that absent stays apart from the empty text.
namespace SquareJson {

using Text = std::optional<std::string>;

// The text of `key` in `object` (absent when `object` is not an object).
Text text(const nlohmann::json& object, std::string_view key);
// The text form of one value, by the same rules.
Text textOf(const nlohmann::json& value);
// The list under `key`, or nullptr when the key is missing or holds no list.
const nlohmann::json* list(const nlohmann::json& object, std::string_view key);
// The object under `key`, or nullptr.
const nlohmann::json* object(const nlohmann::json& object, std::string_view key);
// True when the body's "resultCode" is "0"; a body without a code is no success.
bool succeeded(const nlohmann::json& body);

}  // namespace SquareJson
