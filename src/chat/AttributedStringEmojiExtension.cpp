#include "chat/AttributedStringEmojiExtension.h"

#include "chat/EmojiTextAttachment.h"

#include "platform/foundation/Text.h"

namespace AttributedStringEmojiExtension {

namespace {
constexpr std::string_view kObjectReplacementCharacter = "\xEF\xBF\xBC";
}  // namespace

std::string getPlainString(const platform::ui::AttributedString& text) {
    std::string plain;
    plain.reserve(text.string().size());
    for (const auto& run : text.runs()) {
        std::string piece = platform::text::substring(text.string(), run.range);
        // One attachment inserted twice in a row makes one run of two characters: each of its
        // placeholder characters is an emoji of its own.
        if (const EmojiTextAttachment* emoji = EmojiTextAttachment::from(run.attributes.attachment))
            piece = platform::text::replaceAll(piece, kObjectReplacementCharacter, emoji->emojiTag());
        plain += piece;
    }
    return plain;
}

}  // namespace AttributedStringEmojiExtension
