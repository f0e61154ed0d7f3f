#pragma once

#include <string>
#include <string_view>

// Chinese-to-pinyin for the friend lists' search: whether a text holds Chinese characters, and
// a text spelt in pinyin (lower case, no tones, syllables run together, every other character
// kept as it is). Each Han character reads as ICU's Han-Latin transliteration gives it (one
// reading for characters with several); readings are kept once made. Main thread.
class TSRPinyinConverter {
public:
    static bool containsChinese(std::string_view text);
    static std::string pinyin(std::string_view text);
    // Whether `needle` occurs in `haystack`, letter case ignored (Unicode case folding).
    static bool containsIgnoringCase(std::string_view haystack, std::string_view needle);
};
