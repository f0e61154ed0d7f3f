/*
 * Wraps libcrypto's digests, PBKDF2 and block-wise Base64 in functions that take and return byte
 * strings. A kept secret goes through a text form: secretHash writes four fields joined by "$",
 * and secretHashParts is the one parser that both secretMatches and isSecretHash rely on, so
 * writer and parser must change together. Failures inside libcrypto come back as an empty string,
 * malformed input to the decoders as nullopt. The functions here hold no state between calls;
 * secretHash alone reads a setting.
 */
#include "platform/foundation/Digest.h"

#include "platform/foundation/Settings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <vector>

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

// Written into each kept hash and compared on reading, so changing the kind or the byte count
// makes hashes already kept unreadable.
constexpr std::string_view kSecretHashKind = "pbkdf2-sha256";
constexpr int kSecretHashBytes = 32;

std::string pbkdf2(std::string_view secret, std::string_view salt, int iterations) {
    std::string out(kSecretHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), kSecretHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

// The parts of a kept hash: iterations, salt and hash as raw bytes; nullopt when not one.
struct SecretHashParts {
    int iterations = 0;
    std::string salt, hash;
};

// Reads two digits at a time, in either case. Both must be consumed: for "1g" from_chars succeeds
// after one digit, and only the end check refuses it.
std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

std::optional<SecretHashParts> secretHashParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto bar = text.find('$', start);
        // The last field has no bar after it, so npos takes the rest of the text. A trailing "$"
        // adds an empty field, which makes the count below wrong.
        parts.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (parts.size() != 4 || parts[0] != kSecretHashKind) return std::nullopt;
    SecretHashParts p;
    auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), p.iterations);
    auto salt = unhex(parts[2]);
    auto hash = unhex(parts[3]);
    // The end check refuses trailing characters such as "1000x", and ec an iteration count too
    // large for int. The hash must be exactly 32 bytes, that is 64 hex digits.
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || p.iterations < 1 || !salt || !hash ||
        hash->size() != kSecretHashBytes)
        return std::nullopt;
    p.salt = std::move(*salt);
    p.hash = std::move(*hash);
    return p;
}

}  // namespace

std::string secretHash(std::string_view secret) {
    // At least 1, because secretHashParts refuses a smaller count and the result could then never
    // be matched.
    const int iterations = std::max(1, int(settings::number("secrets.hashIterations").value_or(210000)));
    std::string salt(16, '\0');
    // A fresh salt makes two hashes of the same secret differ, so compare through secretMatches,
    // never as strings. An empty result means the salt or the derivation failed.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1) return {};
    const std::string hash = pbkdf2(secret, salt, iterations);
    if (hash.empty()) return {};
    return std::string(kSecretHashKind) + "$" + std::to_string(iterations) + "$" + hex(salt) + "$" + hex(hash);
}

bool secretMatches(std::string_view secret, std::string_view kept) {
    const auto parts = secretHashParts(kept);
    if (!parts) return false;
    // Uses the count and salt kept in the text, not the current setting, so older hashes still
    // match after the setting changes.
    const std::string hash = pbkdf2(secret, parts->salt, parts->iterations);
    // A failed derivation is empty and fails the size test, which also keeps CRYPTO_memcmp within
    // both buffers.
    return hash.size() == parts->hash.size() && CRYPTO_memcmp(hash.data(), parts->hash.data(), hash.size()) == 0;
}

bool isSecretHash(std::string_view text) { return secretHashParts(text).has_value(); }

std::string md5(std::string_view bytes) { return run(EVP_md5(), bytes); }
std::string md5Hex(std::string_view bytes) { return hex(md5(bytes)); }
std::string sha1(std::string_view bytes) { return run(EVP_sha1(), bytes); }
std::string sha1Hex(std::string_view bytes) { return hex(sha1(bytes)); }

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // Where char is signed, a byte such as 0xAF would be negative and its shift would index
        // before the digits; unsigned it gives 10 and 15, "af".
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
        // The count leaves out the NUL, so the next piece overwrites it and the final resize drops
        // the last one. Five bytes: 9 reserved, 8 written, 8 kept.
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
    // With at most two "=" set aside at the end, any other one fails here: "A===" is refused at
    // its second character.
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        if (!isBase64Char(clean[i])) return std::nullopt;
    }
    std::string out(clean.size() / 4 * 3, '\0');
    for (std::size_t pos = 0; pos < clean.size(); pos += 4096) {
        std::size_t n = std::min<std::size_t>(4096, clean.size() - pos);
        // Pieces of 4096 characters are whole groups of four and give 3072 bytes each, hence the
        // offset pos / 4 * 3.
        int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + pos / 4 * 3),
                                      reinterpret_cast<const unsigned char*>(clean.data() + pos), int(n));
        if (written < 0) return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes: "TWE=" yields three bytes, and dropping one
    // leaves "Ma".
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
        // Any line starting with five dashes is skipped, whatever its label; the other lines are
        // joined unchecked, leaving validation to whoever decodes them.
        if (!line.starts_with("-----")) body += line;
        start = end + 1;
    }
    return body;
}

}  // namespace platform::digest
