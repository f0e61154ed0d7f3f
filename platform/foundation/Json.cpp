/*
 * Parses and prints JSON, and reads members of a reply leniently. The member accessors look the
 * key up through find(), so a value that is not an object acts like one without keys, and then
 * convert by the member's kind, handing text to the readers in text::. What cannot be read comes
 * back as nullopt, nullptr or a shared empty container.
 */
#include "platform/foundation/Json.h"

#include "platform/foundation/Text.h"

#include <cmath>
#include <cstdio>

namespace platform::json {

std::optional<Json> parse(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error, including extra text after the value, yields a
    // discarded value, which must not get out as if it were JSON.
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string pretty(const Json& value) {
    // Invalid UTF-8 in a text value becomes U+FFFD rather than throwing.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A null pointer from find() means no such key; a JSON null is a real member, which is what keeps
// the two apart.
Presence presence(const Json& object, std::string_view key) {
    const Json* v = find(object, key);
    if (!v) return Presence::Absent;
    return v->is_null() ? Presence::Null : Presence::Value;
}

// The pointer leads into the object itself, so it holds only while that object lives and the
// member stays in place.
const Json* find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string numberText(const Json& number) {
    // Comes first because unsigned values also pass the integer test, and large ones would turn
    // negative there.
    if (number.is_number_unsigned()) return std::to_string(number.get<unsigned long long>());
    if (number.is_number_integer()) return std::to_string(number.get<long long>());
    if (number.is_boolean()) return number.get<bool>() ? "1" : "0";
    if (!number.is_number_float()) return {};
    double d = number.get<double>();
    char buffer[64];
    // Sixteen digits print 0.1 as "0.1", where seventeen would give 0.10000000000000001; %g also
    // drops trailing zeros, so 3.0 becomes "3".
    std::snprintf(buffer, sizeof buffer, "%.16g", d);
    return buffer;
}

std::optional<std::string> textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return numberText(value);
    return std::nullopt;
}

std::optional<std::string> text(const Json& object, std::string_view key) {
    const Json* v = find(object, key);
    return v ? textOf(*v) : std::nullopt;
}

std::optional<long long> integer(const Json& object, std::string_view key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<long long>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::isnan(d)) return 0;
        // The limits sit just inside the 64-bit range (about 9.223e18), so the cast below stays
        // defined; it truncates toward zero, 12.9 to 12 and -12.9 to -12.
        if (d >= 9.2e18) return std::numeric_limits<long long>::max();
        if (d <= -9.2e18) return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return text::integerValue(v->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> real(const Json& object, std::string_view key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    if (v->is_string()) return text::doubleValue(v->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> boolean(const Json& object, std::string_view key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    // Compared as a real, so 0.5 is true; going through an integer would make it false.
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) return text::boolValue(v->get_ref<const std::string&>());
    return std::nullopt;
}

const Json& array(const Json& object, std::string_view key) {
    // Static because a reference is returned; callers share this one empty array, and a found
    // member is returned in place without a copy.
    static const Json empty = Json::array();
    const Json* v = find(object, key);
    return (v && v->is_array()) ? *v : empty;
}

const Json& object(const Json& o, std::string_view key) {
    static const Json empty = Json::object();
    const Json* v = find(o, key);
    return (v && v->is_object()) ? *v : empty;
}

}  // namespace platform::json
