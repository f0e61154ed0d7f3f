#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds emoji texts from code points, for the system emoji the chat turns into text codes and
// back. Class methods only; no state; any thread.
class Emoji {
public:
    // The one-character UTF-8 text of a code point outside the Basic Multilingual Plane
    // (U+10000 to U+10FFFF), as four bytes: 0xF0 plus the top bits, then three continuation
    // bytes. Anything else (a BMP character, a surrogate, a value past U+10FFFF) gives the
    // empty text, as decoding such a four-byte form fails.
    static std::string emojiWithCode(std::uint32_t code);
    // EmojiEmoticons::allEmoticons(), as a new list.
    static std::vector<std::string> allEmoji();
};
