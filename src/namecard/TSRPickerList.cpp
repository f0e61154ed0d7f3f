/*
 * Reads picker lists leniently: an unreadable resource, a bad index or a field of the wrong type
 * yields an empty value instead of an exception, so callers can walk a list without checking each
 * step.
 */
#include "namecard/TSRPickerList.h"

#include "core/PropertyList.h"

#include "platform/foundation/Log.h"

#include <cstdlib>

namespace TSRPickerList {

nlohmann::json load(const std::string& name) {
    auto list = PropertyList::readResource(name);
    if (!list || !list->is_array()) {
        platform::logLine("ui", name + " cannot be read: " + (list ? std::string("not a list") : list.error().message));
        return nlohmann::json::array();
    }
    return std::move(*list);
}

const nlohmann::json& entry(const nlohmann::json& list, int index) {
    // The result is a reference, so the null entry has to outlive the call; a local one would
    // dangle.
    static const nlohmann::json kNone;
    if (!list.is_array() || index < 0 || index >= static_cast<int>(list.size())) return kNone;
    const auto& e = list[static_cast<std::size_t>(index)];
    return e.is_object() ? e : kNone;
}

std::optional<std::string> text(const nlohmann::json& entry, const char* key) {
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

double number(const nlohmann::json& entry, const char* key) {
    if (!entry.is_object()) return 0;
    auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (it->is_number()) return it->get<double>();
    // Text is parsed from its start: "113.26" gives 113.26, and text with no leading number gives
    // 0, the same as a missing key.
    if (it->is_string()) return std::strtod(it->get_ref<const std::string&>().c_str(), nullptr);
    return 0;
}

int count(const nlohmann::json& list) { return list.is_array() ? static_cast<int>(list.size()) : 0; }

}  // namespace TSRPickerList
