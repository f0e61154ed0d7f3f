#pragma once

#include <string>
#include <string_view>

// Base64 text to bytes (standard alphabet with "=" padding), for callers that want bytes in
// every case: text that is empty or not valid Base64 gives no bytes rather than a failure.
// Stateless; any thread.
namespace Base64 {
std::string decodeString(std::string_view text);
}  // namespace Base64
