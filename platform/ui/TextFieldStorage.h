#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

// A text field's text: UTF-8, with its length in UTF-16 units and the last place looked up
// remembered, so that an edit at or near the caret costs what it touches, not the length of
// the text. Indexes count UTF-16 units; every answer is the one Utf16.h's functions give for
// the same text (the same rounding inside a surrogate pair, malformed bytes read alike).
// Main thread.
class TextFieldStorage final {
public:
    // A UTF-16 index and the byte where the character there starts.
    struct Place {
        std::size_t index = 0;
        std::size_t byte = 0;
        bool operator==(const Place&) const = default;
    };

    const std::string& string() const { return text_; }
    // In UTF-16 units.
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    void assign(std::string text);
    // As replaceUtf16(string(), range, replacement).
    void replace(Range range, std::string_view replacement);
    // As substringUtf16(string(), range).
    std::string substring(Range range) const;
    // As previousCharacterRange(string(), end).
    Range previousCharacterRange(std::size_t end) const;

    // Where UTF-16 index `index` lies (the end for an index past it): inside a surrogate pair,
    // the pair's end when `roundUp`, else its start.
    Place placeOf(std::size_t index, bool roundUp) const;
    Place end() const { return {length_, text_.size()}; }
    // The place `count` characters (code points) after or before `from`, stopping at the ends.
    Place after(Place from, std::size_t count) const;
    Place before(Place from, std::size_t count) const;

private:
    // The start of the character that ends at byte `byte` (a character boundary above 0).
    std::size_t previousBoundary(std::size_t byte) const;

    std::string text_;
    std::size_t length_ = 0;
    mutable Place remembered_;
};

}  // namespace platform::ui
