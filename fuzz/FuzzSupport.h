#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

// What every fuzz target shares: the input as text, and a private home of its own so that a
// target that writes (the defaults store) never touches the developer's data folder.
namespace fuzzing {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder under the temporary directory, made once per process and set as
// $TESSARO_HOME; the bundle's resources stay the checkout's.
inline const std::filesystem::path& home() {
    static const std::filesystem::path made = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        ::setenv("TESSARO_HOME", pattern.c_str(), 1);
        if (!std::getenv("TESSARO_RESOURCES")) ::setenv("TESSARO_RESOURCES", TSR_RESOURCES_DIR, 1);
        return std::filesystem::path(pattern);
    }();
    return made;
}

}  // namespace fuzzing
