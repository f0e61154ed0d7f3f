// A string table of the bundle: the input is resources/strings/Localizable.strings.json.
#include "fuzz/FuzzSupport.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringTables.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process. home() may set TESSARO_RESOURCES to the checkout's folder, so the
    // variable is overwritten after that call.
    static const std::filesystem::path resources = [] {
        auto folder = fuzzing::home() / "resources";
        std::filesystem::create_directories(folder / "strings");
        ::setenv("TESSARO_RESOURCES", folder.c_str(), 1);
        return folder;
    }();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any lookup.
    std::ofstream(resources / "strings" / "Localizable.strings.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // The lookups below must not be answered from the previous input's table.
    platform::ProcessState::resetAll();
    for (const char* key : {"ok", "message.noMessage", "", "a"}) (void)platform::localizedString(key);
    (void)platform::StringTables::localized("missing", platform::StringTables::kDefaultTable, "fallback");
    return 0;
}
