#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform::digest {

namespace {

std::string run(const EVP_MD* type, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, type, nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string md5(std::string_view bytes) { return run(EVP_md5(), bytes); }
std::string md5Hex(std::string_view bytes) { return hex(md5(bytes)); }
std::string sha1(std::string_view bytes) { return run(EVP_sha1(), bytes); }
std::string sha1Hex(std::string_view bytes) { return hex(sha1(bytes)); }

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    // In whole groups of three, so each piece encodes without padding except the last.
    constexpr std::size_t kChunk = 48 * 1024;
    std::string out;
    out.resize((bytes.size() + 2) / 3 * 4 + 1);   // EVP_EncodeBlock writes a NUL after each piece
    std::size_t at = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - pos);
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at),
                                      reinterpret_cast<const unsigned char*>(bytes.data() + pos), int(n));
        at += std::size_t(written);
    }
    out.resize(at);
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        if (!isBase64Char(clean[i])) return std::nullopt;
    }
    std::string out(clean.size() / 4 * 3, '\0');
    for (std::size_t pos = 0; pos < clean.size(); pos += 4096) {
        std::size_t n = std::min<std::size_t>(4096, clean.size() - pos);
        int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + pos / 4 * 3),
                                      reinterpret_cast<const unsigned char*>(clean.data() + pos), int(n));
        if (written < 0) return std::nullopt;
    }
    out.resize(out.size() - padding);
    return out;
}

std::string pemBody(std::string_view pem) {
    std::string body;
    std::size_t start = 0;
    while (start < pem.size()) {
        std::size_t end = pem.find('\n', start);
        if (end == std::string_view::npos) end = pem.size();
        std::string_view line = pem.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.starts_with("-----")) body += line;
        start = end + 1;
    }
    return body;
}

}  // namespace platform::digest
