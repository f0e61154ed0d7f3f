#include "chat/Emoji.h"

#include "chat/EmojiEmoticons.h"

std::string Emoji::emojiWithCode(std::uint32_t code) {
    if (code < 0x10000 || code > 0x10FFFF) return {};
    std::string out(4, '\0');
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }
