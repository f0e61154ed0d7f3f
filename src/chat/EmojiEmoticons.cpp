#include "chat/EmojiEmoticons.h"

#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/Emoji.h"

#include <utility>

std::vector<std::string> EmojiEmoticons::allEmoticons() {
    std::vector<std::string> out;
    for (const auto& row : ConvertToCommonEmoticonsHelper::codeTable()) out.push_back(Emoji::emojiWithCode(row.emoji));
    // The list offers the heart-eyes face before the kissing face, unlike the code table.
    std::swap(out.at(29), out.at(30));
    return out;
}

#define TSR_EMOJI_EMOTICONS_DEFINE(name, code) \
    std::string EmojiEmoticons::name() { return Emoji::emojiWithCode(code); }
TSR_EMOJI_EMOTICONS_NAMED(TSR_EMOJI_EMOTICONS_DEFINE)
#undef TSR_EMOJI_EMOTICONS_DEFINE
