#include "platform/ui/TextFieldStorage.h"

#include "platform/ui/Utf16.h"

#include <algorithm>

namespace platform::ui {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Reading UTF-8 from its start, every byte that is not a continuation byte starts a character
// (a character takes continuation bytes only after its first, three at most), and what a
// character reads depends only on it and the bytes after it. So the nearest byte before
// `byte` that is not a continuation byte, when it lies at most four bytes before, is the start
// of the one character that may reach up to `byte` or past it; `byte` itself when there is none.
std::size_t leadReachingPast(std::string_view s, std::size_t byte) {
    std::size_t at = byte;
    for (int k = 0; k < 4 && at > 0; ++k) {
        --at;
        if (!isContinuationByte(s[at])) return at;
    }
    return byte;
}

// The first byte at or after `byte` that starts a character in any text these bytes end
// (not a continuation byte), else the text's end.
std::size_t nextLeadByte(std::string_view s, std::size_t byte) {
    while (byte < s.size() && isContinuationByte(s[byte])) ++byte;
    return byte;
}

}  // namespace

void TextFieldStorage::assign(std::string text) {
    text_ = std::move(text);
    length_ = utf16Length(text_);
    remembered_ = {};
}

std::size_t TextFieldStorage::previousBoundary(std::size_t byte) const {
    const std::size_t lead = leadReachingPast(text_, byte);
    if (lead < byte) {
        std::size_t next = lead;
        nextCodePoint(text_, next);
        if (next == byte) return lead;
    }
    // A continuation byte no lead byte takes reads as a character of its own.
    return byte - 1;
}

TextFieldStorage::Place TextFieldStorage::placeOf(std::size_t index, bool roundUp) const {
    if (index >= length_) return end();
    // From whichever known place is nearest: the start, the end or the place last looked up.
    Place p;
    const std::size_t fromRemembered =
        remembered_.index > index ? remembered_.index - index : index - remembered_.index;
    if (fromRemembered < std::min(index, length_ - index)) p = remembered_;
    else if (length_ - index < index) p = end();
    if (p.index <= index) {
        while (p.index < index) {
            std::size_t next = p.byte;
            const std::size_t w = unitsOf(nextCodePoint(text_, next));
            if (p.index + w > index) {
                if (roundUp) p = {p.index + w, next};
                break;
            }
            p = {p.index + w, next};
        }
    } else {
        while (p.index > index) {
            const std::size_t start = previousBoundary(p.byte);
            std::size_t next = start;
            const Place q{p.index - unitsOf(nextCodePoint(text_, next)), start};
            if (q.index < index) {
                if (!roundUp) p = q;
                break;
            }
            p = q;
        }
    }
    remembered_ = p;
    return p;
}

TextFieldStorage::Place TextFieldStorage::after(Place from, std::size_t count) const {
    for (; count > 0 && from.byte < text_.size(); --count) {
        std::size_t next = from.byte;
        from.index += unitsOf(nextCodePoint(text_, next));
        from.byte = next;
    }
    return from;
}

TextFieldStorage::Place TextFieldStorage::before(Place from, std::size_t count) const {
    for (; count > 0 && from.byte > 0; --count) {
        const std::size_t start = previousBoundary(from.byte);
        std::size_t next = start;
        from.index -= unitsOf(nextCodePoint(text_, next));
        from.byte = start;
    }
    return from;
}

void TextFieldStorage::replace(Range range, std::string_view replacement) {
    const Place b = placeOf(range.location, false);
    Place e = placeOf(range.location + range.length, true);
    if (e.byte < b.byte) e = b;
    // Malformed bytes may read otherwise beside the replacement (a lead byte before it taking
    // continuation bytes it brings): the characters from the lead byte that may reach into it
    // to the first lead byte after it are counted again. Before and after them, nothing reads
    // otherwise.
    const std::size_t from = leadReachingPast(text_, b.byte);
    const std::size_t fromIndex = b.index - utf16Length(std::string_view(text_).substr(from, b.byte - from));
    const std::size_t oldTo = nextLeadByte(text_, e.byte);
    const std::size_t oldUnits = utf16Length(std::string_view(text_).substr(from, oldTo - from));
    text_.replace(b.byte, e.byte - b.byte, replacement);
    const std::size_t newTo = oldTo - (e.byte - b.byte) + replacement.size();
    const std::size_t newUnits = utf16Length(std::string_view(text_).substr(from, newTo - from));
    length_ = length_ - oldUnits + newUnits;
    remembered_ = {fromIndex + newUnits, newTo};
}

std::string TextFieldStorage::substring(Range range) const {
    const Place b = placeOf(range.location, false);
    const Place e = placeOf(range.location + range.length, true);
    if (e.byte < b.byte) return {};
    return text_.substr(b.byte, e.byte - b.byte);
}

Range TextFieldStorage::previousCharacterRange(std::size_t end) const {
    if (end == 0 || text_.empty()) return {0, 0};
    const Place p = placeOf(end, true);
    const std::size_t start = previousBoundary(p.byte);
    std::size_t next = start;
    const std::size_t w = unitsOf(nextCodePoint(text_, next));
    return {p.index - w, w};
}

}  // namespace platform::ui
