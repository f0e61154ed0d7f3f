// The string and data extensions of the client: the Chinese-text test and Base64.
#include "core/DataBase64Additions.h"
#include "core/StringValid.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Next code point of UTF-8 text; -1 for a malformed sequence.
long nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    long cp = 0;
    if (b < 0x80) { ++i; return b; }
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else return -1;
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace

bool StringValid::isChinese(std::string_view text) {
    if (text.empty()) return false;
    std::size_t i = 0;
    while (i < text.size()) {
        const long cp = nextCodePoint(text, i);
        if (cp < 0x4E00 || cp > 0x9FA5) return false;
    }
    return true;
}

std::string DataBase64Additions::initWithBase64EncodedString(const std::optional<std::string>& text) {
    std::string out;
    if (!text) return out;
    int group[4];
    int n = 0;
    for (unsigned char c : *text) {
        if (c >= 0x80) return {};   // not ASCII: no bytes at all
    }
    for (unsigned char c : *text) {
        if (c == '=') {
            if (n == 2) out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            if (n == 3) {
                out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
                out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            }
            return out;
        }
        const int v = sextet(c);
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

std::string DataBase64Additions::base64Encoding(std::string_view bytes) { return base64EncodingWithLineLength(bytes, 0); }

std::string DataBase64Additions::base64EncodingWithLineLength(std::string_view bytes, unsigned lineLength) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength ? bytes.size() / lineLength + 1 : 0));
    unsigned lineCount = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const bool has1 = i + 1 < bytes.size();
        const bool has2 = i + 2 < bytes.size();
        const auto b1 = has1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const auto b2 = has2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out.push_back(kAlphabet[b0 >> 2]);
        out.push_back(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.push_back(has1 ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=');
        out.push_back(has2 ? kAlphabet[b2 & 0x3F] : '=');
        lineCount += 4;
        if (lineLength > 0 && lineCount >= lineLength) {
            out.push_back('\n');
            lineCount = 0;
        }
    }
    return out;
}
