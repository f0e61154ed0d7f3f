#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// Reading and writing JSON without exceptions, and the small accessors that read a reply the
// way the platform's dictionaries do. A key is absent, null, or holds a value, and the three
// stay apart. The accessors take any JSON value: one that is not an object has no keys.
// Any thread.
namespace json {

// nullopt when `text` is not one complete JSON value.
std::optional<Json> parse(std::string_view text);
// Two-space indentation, non-ASCII kept as UTF-8 (a push payload shown to the user).
std::string pretty(const Json& value);
// One line, no spaces.
std::string compact(const Json& value);

enum class Presence { Absent, Null, Value };
Presence presence(const Json& object, std::string_view key);

// The member, or nullptr when absent (null is a member: check is_null()).
const Json* find(const Json& object, std::string_view key);

// The platform's text reading of a member, and the one way the client reads a reply's fields:
// text as is; a number as its decimal text (numberText: "12", "0.5", and "3" for 3.0); a
// boolean as "1" or "0"; nullopt for null, absent, arrays and objects, so that a record keeps
// absent apart from the empty text.
std::optional<std::string> text(const Json& object, std::string_view key);
// Same reading of a value itself.
std::optional<std::string> textOf(const Json& value);
// The decimal text of a number value as the platform prints it (integers without a fraction,
// others with up to 16 significant digits).
std::string numberText(const Json& number);

// Numbers from a member: a number as is (integers truncated from reals), a boolean as 0/1, text
// read as the platform's integerValue/doubleValue reads it; nullopt for null, absent, arrays
// and objects.
std::optional<long long> integer(const Json& object, std::string_view key);
std::optional<double> real(const Json& object, std::string_view key);
// boolValue reading: numbers non-zero, text as the platform reads it ("YES", "true", "1").
std::optional<bool> boolean(const Json& object, std::string_view key);

// The member when it is an array / object, else an empty one (null, absent, wrong kind).
const Json& array(const Json& object, std::string_view key);
const Json& object(const Json& object, std::string_view key);

}  // namespace json
}  // namespace platform
