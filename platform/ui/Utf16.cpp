#include "platform/ui/Utf16.h"

namespace platform::ui {

char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    if (c < 0x80) { ++pos; return c; }
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++pos; return 0xFFFD; }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= s.size() || (byte(pos + i) & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = nextCodePoint(s, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0, pos = 0;
    while (pos < s.size()) n += nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
    return n;
}

namespace {
// Byte offset of UTF-16 index `index`; an index inside a pair moves to the pair's end when
// `roundUp`, else to its start.
std::size_t byteOffset(std::string_view s, std::size_t index, bool roundUp) {
    std::size_t units = 0, pos = 0;
    while (pos < s.size() && units < index) {
        std::size_t before = pos;
        std::size_t w = nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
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
