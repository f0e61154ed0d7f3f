#pragma once

#include <string>
#include <vector>

// The application's texts for keys of its string table (a key without an entry shows the key
// itself), and "%@" formats filled from the left. Main thread.
namespace AppStrings {
std::string text(const std::string& key);
// `format` with each "%@" replaced by the next argument; "%@" beyond the arguments stay.
std::string fill(const std::string& format, const std::vector<std::string>& arguments);
inline std::string text(const std::string& key, const std::vector<std::string>& arguments) {
    return fill(text(key), arguments);
}
}  // namespace AppStrings
