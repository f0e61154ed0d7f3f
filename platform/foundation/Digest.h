#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Digests and Base64 over byte strings (std::string as bytes), on OpenSSL's libcrypto.
// Stateless; any thread.
namespace digest {

std::string md5(std::string_view bytes);       // 16 raw bytes
std::string md5Hex(std::string_view bytes);    // 32 lower-case hex digits
std::string sha1(std::string_view bytes);      // 20 raw bytes
std::string sha1Hex(std::string_view bytes);   // 40 lower-case hex digits
std::string hex(std::string_view bytes);       // lower-case

// Standard alphabet with "=" padding, one line (RFC 4648).
std::string base64Encode(std::string_view bytes);
// Blanks and line breaks are skipped; nullopt for any other character outside the alphabet,
// a length that is not a multiple of four, or padding anywhere but the end.
std::optional<std::string> base64Decode(std::string_view text);
// The Base64 body of a PEM text: its lines between the "-----" marker lines, joined without
// line breaks.
std::string pemBody(std::string_view pem);

// What a server checks (a password, a session token) is kept only as a salted, slow hash:
// PBKDF2-HMAC-SHA256 over a random 16-byte salt, written "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (hex), so a kept file logs nobody in. The iterations come from the setting
// "secrets.hashIterations" (210000 unless set; tests lower it). Made at login, never per request.
std::string secretHash(std::string_view secret);
// Whether `secret` is the one `hash` was made of (compared in constant time); false for a
// `hash` not in secretHash's form.
bool secretMatches(std::string_view secret, std::string_view hash);
// Whether `text` is in secretHash's form.
bool isSecretHash(std::string_view text);

}  // namespace digest
}  // namespace platform
