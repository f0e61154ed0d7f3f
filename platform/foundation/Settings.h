#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace platform {

// Configuration values (hosts, keys, secrets, folders), never compiled into the source.
// Looked up in order: overrides set by this process, the environment variable TESSARO_<KEY>
// (key upper-cased, '.' and '-' as '_': "api.baseUrl" is TESSARO_API_BASEURL), the settings file
// the environment variable TESSARO_SETTINGS_FILE names (a stand-alone sandbox writes one for its
// clients), $TESSARO_HOME/settings.json, then the defaults in resources/settings.json. A settings file is
// one JSON object holding either the dotted key itself ({"api.baseUrl": ...}) or nested objects
// ({"api": {"baseUrl": ...}}); a damaged file is skipped with a log line. Keys are dotted names
// such as "api.baseUrl" or "im.defaultPassword". Any thread.
namespace settings {
// The value as text (numbers as their decimal text, booleans "true"/"false"); `fallback` when
// not set anywhere or not a plain value.
std::string string(const std::string& key, const std::string& fallback = {});
nlohmann::json value(const std::string& key);   // null when not set anywhere; env values are text
// A finite number given as a number or (from the environment) as text; nullopt otherwise.
std::optional<double> number(const std::string& key);
// The environment variable that sets `key` ("api.baseUrl": TESSARO_API_BASEURL).
std::string environmentName(const std::string& key);
// Overrides for this process (tests and the sandbox: e.g. the API base URL of a loopback
// server). Setting null removes the override; ProcessState::resetAll() removes them all.
void set(const std::string& key, nlohmann::json value);
}  // namespace settings

}  // namespace platform
