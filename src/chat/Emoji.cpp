/*
 * Encodes code points above U+FFFF as UTF-8 text; the list comes from EmojiEmoticons, which calls
 * emojiWithCode for each entry.
 */
#include "chat/Emoji.h"

#include "chat/EmojiEmoticons.h"

#include "platform/foundation/Text.h"

std::string Emoji::emojiWithCode(std::uint32_t code) {
    if (code < 0x10000 || code > 0x10FFFF) return {};
    std::string out;
    platform::text::appendUtf8(out, code);
    return out;
}

std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }
