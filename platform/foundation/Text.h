#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text as the platform's strings behave, on UTF-8 std::string. Lengths, indexes and ranges
// count UTF-16 code units, because that is how the client counts edits, limits and cursor
// positions ("😀" has length 2). Invalid UTF-8 reads as U+FFFD; a range that cuts a surrogate
// pair in half leaves U+FFFD in place of the half. Ranges past the end are clamped, never a
// crash. Stateless; any thread.
namespace text {

inline constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

// A range of UTF-16 code units (the platform's NSRange).
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool found() const { return location != kNotFound; }
    friend bool operator==(const Range&, const Range&) = default;
};

enum class Compare : unsigned {
    Literal = 0,
    CaseInsensitive = 1,
    DiacriticInsensitive = 2,   // "Lí" matches "li"
};
constexpr Compare operator|(Compare a, Compare b) { return Compare(unsigned(a) | unsigned(b)); }
constexpr bool has(Compare set, Compare flag) { return (unsigned(set) & unsigned(flag)) != 0; }

// The one UTF-8 reading of the client: an ill-formed sequence (an encoded surrogate such as
// ED A0 80, an overlong form, a cut sequence, a value past U+10FFFF, a stray byte) reads as one
// U+FFFD per maximal subpart (ED A0 80 gives three, a cut E4 B8 one), never as a surrogate.
std::u16string toUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD: what comes out is always well-formed UTF-8.
std::string toUtf8(std::u16string_view utf16);
// Reads the code point at byte `pos` (below the size) as toUtf16 reads it and moves past it.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos);
// Appends `cp` as UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// Length in UTF-16 code units.
std::size_t length(std::string_view s);
// The UTF-16 code unit at `index`; 0 past the end.
char16_t characterAt(std::string_view s, std::size_t index);

bool isValidRange(std::string_view s, Range r);
std::string substring(std::string_view s, Range r);
std::string substringFrom(std::string_view s, std::size_t index);
std::string substringTo(std::string_view s, std::size_t index);
// `s` with the units in `r` replaced by `replacement` (a text field's proposed edit).
std::string replace(std::string_view s, Range r, std::string_view replacement);

// First occurrence of `needle`; location kNotFound (length 0) when absent or `needle` is empty.
Range find(std::string_view s, std::string_view needle, Compare options = Compare::Literal);
bool contains(std::string_view s, std::string_view needle, Compare options = Compare::Literal);
bool hasPrefix(std::string_view s, std::string_view prefix, Compare options = Compare::Literal);
// Ordering by UTF-16 code units after the requested folding: -1, 0 or 1.
int compare(std::string_view a, std::string_view b, Compare options = Compare::Literal);
// Every non-overlapping occurrence, left to right.
std::string replaceAll(std::string_view s, std::string_view target, std::string_view replacement);
// Pieces between separators, empty pieces kept ("a,,b" gives "a", "", "b"; "" gives one "").
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

enum class Trim {
    Whitespace,              // space separators and tab
    WhitespaceAndNewlines,   // also line and paragraph separators, U+000A-U+000D, U+0085
};
std::string trim(std::string_view s, Trim set = Trim::WhitespaceAndNewlines);
bool isBlank(std::string_view s);   // empty after trimming whitespace and newlines

// Locale-independent full case mapping ("ß" upper-cases to "SS").
std::string uppercase(std::string_view s);
std::string lowercase(std::string_view s);

// True when any character is a Chinese (Han) character.
bool containsChinese(std::string_view s);

// The platform's numeric readings of text: leading whitespace and newlines skipped, an
// optional sign, then the leading ASCII digits; whatever follows is ignored. No digits gives 0.
int intValue(std::string_view s);               // clamped to the 32-bit range
long long integerValue(std::string_view s);     // clamped to the 64-bit range (longLongValue too)
// Decimal digits with an optional fraction and exponent ("1.5e3"); 0 when not a number,
// +-HUGE_VAL on overflow.
double doubleValue(std::string_view s);
float floatValue(std::string_view s);
// True when, after whitespace, the text starts with Y, y, T or t, or (after an optional sign
// and leading zeros) with a digit 1-9: "YES", "true", "1", "007". False otherwise.
bool boolValue(std::string_view s);

// Percent-encoding as UTF-8 bytes with upper-case hex. percentEncode keeps unreserved and
// reserved URL characters (escaping the rest, and also every character of `alsoEscape`, e.g.
// "!*'();:@&=+$,/?%#[]" for a value inside a query); percentEncodeComponent keeps only
// A-Z a-z 0-9 - . _ ~.
std::string percentEncode(std::string_view s, std::string_view alsoEscape = {});
std::string percentEncodeComponent(std::string_view s);
// nullopt when an escape is malformed or the decoded bytes are not UTF-8.
std::optional<std::string> percentDecode(std::string_view s);
// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(char c);
// Whether `s` is an address the client may fetch or open: it starts with "http://" or
// "https://" (lower case, as the server and the settings write them).
bool isHttpUrl(std::string_view s);
// Whether `s` is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

}  // namespace text
}  // namespace platform
