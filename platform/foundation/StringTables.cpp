/*
 * Looks up display texts by key in JSON tables that are loaded on first use. localized() builds
 * the file path from the table name, takes the mutex, loads the table if the cache has no entry
 * for that path, and falls back to the given value or the key when nothing is found.
 */
#include "platform/foundation/StringTables.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct Tables {
    std::mutex mutex;
    std::map<std::filesystem::path, Table> byFile;
};

Tables& tables() {
    static Tables& kept = ProcessState::keep("foundation.stringTables", new Tables, [](Tables& t) {
        std::lock_guard l(t.mutex);
        t.byFile.clear();
    });
    return kept;
}

Table loadTable(const std::filesystem::path& file) {
    Table table;
    // A missing file gives an empty table without a log line.
    if (!files::exists(file)) return table;
    auto text = files::read(file);
    auto parsed = text ? json::parse(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        logLine("strings", "ignoring damaged string table " + file.string());
        return table;
    }
    for (const auto& [key, value] : parsed->items()) {
        // Booleans are excluded by hand, whatever textOf() makes of them.
        if (auto t = json::textOf(value); t && !value.is_boolean()) table.emplace(key, std::move(*t));
    }
    return table;
}

}  // namespace

std::string StringTables::localized(const std::string& key, const std::string& table, const std::string& value) {
    const std::string name = table.empty() ? kDefaultTable : table;
    const auto file = paths::resources() / "strings" / (name + ".strings.json");
    {
        auto& t = tables();
        std::lock_guard l(t.mutex);
        auto it = t.byFile.find(file);
        // Loading under the lock keeps two threads from reading the same file twice. An empty
        // result is cached too, so a missing or damaged table is not tried again at the next
        // lookup.
        if (it == t.byFile.end()) it = t.byFile.emplace(file, loadTable(file)).first;
        if (auto hit = it->second.find(key); hit != it->second.end()) return hit->second;
    }
    return value.empty() ? key : value;
}

}  // namespace platform
