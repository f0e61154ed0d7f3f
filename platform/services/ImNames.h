#pragma once

#include <string>
#include <string_view>

namespace platform::im {

// Account names, group ids, message ids and session ids become file and folder names, so each
// must be a plain token: 1 to 64 of [A-Za-z0-9_-].
bool isImName(std::string_view name);

// A random token of `bytes` bytes as lower-case hex, from the system's secure source.
std::string randomHex(int bytes);

// The extension of a display name when it is a plain one (".jpg"), else "".
std::string plainExtension(std::string_view displayName);

}  // namespace platform::im
