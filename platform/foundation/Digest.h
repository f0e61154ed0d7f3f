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

}  // namespace digest
}  // namespace platform
