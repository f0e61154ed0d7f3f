/*
 * Turns loosely typed reply values into optional text and finds nested lists and objects; text()
 * looks a key up and leaves the conversion to textOf(), and succeeded() rests on both.
 */
#include "orchard/service/SquareJson.h"

namespace SquareJson {

Text textOf(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get<std::string>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    // Kept apart from the signed case so that values above the int64 maximum keep their digits.
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return value.dump();
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return std::nullopt;
    }
}

Text text(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return textOf(*it);
}

const nlohmann::json* list(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // The pointer leads into the caller's JSON and is valid only while that value lives unchanged.
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

const nlohmann::json* object(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

// A numeric 0 or a false passes as well as "0", since textOf() gives "0" for each; 0.0 becomes
// "0.0" and does not.
bool succeeded(const nlohmann::json& body) { return text(body, "resultCode") == std::optional<std::string>("0"); }

}  // namespace SquareJson
