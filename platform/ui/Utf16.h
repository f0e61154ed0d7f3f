#pragma once

#include "platform/foundation/Text.h"
#include "platform/ui/Geometry.h"

#include <string>
#include <string_view>

namespace platform::ui {

// UTF-8 text as the platform's UTF-16 string APIs see it. Text in this layer is stored as
// UTF-8; ranges that screens pass (a text field's shouldChange range, colour ranges, the
// selection) count UTF-16 code units. UTF-8 is read as platform::text reads it (malformed
// bytes as U+FFFD, one per maximal subpart), so that a range counted here cuts the same text
// there. Pure functions.

using ::platform::text::appendUtf8;
using ::platform::text::nextCodePoint;
using ::platform::text::toUtf16;
using ::platform::text::toUtf8;

std::size_t utf16Length(std::string_view utf8);
// The UTF-16 units of the text's first `characters` code points (all of it when shorter): a
// caret an input method counts in characters.
std::size_t utf16UnitsOfCharacters(std::string_view utf8, std::size_t characters);
// Clamps the range to the text; a range that ends inside a surrogate pair keeps the pair whole.
std::string substringUtf16(std::string_view utf8, Range range);
// Replaces `range` (clamped) with `replacement`.
std::string replaceUtf16(std::string_view utf8, Range range, std::string_view replacement);
// The range of the character (code point) that ends at UTF-16 index `end` (for delete-backward).
Range previousCharacterRange(std::string_view utf8, std::size_t end);

}  // namespace platform::ui
