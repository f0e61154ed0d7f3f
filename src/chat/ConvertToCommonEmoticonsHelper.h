#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The 35 system emoji that travel in message texts as bracketed text codes ("[):]" for U+1F60A),
// the common form other clients of the messaging service read, and the conversions both ways:
// emoji to codes before a text message is sent, codes to emoji when a received or stored text
// is shown. The custom picture emoji with their "[em:n:]" tags are another set. Class methods
// only; no state; any thread.
class ConvertToCommonEmoticonsHelper {
public:
    struct Row {
        std::string_view code;
        std::uint32_t emoji;   // one code point outside the Basic Multilingual Plane
    };
    // The table in its order. No code occurs inside another and every emoji is one code point,
    // so the order of replacement does not change a result, and converting a conversion's
    // output again changes nothing.
    static std::span<const Row> codeTable();

    // Every emoji of the table replaced by its code; other characters (a variation selector
    // after an emoji, an emoji outside the table) stay as they are.
    static std::string convertToCommonEmoticons(std::string_view text);
    // Every code of the table replaced by its emoji, compared literally: "[:P]" is not "[:p]".
    // The empty text gives the empty text.
    static std::string convertToSystemEmoticons(std::string_view text);
};
