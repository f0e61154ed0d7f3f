#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 (RFC 4648 alphabet, "=" padding) on byte buffers, with the decoder's tolerance and
// the encoder's line lengths as the client has always used them. Any thread.
namespace DataBase64Additions {
// Decodes, skipping every byte outside the alphabet and "=", stopping at the first "=";
// a final group not completed by "=" gives no bytes. nullopt text gives no bytes.
std::string dataWithBase64EncodedString(const std::optional<std::string>& text);
std::string initWithBase64EncodedString(const std::optional<std::string>& text);
// One line, no line breaks.
std::string base64Encoding(std::string_view bytes);
// After each group of four characters that brings the line to `lineLength` or more, a "\n"
// starts a new line; 0 writes one line.
std::string base64EncodingWithLineLength(std::string_view bytes, unsigned lineLength);
}  // namespace DataBase64Additions
