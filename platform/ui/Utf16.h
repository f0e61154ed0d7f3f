#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <string_view>

namespace platform::ui {

// UTF-8 text as the platform's UTF-16 string APIs see it. Text in this layer is stored as
// UTF-8; ranges that screens pass (a text field's shouldChange range, colour ranges, the
// selection) count UTF-16 code units. Malformed UTF-8 bytes count as U+FFFD. Pure functions.

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
std::size_t utf16Length(std::string_view utf8);
// Clamps the range to the text; a range that ends inside a surrogate pair keeps the pair whole.
std::string substringUtf16(std::string_view utf8, Range range);
// Replaces `range` (clamped) with `replacement`.
std::string replaceUtf16(std::string_view utf8, Range range, std::string_view replacement);
// The range of the character (code point) that ends at UTF-16 index `end` (for delete-backward).
Range previousCharacterRange(std::string_view utf8, std::size_t end);
// Decodes one code point at byte `pos`, advancing it.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform::ui
