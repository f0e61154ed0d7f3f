/*
 * Reads colours from hexadecimal text, writes them back, and supplies random and standard ones.
 * Both readers end in fromPairs, but colorWithHexString first trims and checks the length while
 * getColor passes its text on unchanged. In the other direction, components are scaled by 255 and
 * cut to whole numbers before they become digits.
 */
#include "core/TSRUIColorTools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace {

// The platform reads each pair with a hex scanner that stops at the first non-digit.
unsigned hexPair(const std::string& s, std::size_t at) {
    // Digits read before the stop still count: "4G" gives 4, and a position past the end gives 0.
    unsigned v = 0;
    for (std::size_t i = at; i < at + 2 && i < s.size(); ++i) {
        const int c = std::toupper(static_cast<unsigned char>(s[i]));
        if (c >= '0' && c <= '9') v = v * 16 + static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') v = v * 16 + static_cast<unsigned>(c - 'A' + 10);
        else break;
    }
    return v;
}

platform::ui::Color fromPairs(const std::string& s) {
    // Each pair becomes a fraction of 255: 4D is 77, about 0.302. Alpha is fixed at full.
    return platform::ui::Color::rgb(hexPair(s, 0) / 255.0, hexPair(s, 2) / 255.0, hexPair(s, 4) / 255.0, 1.0);
}

}  // namespace

platform::ui::Color TSRUIColorTools::colorWithHexString(const std::string& text) {
    const char* ws = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(ws);
    std::string s = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(ws) - first + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    if (s.size() < 6) return platform::ui::Color::white();
    // Removed after the first length test, so the length is tested again: "#12345" has six
    // characters but only five digits, and gives white.
    if (s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return platform::ui::Color::white();
    return fromPairs(s);
}

// The text must begin with its first digit; a leading "#" ends the first pair at once and shifts
// the others.
platform::ui::Color TSRUIColorTools::getColor(const std::string& hex) { return fromPairs(hex); }

std::shared_ptr<platform::ui::Image> TSRUIColorTools::imageWithColor(const platform::ui::Color& color) {
    return platform::ui::Image::withColor(color, {1, 1});
}

platform::ui::Color TSRUIColorTools::randomColor() {
    static std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7FFFFFFF);
    // One more than the largest draw, so each component stays below 1.
    const double scale = 2147483648.0;   // 2^31
    return platform::ui::Color::rgb(bits(rng) / scale, bits(rng) / scale, bits(rng) / scale, 1.0);
}

// 200 splits into 12 and 8 and gives "C8"; 300 splits into 18 and 12 and gives "18C".
std::string TSRUIColorTools::ToHex(int value) {
    const auto digit = [](int d) { return d < 10 ? std::to_string(d) : std::string(1, static_cast<char>('A' + d - 10)); };
    const int high = value / 16;
    const int low = value % 16;
    return (high < 16 ? digit(high) : std::to_string(high)) + digit(low);
}

std::string TSRUIColorTools::changeUIColorToRGB(const platform::ui::Color& color) {
    std::string out(1, '#');
    out += ToHex(static_cast<int>(color.redComponent() * 255));
    out += ToHex(static_cast<int>(color.greenComponent() * 255));
    out += ToHex(static_cast<int>(color.blueComponent() * 255));
    return out;
}

std::string TSRUIColorTools::hexFromUIColor(const platform::ui::Color& color) {
    // Answered before any component is read.
    if (color.space() == platform::ui::Color::Space::Pattern) return "#FFFFFF";
    char buf[16];
    // The value goes through int first, because converting a negative double straight to unsigned
    // is undefined.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(static_cast<int>(color.redComponent() * 255)),
                  static_cast<unsigned>(static_cast<int>(color.greenComponent() * 255)),
                  static_cast<unsigned>(static_cast<int>(color.blueComponent() * 255)));
    return buf;
}

std::vector<platform::ui::Color> TSRUIColorTools::getStandardColorList() {
    std::vector<platform::ui::Color> list;
    // Some entries carry "#", so they need colorWithHexString and not getColor.
    for (const char* hex : {"4D4D4D", "616161", "666666", "333333", "000000", "003300", "#330000", "000033", "#003333"}) {
        list.push_back(colorWithHexString(hex));
    }
    return list;
}
