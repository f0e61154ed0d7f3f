#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Libraries that only some screens need (the movie codecs, the window and sound devices, the
// bar-code reader, the voice codec, the HTTP engine) are not linked into the programs: each
// stands behind a module, a small shared object of this build ("libtsr-<name>.so" in the
// build's module folder, found from the running program's own file, not from anything a caller
// or the environment says) that links the library and hands over a table of the library's functions, the ones this
// system calls. The first call that needs a library loads its module, so a start pays only for
// what its first screen uses. A library missing from the machine makes the load an error that
// names what is missing (the feature that needed it says so and goes on without it), never a
// crash at start. A loaded module stays for the rest of the process, and so does a failed
// load's answer.
//
// A module is three pieces: a header declaring the table from an X-list of the library's
// functions, with the accessor that loads it,
//   #define TSR_ZBAR_FUNCTIONS(X) X(zbar_image_create) X(zbar_scan_image) ...
//   struct ZbarLibrary { TSR_MODULE_TABLE(TSR_ZBAR_FUNCTIONS) };
//   inline Result<const ZbarLibrary*> zbarLibrary() { return modules::table<ZbarLibrary>("zbar"); }
// the module's source, one line,
//   TSR_MODULE_EXPORT(platform::modules::ZbarLibrary, TSR_ZBAR_FUNCTIONS)
// and its target in platform/modules/CMakeLists.txt (tsr_library_module), which links the
// library. Callers write `lib->zbar_scan_image(...)` where they wrote `zbar_scan_image(...)`.
// A program may put itself in a module the same way, its table listing its own functions
// (tessaro's client, apps/tessaro/TessaroProgram.h), so that its front starts with nothing
// loaded. Every function is safe from any thread.
namespace platform::modules {

// The name of the module folder, at the root of the build tree.
inline constexpr const char* kFolderName = "tsr-modules";

// The module folder of the build a program lies in: the nearest kFolderName folder above the
// program's file (the programs lie at several depths of the build tree, which may lie anywhere);
// nothing when there is none.
std::optional<std::filesystem::path> folderAbove(const std::filesystem::path& program);

// The folder the modules are loaded from: the one above the running program (when there is
// none, where it would be beside the program, which the failed loads then name).
const char* folder();

// The table the module `name` hands over ("movie" loads libtsr-movie.so), loading the module
// the first time.
[[nodiscard]] Result<const void*> load(std::string_view name);

template <class Table>
[[nodiscard]] Result<const Table*> table(std::string_view name) {
    auto loaded = load(name);
    if (!loaded) return loaded.error();
    return static_cast<const Table*>(*loaded);
}

// While one lives, loading the module `name` fails as if its library were missing from the
// machine, whether or not it was loaded before: for tests of what a feature does without it.
class Withheld {
public:
    explicit Withheld(std::string name);
    ~Withheld();
    Withheld(const Withheld&) = delete;
    Withheld& operator=(const Withheld&) = delete;

private:
    std::string name_;
};

}  // namespace platform::modules

// A table member for each function of the X-list: a pointer of the function's own type.
#define TSR_MODULE_MEMBER(function) decltype(&::function) function;
#define TSR_MODULE_TABLE(FUNCTIONS) FUNCTIONS(TSR_MODULE_MEMBER)

// The module's entry point, in its own source: the table of the X-list's functions.
#define TSR_MODULE_ADDRESS(function) &::function,
#define TSR_MODULE_EXPORT(Table, FUNCTIONS)                                            \
    extern "C" __attribute__((visibility("default"))) const void* tsr_module_table() { \
        static const Table table{FUNCTIONS(TSR_MODULE_ADDRESS)};                      \
        return &table;                                                                 \
    }
