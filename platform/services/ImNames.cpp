/*
 * Screens names and file extensions character by character and makes random hex tokens; the
 * functions share no state, and a rejected extension comes back as an empty string.
 */
#include "platform/services/ImNames.h"

#include <cctype>
#include <random>

namespace platform::im {

bool isImName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

std::string randomHex(int bytes) {
    static const char* digits = "0123456789abcdef";
    std::random_device rd;   // getrandom() on Linux
    std::string out;
    out.reserve(bytes * 2);
    for (int i = 0; i < bytes; ++i) {
        // Each draw gives one byte, its other bits dropped; 0x3f is written "3f".
        auto b = static_cast<unsigned>(rd()) & 0xffu;
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string plainExtension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    // The last dot counts: "a.tar.GZ" gives ".gz", while "name." gives nothing.
    auto ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 5) return {};
    std::string out = ".";
    for (char c : ext) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace platform::im
