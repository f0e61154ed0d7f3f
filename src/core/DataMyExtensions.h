#pragma once

#include <string>
#include <string_view>

// MD5 of a byte buffer, as the data extension of the client offers it. Any thread.
namespace DataMyExtensions {
// 32 lower-case hexadecimal digits of the digest of every byte, zero bytes included.
std::string md5(std::string_view bytes);
}  // namespace DataMyExtensions
