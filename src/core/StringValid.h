#pragma once

#include <string_view>

// Text validity tests of the account forms. Any thread.
namespace StringValid {
// True when the UTF-8 text is one or more characters U+4E00..U+9FA5 and nothing else.
bool isChinese(std::string_view text);
}  // namespace StringValid
