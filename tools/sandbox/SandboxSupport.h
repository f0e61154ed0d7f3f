#pragma once

#include "tools/sandbox/SandboxState.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>

// Small pieces the sandbox's handler files share.
namespace sandbox {

// A plain token (`[A-Za-z0-9_-]`, 1 to 64 characters): what an id or name from a request must
// be before it becomes part of a path.
inline bool isToken(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

// The token between `prefix` and `suffix` of `path` ("/api/member.php" -> "member"), or "".
inline std::string between(const std::string& path, std::string_view prefix, std::string_view suffix) {
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return {};
    }
    std::string token = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    return isToken(token) ? token : std::string();
}

// `count` random decimal digits (verification codes).
inline std::string randomDigits(int count) {
    std::string out;
    while (static_cast<int>(out.size()) < count) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) continue;
        if (b < 250) out += static_cast<char>('0' + b % 10);
    }
    return out;
}

// `bytes` random bytes as hexadecimal (passwords, short links).
inline std::string randomHex(int bytes) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) raw = std::to_string(bytes);
    return platform::digest::hex(raw);
}

// The server's time in Unix seconds: the main loop's clock when there is one (a scenario's
// virtual clock), else the system's.
inline long long sandboxNow() {
    auto* loop = platform::RunLoop::mainIfAny();
    const auto now = loop ? loop->clock().wallNow() : platform::SystemClock().wallNow();
    return static_cast<long long>(platform::unixSeconds(now));
}

// The server's day (China Standard Time, UTC+8) as a number of days since 1970, as text: what is
// allowed once a day is counted by it.
inline std::string serverDay() { return std::to_string((sandboxNow() + 8 * 3600) / 86400); }

// The profile texts a new member starts with, by their reply keys (SandboxMembers.cpp).
std::map<std::string, std::string> newProfile();

// The wallet the demo member starts with: a few records to look at (SandboxWallet.cpp).
Wallet demoWallet(long long now);

// A reply body holding nothing but its result code.
inline nlohmann::json resultCode(const char* c) { return nlohmann::json{{"resultCode", c}}; }

}  // namespace sandbox
