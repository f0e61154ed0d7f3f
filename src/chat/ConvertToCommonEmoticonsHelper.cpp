#include "chat/ConvertToCommonEmoticonsHelper.h"

#include "chat/Emoji.h"

#include "platform/foundation/Text.h"

namespace {

constexpr ConvertToCommonEmoticonsHelper::Row kCommonEmoticonRows[] = {
    {"[):]", 0x1F60A},  {"[:D]", 0x1F603},  {"[;)]", 0x1F609},  {"[:-o]", 0x1F62E}, {"[:p]", 0x1F60B},
    {"[(H)]", 0x1F60E}, {"[:@]", 0x1F621},  {"[:s]", 0x1F616},  {"[:$]", 0x1F633},  {"[:(]", 0x1F61E},
    {"[:'(]", 0x1F62D}, {"[:|]", 0x1F610},  {"[(a)]", 0x1F607}, {"[8o|]", 0x1F62C}, {"[8-|]", 0x1F606},
    {"[+o(]", 0x1F631}, {"[<o)]", 0x1F385}, {"[|-)]", 0x1F634}, {"[*-)]", 0x1F615}, {"[:-#]", 0x1F637},
    {"[:-*]", 0x1F62F}, {"[^o)]", 0x1F60F}, {"[8-)]", 0x1F611}, {"[(|)]", 0x1F496}, {"[(u)]", 0x1F494},
    {"[(S)]", 0x1F319}, {"[(*)]", 0x1F31F}, {"[(#)]", 0x1F31E}, {"[(R)]", 0x1F308}, {"[(})]", 0x1F61A},
    {"[({)]", 0x1F60D}, {"[(k)]", 0x1F48B}, {"[(F)]", 0x1F339}, {"[(W)]", 0x1F342}, {"[(D)]", 0x1F44D},
};

}  // namespace

std::span<const ConvertToCommonEmoticonsHelper::Row> ConvertToCommonEmoticonsHelper::codeTable() {
    return kCommonEmoticonRows;
}

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(std::string_view text) {
    std::string out(text);
    for (const Row& row : kCommonEmoticonRows) out = platform::text::replaceAll(out, Emoji::emojiWithCode(row.emoji), row.code);
    return out;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view text) {
    // Every code is "[...]" with no bracket inside, and no code starts another, so codes in a
    // text never overlap; emoji are not ASCII, so a replacement never makes a new code. One pass
    // from the left therefore replaces what replacing each row's code in turn would.
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const std::string_view rest = text.substr(open);
        for (const Row& row : kCommonEmoticonRows) {
            if (!rest.starts_with(row.code)) continue;
            out.append(text.substr(done, open - done)).append(Emoji::emojiWithCode(row.emoji));
            done = open + row.code.size();
            open = done - 1;
            break;
        }
    }
    out.append(text.substr(done));
    return out;
}
