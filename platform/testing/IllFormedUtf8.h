#pragma once

#include <string_view>
#include <vector>

namespace platform::testing {

// Texts holding ill-formed UTF-8 and what the client makes of them: each maximal subpart (the
// longest start of a well-formed sequence, else one byte) becomes one U+FFFD, and nothing
// around it is lost. The last case is well-formed at the edges of the ranges and stays as it is.
struct IllFormedUtf8 {
    const char* name;
    std::string_view bytes;
    std::string_view read;
};

inline const std::vector<IllFormedUtf8>& illFormedUtf8Cases() {
    static const std::vector<IllFormedUtf8> cases = {
        {"an encoded high surrogate (U+D800)", "W:\xED\xA0\x80 ABCDEFGHIJ", "W:\uFFFD\uFFFD\uFFFD ABCDEFGHIJ"},
        {"an encoded low surrogate (U+DFFF)", "a\xED\xBF\xBF" "b", "a\uFFFD\uFFFD\uFFFD" "b"},
        {"a pair encoded as two surrogates", "\xED\xA0\xBD\xED\xB8\x80!", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!"},
        {"an overlong NUL", "x\xC0\x80y", "x\uFFFD\uFFFDy"},
        {"an overlong three-byte slash", "\xE0\x80\xAFz", "\uFFFD\uFFFD\uFFFDz"},
        {"an overlong three-byte U+07FF", "\xE0\x9F\xBF", "\uFFFD\uFFFD\uFFFD"},
        {"an overlong four-byte NUL", "\xF0\x80\x80\x80z", "\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"a three-byte sequence cut", "中\xE4\xB8文", "中\uFFFD文"},
        {"a four-byte sequence cut", "\xF0\x9F\x98 ok", "\uFFFD ok"},
        {"a sequence cut by the end", "end\xE4\xB8", "end\uFFFD"},
        {"a value past U+10FFFF", "\xF4\x90\x80\x80|", "\uFFFD\uFFFD\uFFFD\uFFFD|"},
        {"a lead byte F5", "\xF5\x80\x80\x80|", "\uFFFD\uFFFD\uFFFD\uFFFD|"},
        {"a five-byte form", "\xF8\x88\x80\x80\x80|", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD|"},
        {"bytes FF and FE", "<\xFF\xFE>", "<\uFFFD\uFFFD>"},
        {"C3 before an ASCII byte", "\xC3(x", "\uFFFD(x"},
        {"continuation bytes with no lead", "\x80\xBF" "a", "\uFFFD\uFFFD" "a"},
        {"the well-formed edges", "\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    };
    return cases;
}

}  // namespace platform::testing
