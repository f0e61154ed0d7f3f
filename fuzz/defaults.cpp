// The defaults file as the next run finds it: Library/Preferences/tessaro.json. It is opened,
// read the ways the client reads it, changed and written back.
#include "fuzz/FuzzSupport.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // This has to come first: it points TESSARO_HOME at the private folder before the preferences
    // path is asked for and its contents are removed.
    fuzzing::home();
    const auto file = platform::paths::preferences() / "tessaro.json";
    // Clears what the previous input wrote, so each input starts from its own file alone.
    std::filesystem::remove_all(platform::paths::preferences());
    std::filesystem::create_directories(platform::paths::preferences());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Drops the state kept from the previous input before the defaults are asked for again.
    platform::ProcessState::resetAll();
    auto& defaults = platform::UserDefaults::standard();
    // Each key is read as every type, whatever type the input stored under it; the empty key is
    // included.
    for (const char* key : {"login_userId", "login_status", "login_vexmo_pwd", "client_version_before_upgrade",
                            "recent_login_userId", "a", ""}) {
        (void)defaults.has(key);
        (void)defaults.string(key);
        (void)defaults.boolean(key);
        (void)defaults.integer(key);
        (void)defaults.real(key);
        (void)defaults.array(key);
        (void)defaults.dictionary(key);
    }
    // Makes a change for synchronize() to write back.
    defaults.setString("login_status", "1");
    (void)defaults.synchronize();
    platform::ProcessState::resetAll();
    return 0;
}
