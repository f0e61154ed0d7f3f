/*
 * Text operations on UTF-8 strings whose positions and lengths count UTF-16 units. Calls that take
 * or return positions convert with toUtf16(), work there and, where they return text, convert back
 * with toUtf8(). Searches and comparisons with options pass both sides through appendFolded(), one
 * code point at a time, so that equal texts become equal units. Scans that only classify
 * characters walk the UTF-8 through forEachCodePoint(), while replaceAll(), split() and join()
 * work on plain bytes. The numeric readings use the longest numeric prefix and give 0 when there
 * is none. Nothing is kept between calls.
 */
#include "platform/foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::text {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Calls f(codePoint, byteOffset, byteLength) for each code point; ill-formed bytes give a
// negative code point.
template <typename F>
void forEachCodePoint(std::string_view s, F&& f) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    // ICU's macros index with int32_t, so the text must be shorter than 2 GiB.
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        // Moves i forward by at least one byte even on ill-formed input, so the loop ends. The
        // callback can end it sooner by returning false.
        U8_NEXT(p, i, n, c);
        if (!f(c, std::size_t(start), std::size_t(i - start))) return;
    }
}

// Tab is a control character in Unicode, not a space separator, so it is tested by hand. The
// category covers the no-break and ideographic spaces as well as the plain one.
bool isWhitespace(UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; }

bool isWhitespaceOrNewline(UChar32 c) {
    if (isWhitespace(c)) return true;
    // Line feed to carriage return and U+0085 are control characters too, so the separator
    // categories below would miss them.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    auto type = u_charType(c);
    return type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Folded UTF-16 text and, per folded unit, the original units it came from.
struct Folded {
    // The three members stay equally long, one entry per folded unit. With case folding "ß" gives
    // two units that both map to its one original unit; a dropped mark has no entry.
    std::u16string text;
    std::vector<std::size_t> from;   // original start of the unit's character
    std::vector<std::size_t> to;     // original end of the unit's character
};

void appendFolded(std::u16string& out, UChar32 c, Compare options) {
    // ASCII has no marks to drop and folds to its lower case: no ICU calls for the common case.
    if (c < 0x80) {
        const bool lower = has(options, Compare::CaseInsensitive) && c >= 'A' && c <= 'Z';
        out.push_back(char16_t(lower ? c + ('a' - 'A') : c));
        return;
    }
    auto appendCase = [&](UChar32 cp) {
        if (has(options, Compare::CaseInsensitive)) {
            // Full folding, so "ß" meets "SS".
            icu::UnicodeString folded(cp);
            folded.foldCase(U_FOLD_CASE_DEFAULT);
            out.append(reinterpret_cast<const char16_t*>(folded.getBuffer()), std::size_t(folded.length()));
            return;
        }
        if (U_IS_BMP(cp)) {
            out.push_back(char16_t(cp));
        } else {
            out.push_back(U16_LEAD(cp));
            out.push_back(U16_TRAIL(cp));
        }
    };
    if (has(options, Compare::DiacriticInsensitive)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        icu::UnicodeString decomposed;
        if (U_SUCCESS(status) && nfd->getDecomposition(c, decomposed)) {
            // "é" decomposes to "e" and U+0301; the mark is dropped and "e" goes on to case
            // folding. The parts are read as code points because one may be a surrogate pair.
            for (int32_t i = 0; i < decomposed.length();) {
                UChar32 part = decomposed.char32At(i);
                i += U16_LENGTH(part);
                if (u_charType(part) != U_NON_SPACING_MARK) appendCase(part);
            }
            return;
        }
        // Reached when the character has no decomposition: a mark standing alone adds nothing to
        // the output.
        if (u_charType(c) == U_NON_SPACING_MARK) return;
    }
    appendCase(c);
}

Folded fold(const std::u16string& s, Compare options) {
    Folded f;
    for (std::size_t i = 0; i < s.size();) {
        UChar32 c;
        std::size_t start = i;
        U16_NEXT(s.data(), i, s.size(), c);
        const std::size_t before = f.text.size();
        appendFolded(f.text, c, options);
        // U16_NEXT has moved i past the character, so start and i bound it in the original. A
        // character that folded to nothing skips this loop.
        for (std::size_t k = before; k < f.text.size(); ++k) {
            f.from.push_back(start);
            f.to.push_back(i);
        }
    }
    return f;
}

// The same folding as fold() without the position maps, for text whose positions are not needed.
// Both must go through appendFolded(), or find() would miss equal texts.
std::u16string foldText(std::string_view s, Compare options) {
    std::u16string u = toUtf16(s);
    if (options == Compare::Literal) return u;
    std::u16string out;
    out.reserve(u.size());
    for (std::size_t i = 0; i < u.size();) {
        UChar32 c;
        U16_NEXT(u.data(), i, u.size(), c);
        appendFolded(out, c, options);
    }
    return out;
}

// Leading whitespace and newlines (by code point), as the numeric readings skip them.
std::size_t skipLeadingSpace(std::string_view s) {
    // Ends as the offset of the first byte that is not space, or as the size when the text is all
    // space. Ill-formed bytes count as not space.
    std::size_t pos = 0;
    forEachCodePoint(s, [&](UChar32 c, std::size_t offset, std::size_t length) {
        if (c < 0 || !isWhitespaceOrNewline(c)) {
            pos = offset;
            return false;
        }
        pos = offset + length;
        return true;
    });
    return pos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename T>
T readInteger(std::string_view s) {
    std::size_t i = skipLeadingSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    using Limits = std::numeric_limits<T>;
    // Accumulate towards the sign so that the minimum value itself is reachable.
    T value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const T digit = T(s[i] - '0');
        if (negative) {
            // Tests before multiplying, since signed overflow is undefined. For a 32-bit int at
            // -214748364, the digit 8 gives the limit (min + 8) / 10 = -214748364, so the step is
            // taken and reaches the minimum. The digit 9 gives -214748363, so the result clamps.
            // The positive branch mirrors this.
            if (value < (Limits::min() + digit) / 10) return Limits::min();
            value = value * 10 - digit;
        } else {
            if (value > (Limits::max() - digit) / 10) return Limits::max();
            value = value * 10 + digit;
        }
    }
    return value;
}

// The span of a decimal number at the start (after whitespace), without a leading '+'; also
// whether it is negative and the decimal exponent of its first digit (for range errors).
struct NumberSpan {
    // A view into the caller's text, so it lives no longer than that text.
    std::string_view digits;
    bool valid = false;
    long magnitude = 0;
};

NumberSpan scanNumber(std::string_view s) {
    NumberSpan span;
    std::size_t i = skipLeadingSpace(s);
    std::size_t start = i;
    // std::from_chars accepts a leading '-' but not a '+', so only the plus is left out of the
    // span.
    if (i < s.size() && s[i] == '+') start = ++i;
    else if (i < s.size() && s[i] == '-') ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    bool significant = false;
    // Counts integer digits from the first non-zero one or, when there is none, goes down by one
    // for each zero right after the point: "120.5" gives 3, "0.5" gives 0 and "0.05" gives -1.
    long leadingExponent = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        ++intDigits;
        if (s[i] != '0') significant = true;
        if (significant) ++leadingExponent;
    }
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        for (; j < s.size() && isDigit(s[j]); ++j) {
            ++fracDigits;
            if (!significant) {
                if (s[j] != '0') significant = true;
                else --leadingExponent;
            }
        }
        // The point belongs to the number when there is a digit on either side: "5." and ".5" are
        // taken, a lone "." is not.
        if (intDigits + fracDigits > 0) i = j;
    }
    if (intDigits + fracDigits == 0) return span;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
        // The exponent is taken only when a digit follows: "1e+" reads as 1, with i left at the
        // 'e'.
        if (j < s.size() && isDigit(s[j])) {
            // The cap keeps a long run of exponent digits from overflowing, and is still far
            // outside the range of a double.
            for (; j < s.size() && isDigit(s[j]); ++j) exponent = std::min(exponent * 10 + (s[j] - '0'), 100000L);
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }
    span.digits = s.substr(start, i - start);
    span.valid = true;
    span.magnitude = leadingExponent + exponent;
    return span;
}

template <typename T>
T readReal(std::string_view s) {
    NumberSpan span = scanNumber(s);
    if (!span.valid) return 0;
    T value = 0;
    auto [ptr, ec] = std::from_chars(span.digits.data(), span.digits.data() + span.digits.size(), value);
    // from_chars reports too large and too small alike and leaves value untouched, so the
    // magnitude decides: "1e999" has 1 + 999 = 1000 and gives infinity, "1e-999" has 1 - 999 =
    // -998 and gives zero. The sign is kept in both cases.
    if (ec == std::errc::result_out_of_range) {
        bool negative = span.digits.front() == '-';
        if (span.magnitude > 0) return negative ? -T(HUGE_VAL) : T(HUGE_VAL);
        return negative ? -T(0) : T(0);
    }
    if (ec != std::errc()) return 0;
    return value;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string encode(std::string_view s, auto keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Unsigned, so that the shift below gives an index from 0 to 15: byte 0xC3 becomes "%C3".
        // A multi-byte character is escaped byte by byte.
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // percentDecode() relies on this being negative to detect a malformed escape.
    return -1;
}

std::u16string toUtf16(std::string_view s) {
    if (isAscii(s)) return std::u16string(s.begin(), s.end());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no buffer this call only measures, and it leaves an overflow error in status. ICU
    // functions return at once when status holds an error, so it is reset before the call that
    // writes.
    u_strFromUTF8WithSub(nullptr, 0, &length, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    std::u16string out(std::size_t(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, &length, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    // The buffer has no room for a terminator; ICU reports that as a warning, which still counts
    // as success.
    return U_SUCCESS(status) ? out : std::u16string();
}

// `pos` must be below s.size(), because U8_NEXT reads the first byte without a check. Ill-formed
// input yields U+FFFD and still moves `pos`, so a caller's loop makes progress.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    auto i = static_cast<int32_t>(pos);
    UChar32 c;
    U8_NEXT(p, i, static_cast<int32_t>(s.size()), c);
    pos = static_cast<std::size_t>(i);
    return c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c);
}

void appendUtf8(std::string& out, char32_t cp) {
    // U8_APPEND_UNSAFE does not check its input, so values that UTF-8 cannot hold are replaced
    // first.
    const UChar32 c = cp > 0x10FFFF || U_IS_SURROGATE(cp) ? 0xFFFD : static_cast<UChar32>(cp);
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

std::string toUtf8(std::u16string_view s) {
    // Measures and then writes, as toUtf16() does. An unpaired surrogate, such as substring()
    // leaves when a range cuts a pair in half, becomes U+FFFD.
    if (s.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    std::string out(std::size_t(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    return U_SUCCESS(status) ? out : std::string();
}

std::size_t length(std::string_view s) {
    std::size_t n = 0;
    forEachCodePoint(s, [&](UChar32 c, std::size_t, std::size_t) {
        // Code points above U+FFFF take a surrogate pair. Ill-formed bytes arrive as a negative
        // value and count as one unit.
        n += (c > 0xFFFF) ? 2 : 1;
        return true;
    });
    return n;
}

char16_t characterAt(std::string_view s, std::size_t index) {
    std::u16string u = toUtf16(s);
    return index < u.size() ? u[index] : u'\0';
}

bool isValidRange(std::string_view s, Range r) {
    const std::size_t n = length(s);
    // Subtracting from n avoids the wrap that location + length could have with a huge length. The
    // first test guarantees n - location is not negative.
    return r.location <= n && r.length <= n - r.location;
}

std::string substring(std::string_view s, Range r) {
    std::u16string u = toUtf16(s);
    // substr() throws for a start past the end, so that case returns early. A length that runs
    // past the end is cut by substr(), which substringFrom() relies on when it passes the largest
    // length.
    if (r.location >= u.size()) return {};
    return toUtf8(std::u16string_view(u).substr(r.location, r.length));
}

std::string substringFrom(std::string_view s, std::size_t index) {
    return substring(s, Range{index, std::numeric_limits<std::size_t>::max()});
}

std::string substringTo(std::string_view s, std::size_t index) { return substring(s, Range{0, index}); }

std::string replace(std::string_view s, Range r, std::string_view replacement) {
    std::u16string u = toUtf16(s);
    // Both ends are clamped: a location past the end appends the replacement, and an overlong
    // range stops at the end.
    const std::size_t location = std::min(r.location, u.size());
    const std::size_t count = std::min(r.length, u.size() - location);
    u.replace(location, count, toUtf16(replacement));
    return toUtf8(u);
}

Range find(std::string_view s, std::string_view needle, Compare options) {
    const Range none{kNotFound, 0};
    if (needle.empty()) return none;
    std::u16string hay = toUtf16(s);
    if (options == Compare::Literal) {
        std::u16string n = toUtf16(needle);
        auto pos = hay.find(n);
        if (pos == std::u16string::npos) return none;
        return Range{pos, n.size()};
    }
    Folded f = fold(hay, options);
    std::u16string n = foldText(needle, options);
    // A needle of marks alone folds to nothing when diacritics are ignored. It is not found, like
    // an empty needle, and the index n.size() - 1 below needs at least one unit.
    if (n.empty()) return none;
    auto pos = f.text.find(n);
    if (pos == std::u16string::npos) return none;
    const std::size_t from = f.from[pos];
    // Maps the hit back to whole original characters. Ignoring case, "SS" in "Straße" matches
    // folded units 4 and 5, both from the "ß" at 4 to 5, so the range is location 4, length 1.
    return Range{from, f.to[pos + n.size() - 1] - from};
}

bool contains(std::string_view s, std::string_view needle, Compare options) {
    return find(s, needle, options).found();
}

bool hasPrefix(std::string_view s, std::string_view prefix, Compare options) {
    if (options == Compare::Literal) return s.substr(0, prefix.size()) == prefix;
    const std::u16string b = foldText(prefix, options);
    // Only as much of `s` is folded as the prefix needs.
    const std::u16string u = toUtf16(s);
    std::u16string a;
    a.reserve(b.size() + 2);
    // The last character may fold to several units and overshoot the prefix, so the comparison
    // below looks at b.size() units only. If `s` runs out first, the shorter text compares
    // unequal. An empty prefix matches, unlike an empty needle in find().
    for (std::size_t i = 0; i < u.size() && a.size() < b.size();) {
        UChar32 c;
        U16_NEXT(u.data(), i, u.size(), c);
        appendFolded(a, c, options);
    }
    return a.compare(0, b.size(), b) == 0;
}

int compare(std::string_view a, std::string_view b, Compare options) {
    // Orders by UTF-16 unit value, not by any language's alphabet, and the result is reduced to
    // -1, 0 or 1.
    int c = foldText(a, options).compare(foldText(b, options));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string replaceAll(std::string_view s, std::string_view target, std::string_view replacement) {
    if (target.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(target, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos)).append(replacement);
        // Continues after the match in the source, so inserted text is not searched again:
        // replacing "aa" with "b" in "aaa" gives "ba".
        pos = hit + target.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would match at every position without advancing, so the text comes back
    // whole.
    if (separator.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(separator, pos);
        if (hit == std::string_view::npos) break;
        parts.emplace_back(s.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    // The rest after the last separator is always a part, even when empty: "a,,b" gives "a", ""
    // and "b", and an empty text gives one empty part.
    parts.emplace_back(s.substr(pos));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string trim(std::string_view s, Trim set) {
    auto trimmed = [&](UChar32 c) { return c >= 0 && (set == Trim::Whitespace ? isWhitespace(c) : isWhitespaceOrNewline(c)); };
    // The bounds start crossed and only a kept character uncrosses them, so an empty or all-space
    // text gives an empty result. Ill-formed bytes are kept as content.
    std::size_t begin = s.size();
    std::size_t end = 0;
    forEachCodePoint(s, [&](UChar32 c, std::size_t offset, std::size_t length) {
        if (!trimmed(c)) {
            begin = std::min(begin, offset);
            end = offset + length;
        }
        return true;
    });
    if (begin >= end) return {};
    return std::string(s.substr(begin, end - begin));
}

bool isBlank(std::string_view s) { return trim(s).empty(); }

std::string uppercase(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
    // The root locale keeps the result independent of the user's language, such as Turkish with
    // its dotted capital I. The length may change: "ß" becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    return u.toUTF8String(out);
}

std::string lowercase(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    return u.toUTF8String(out);
}

bool containsChinese(std::string_view s) {
    bool found = false;
    forEachCodePoint(s, [&](UChar32 c, std::size_t, std::size_t) {
        if (c < 0) return true;
        UErrorCode status = U_ZERO_ERROR;
        // Tests the script, so Japanese kanji count as well, while punctuation shared between
        // scripts does not. The walk stops at the first hit.
        found = uscript_getScript(c, &status) == USCRIPT_HAN;
        return !found;
    });
    return found;
}

int intValue(std::string_view s) { return readInteger<int>(s); }
long long integerValue(std::string_view s) { return readInteger<long long>(s); }
double doubleValue(std::string_view s) { return readReal<double>(s); }
float floatValue(std::string_view s) { return readReal<float>(s); }

bool boolValue(std::string_view s) {
    std::size_t i = skipLeadingSpace(s);
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    // Skips one sign and the zeros after it, then wants a digit from 1 to 9: "-007" is true, while
    // "0.5" is false because the point ends the zeros.
    if (c == '+' || c == '-') ++i;
    while (i < s.size() && s[i] == '0') ++i;
    return i < s.size() && s[i] >= '1' && s[i] <= '9';
}

std::string percentEncode(std::string_view s, std::string_view alsoEscape) {
    static constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";
    return encode(s, [&](unsigned char c) {
        // Checked first, so a character listed here is escaped even if it is reserved or
        // unreserved. '%' is in neither kept set, so text that is already escaped is escaped
        // again: "%20" becomes "%2520".
        if (alsoEscape.find(char(c)) != std::string_view::npos) return false;
        return isUnreserved(c) || kReserved.find(char(c)) != std::string_view::npos;
    });
}

// Reserved characters are escaped too, so "a/b" becomes "a%2Fb" and stays a single component.
std::string percentEncodeComponent(std::string_view s) { return encode(s, isUnreserved); }

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        // Two more characters must follow the '%'; "%4" at the end fails the whole decoding.
        if (i + 2 >= s.size()) return std::nullopt;
        int hi = hexDigitValue(s[i + 1]);
        int lo = hexDigitValue(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    // Checked once at the end because a character can span several escapes: "%E4%BD%A0" is one
    // character whose single bytes are not valid alone.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

bool isHttpUrl(std::string_view s) { return s.starts_with("http://") || s.starts_with("https://"); }

bool isValidUtf8(std::string_view s) {
    bool valid = true;
    forEachCodePoint(s, [&](UChar32 c, std::size_t, std::size_t) {
        // Stops at the first ill-formed sequence; an empty text is valid.
        valid = c >= 0;
        return valid;
    });
    return valid;
}

}  // namespace platform::text
