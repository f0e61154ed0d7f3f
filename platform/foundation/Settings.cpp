/*
 * Resolves a dotted key by asking each source in turn and stopping at the first that holds it.
 * value() does the search under one mutex, which guards both the overrides and the cache of parsed
 * files. For each file it consults, fileValues() refreshes the cache entry and lookup() finds the
 * key inside it. string() and number() convert the copy value() returns, so the lock is already
 * released by then.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform::settings {

namespace {

// Files are read again only when they change, and a damaged one is reported once per change.
struct CachedFile {
    std::filesystem::file_time_type stamp{};
    std::uintmax_t size = 0;
    bool present = false;
    Json values = Json::object();
};

struct State {
    std::mutex mutex;
    std::map<std::string, Json> overrides;
    std::map<std::filesystem::path, CachedFile> files;
};

State& state() {
    // The callback empties the object in place under its mutex and does not replace it, so the
    // static reference stays good.
    static State& kept = ProcessState::keep("foundation.settings", new State, [](State& s) {
        std::lock_guard l(s.mutex);
        s.overrides.clear();
        s.files.clear();
    });
    return kept;
}

// Called with the state's mutex held.
const Json& fileValues(State& s, const std::filesystem::path& file) {
    CachedFile& cached = s.files[file];
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(file, ec);
    bool present = !ec;
    auto size = present ? std::filesystem::file_size(file, ec) : 0;
    // A file that stays absent matches the default entry and costs no read. For a present one both
    // stamp and size must match, so a rewrite within one tick of the file clock still shows when
    // the length differs.
    if (present == cached.present && (!present || (stamp == cached.stamp && size == cached.size))) return cached.values;
    // Recorded before the parse, so a damaged file reads as an empty object and is neither parsed
    // nor logged again until it changes.
    cached.present = present;
    cached.stamp = stamp;
    cached.size = size;
    cached.values = Json::object();
    if (!present) return cached.values;
    auto text = files::read(file);
    auto parsed = text ? json::parse(*text) : std::nullopt;
    if (parsed && parsed->is_object()) cached.values = std::move(*parsed);
    else logLine("settings", "ignoring damaged settings file " + file.string());
    return cached.values;
}

// {"api.baseUrl": v} or {"api": {"baseUrl": v}}.
const Json* lookup(const Json& values, const std::string& key) {
    if (const Json* direct = json::find(values, key)) return direct;
    // No whole-key match, so each segment steps one object down: "api.baseUrl" finds "api", then
    // "baseUrl" inside it. A missing segment ends the walk with null.
    const Json* node = &values;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = key.find('.', start);
        node = json::find(*node, std::string_view(key).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!node || dot == std::string::npos) return node;
        start = dot + 1;
    }
}

}  // namespace

std::string environmentName(const std::string& key) {
    std::string name = "TESSARO_";
    for (char c : key) name.push_back((c == '.' || c == '-') ? '_' : char(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

Json value(const std::string& key) {
    auto& s = state();
    std::lock_guard l(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    // A variable set to an empty text still counts as set and ends the search.
    if (const char* env = std::getenv(environmentName(key).c_str())) return Json(env);
    if (const char* file = std::getenv("TESSARO_SETTINGS_FILE"); file && *file) {
        // A JSON null in a file counts as not set, so the search goes on to the next file.
        if (const Json* v = lookup(fileValues(s, file), key); v && !v->is_null()) return *v;
    }
    if (const Json* v = lookup(fileValues(s, paths::home() / "settings.json"), key); v && !v->is_null()) return *v;
    if (const Json* v = lookup(fileValues(s, paths::resources() / "settings.json"), key); v && !v->is_null()) return *v;
    return nullptr;
}

std::string string(const std::string& key, const std::string& fallback) {
    Json v = value(key);
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return json::textOf(v).value_or(fallback);
}

void set(const std::string& key, Json v) {
    auto& s = state();
    std::lock_guard l(s.mutex);
    if (v.is_null()) s.overrides.erase(key);
    else s.overrides[key] = std::move(v);
}

std::optional<double> number(const std::string& key) {
    auto v = value(key);
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        // The whole text must be consumed: "12px" stops at 'p' and is refused. "inf" and "nan"
        // parse but are not finite.
        if (!text.empty() && end && *end == '\0' && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

}  // namespace platform::settings
