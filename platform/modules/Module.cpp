#include "platform/modules/Module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <set>

#ifndef TSR_MODULE_DIR
#error "TSR_MODULE_DIR names the folder the build puts the modules in"
#endif

namespace platform::modules {

namespace {

// What was loaded, by module name; kept for the whole process (a module's code must outlive
// everything made with it, so nothing here is ever unloaded or reset).
struct Loaded {
    std::mutex mutex;
    std::map<std::string, Result<const void*>, std::less<>> tables;
    std::multiset<std::string, std::less<>> withheld;
};

Loaded& loaded() {
    static Loaded& kept = *new Loaded;
    return kept;
}

// Module names are fixed words of this build: nothing else may become part of a path.
bool plainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

Result<const void*> open(std::string_view name) {
    const std::string path = std::string(folder()) + "/libtsr-" + std::string(name) + ".so";
    // Lazy binding: a module's functions are looked up when first called, not all at once.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Error(ErrorCode::Unsupported,
                     "the " + std::string(name) + " module cannot be loaded: " + (why ? why : path));
    }
    using Entry = const void* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "tsr_module_table"));
    const void* table = entry ? entry() : nullptr;
    if (!table) return Error(ErrorCode::Unsupported, path + " hands over no table");
    return table;
}

}  // namespace

const char* folder() { return TSR_MODULE_DIR; }

Result<const void*> load(std::string_view name) {
    if (!plainName(name)) return Error(ErrorCode::InvalidArgument, "no module is called \"" + std::string(name) + "\"");
    auto& state = loaded();
    std::lock_guard lock(state.mutex);
    if (state.withheld.count(name)) {
        return Error(ErrorCode::Unsupported, "the " + std::string(name) + " module cannot be loaded: withheld");
    }
    auto found = state.tables.find(name);
    if (found == state.tables.end()) found = state.tables.emplace(std::string(name), open(name)).first;
    return found->second;
}

Withheld::Withheld(std::string name) : name_(std::move(name)) {
    auto& state = loaded();
    std::lock_guard lock(state.mutex);
    state.withheld.insert(name_);
}

Withheld::~Withheld() {
    auto& state = loaded();
    std::lock_guard lock(state.mutex);
    state.withheld.erase(state.withheld.find(name_));
}

}  // namespace platform::modules
