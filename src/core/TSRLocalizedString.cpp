#include "core/TSRLocalizedString.h"

#include "platform/foundation/Paths.h"

#include <nlohmann/json.hpp>

#include <map>

std::string TSRLocalizedString::localized(const std::string& key, const std::string& table) {
    static std::map<std::string, nlohmann::json> tables;
    auto it = tables.find(table);
    if (it == tables.end()) {
        nlohmann::json t = nlohmann::json::object();
        const auto path = platform::bundle::pathForResource("strings/" + table, "json");
        if (!path.empty()) {
            if (auto text = platform::files::read(path)) {
                auto parsed = nlohmann::json::parse(*text, nullptr, false);
                if (parsed.is_object()) t = std::move(parsed);
            }
        }
        it = tables.emplace(table, std::move(t)).first;
    }
    auto found = it->second.find(key);
    if (found != it->second.end() && found->is_string()) return found->get<std::string>();
    return key;
}
