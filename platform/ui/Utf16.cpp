/*
 * Maps UTF-16 positions onto UTF-8 bytes by walking the text one code point at a time, counting
 * two units for code points from 0x10000 up and one for the rest. Cutting and replacing turn both
 * ends of a range into byte offsets first.
 */
#include "platform/ui/Utf16.h"

namespace platform::ui {

std::size_t utf16Length(std::string_view s) { return ::platform::text::length(s); }

std::size_t utf16UnitsOfCharacters(std::string_view s, std::size_t characters) {
    std::size_t units = 0, pos = 0;
    for (std::size_t n = 0; n < characters && pos < s.size(); ++n) units += nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
    return units;
}

namespace {
// Byte offset of UTF-16 index `index`; an index inside a pair moves to the pair's end when
// `roundUp`, else to its start.
std::size_t byteOffset(std::string_view s, std::size_t index, bool roundUp) {
    std::size_t units = 0, pos = 0;
    while (pos < s.size() && units < index) {
        std::size_t before = pos;
        std::size_t w = nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
        // With a one-byte letter followed by a four-byte emoji, index 2 falls inside the pair:
        // rounding down gives byte 1, rounding up byte 5.
        if (units + w > index) return roundUp ? pos : before;
        units += w;
    }
    return pos;
}
}  // namespace

std::string substringUtf16(std::string_view s, Range r) {
    std::size_t b = byteOffset(s, r.location, false);
    std::size_t e = byteOffset(s, r.location + r.length, true);
    if (e < b) e = b;
    return std::string(s.substr(b, e - b));
}

std::string replaceUtf16(std::string_view s, Range r, std::string_view replacement) {
    std::size_t b = byteOffset(s, r.location, false);
    std::size_t e = byteOffset(s, r.location + r.length, true);
    if (e < b) e = b;
    std::string out(s.substr(0, b));
    out += replacement;
    out += s.substr(e);
    return out;
}

// An `end` inside a pair yields the whole pair; 0 or an empty text yields {0, 0}.
Range previousCharacterRange(std::string_view s, std::size_t end) {
    std::size_t units = 0, pos = 0;
    Range last{0, 0};
    while (pos < s.size() && units < end) {
        std::size_t w = nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
        last = {units, w};
        units += w;
    }
    return last;
}

}  // namespace platform::ui
