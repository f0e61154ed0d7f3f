#pragma once

#include <string>
#include <string_view>

// MD5 of a text, as the string extension of the client offers it. Any thread.
namespace StringMyExtensions {
// The same digest and text as TSRStringTools::md5.
std::string md5(std::string_view text);
}  // namespace StringMyExtensions
