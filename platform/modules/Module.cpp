#include "platform/modules/Module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <set>
#include <system_error>

// What system libraries leave behind at exit, which the leak checker would report in every run:
// - fontconfig keeps its configuration for the life of the process (every program that draws
//   text);
// - libdbus loses a buffer of its own (about 1 KB) when SDL's video asks it for the session bus
//   and there is none (a window on a virtual display, as the tests run it): nothing of ours
//   holds or frees it, and SDL frees all that libdbus hands it.
// Here, in the loader every program links, because the checker looks the list up among the
// libraries a program starts with: one that draws its text in a module (tessaro) has it too.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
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

std::optional<std::filesystem::path> folderAbove(const std::filesystem::path& program) {
    std::error_code ec;
    for (auto dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / kFolderName, ec)) return dir / kFolderName;
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

const char* folder() {
    // The running program's own file, whatever name it was started by.
    static const std::string found = [] {
        std::error_code ec;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto above = ec ? std::nullopt : folderAbove(program);
        return (above ? *above : program.parent_path() / kFolderName).string();
    }();
    return found.c_str();
}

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
