// The string and data extensions of the client: the Chinese-text test and Base64.
#include "core/DataBase64Additions.h"
#include "core/StringValid.h"

#include "platform/foundation/Text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of a Base64 character, 0 to 63, or -1 for one outside the alphabet, '='
// included.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// The first code point outside the range ends the test; nextCodePoint moves i past the one it
// reads.
bool StringValid::isChinese(std::string_view text) {
    if (text.empty()) return false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = platform::text::nextCodePoint(text, i);
        if (cp < 0x4E00 || cp > 0x9FA5) return false;
    }
    return true;
}

// Gathers four sextets at a time and writes three bytes for them. Decoding stops at the first '=';
// if the text ends without one, an unfinished last group adds no bytes.
std::string DataBase64Additions::initWithBase64EncodedString(const std::optional<std::string>& text) {
    std::string out;
    if (!text) return out;
    int group[4];
    int n = 0;
    // A pass of its own, so that a late non-ASCII byte refuses the whole text before anything is
    // decoded.
    for (unsigned char c : *text) {
        if (c >= 0x80) return {};   // not ASCII: no bytes at all
    }
    for (unsigned char c : *text) {
        if (c == '=') {
            // Two sextets before the '=' hold one byte, three hold two: "TWE=" has 19, 22 and 4,
            // which give 77 and 97, "Ma".
            if (n == 2) out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            if (n == 3) {
                out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
                out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            }
            return out;
        }
        const int v = sextet(c);
        // Line breaks and other foreign characters are skipped, so wrapped text decodes too.
        if (v < 0) continue;
        group[n++] = v;
        if (n == 4) {
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<char>(((group[2] & 0x03) << 6) | group[3]));
            n = 0;
        }
    }
    return out;
}

std::string DataBase64Additions::dataWithBase64EncodedString(const std::optional<std::string>& text) {
    return initWithBase64EncodedString(text);
}

// A line length of 0 turns line breaks off.
std::string DataBase64Additions::base64Encoding(std::string_view bytes) { return base64EncodingWithLineLength(bytes, 0); }

std::string DataBase64Additions::base64EncodingWithLineLength(std::string_view bytes, unsigned lineLength) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength ? bytes.size() / lineLength + 1 : 0));
    unsigned lineCount = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const bool has1 = i + 1 < bytes.size();
        const bool has2 = i + 2 < bytes.size();
        // A missing byte counts as 0 to fill the remaining bits: "M" (77) gives 19 and 16, so
        // "TQ==".
        const auto b1 = has1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const auto b2 = has2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out.push_back(kAlphabet[b0 >> 2]);
        out.push_back(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.push_back(has1 ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=');
        out.push_back(has2 ? kAlphabet[b2 & 0x3F] : '=');
        lineCount += 4;
        // Checked after each whole group, so a length of 10 breaks after 12 characters. A last
        // line that reaches the length gets its break too.
        if (lineLength > 0 && lineCount >= lineLength) {
            out.push_back('\n');
            lineCount = 0;
        }
    }
    return out;
}
