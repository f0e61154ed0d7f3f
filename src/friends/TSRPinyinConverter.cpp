#include "friends/TSRPinyinConverter.h"

#include "platform/foundation/Log.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <memory>
#include <unordered_map>

namespace {

bool isHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

icu::Transliterator* transliterator() {
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            platform::logLine("text", std::string("no Han-Latin transliteration: ") + u_errorName(status));
            return std::unique_ptr<icu::Transliterator>();
        }
        return made;
    }();
    return t.get();
}

// The reading of one Han character, without the spaces the transliteration puts around it.
const std::string& readingOf(UChar32 c) {
    static std::unordered_map<UChar32, std::string> readings;
    auto it = readings.find(c);
    if (it != readings.end()) return it->second;
    icu::UnicodeString s(c);
    if (auto* t = transliterator()) t->transliterate(s);
    std::string utf8;
    s.toUTF8String(utf8);
    std::string reading;
    for (char ch : utf8) {
        if (ch != ' ') reading += ch;
    }
    return readings.emplace(c, std::move(reading)).first->second;
}

}  // namespace

bool TSRPinyinConverter::containsChinese(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isHan(c)) return true;
    }
    return false;
}

std::string TSRPinyinConverter::pinyin(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isHan(c)) out += readingOf(c);
        else out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

bool TSRPinyinConverter::containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    icu::UnicodeString h = icu::UnicodeString::fromUTF8(icu::StringPiece(haystack.data(), static_cast<int32_t>(haystack.size())));
    icu::UnicodeString n = icu::UnicodeString::fromUTF8(icu::StringPiece(needle.data(), static_cast<int32_t>(needle.size())));
    h.foldCase();
    n.foldCase();
    return h.indexOf(n) >= 0;
}
