/*
 * Tests the conversion between bracketed emoticon codes and Unicode emoji, the UTF-8 encoder
 * behind single emoji, and the lists of emoji on offer. The code table is the common reference:
 * both conversions are run over each of its rows, and the emoticon list is compared with it row by
 * row. Expected strings are built by way of UTF-16, so a mistake in the encoder cannot hide in its
 * own test. The named emoji are checked against ICU's character names.
 */
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/Emoji.h"
#include "chat/EmojiEmoticons.h"

#include "platform/foundation/Text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The character as UTF-8, built through UTF-16 rather than by the code under test.
std::string utf8Of(std::uint32_t codePoint) {
    std::u16string units;
    if (codePoint >= 0x10000) {
        const std::uint32_t v = codePoint - 0x10000;
        units = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
    } else {
        units = {char16_t(codePoint)};
    }
    return platform::text::toUtf8(units);
}

const std::string kSmile = utf8Of(0x1F60A);      // "[):]", the first row
const std::string kThumbsUp = utf8Of(0x1F44D);   // "[(D)]", the last row
const std::string kVariationSelector = utf8Of(0xFE0F);

std::string allCodes() {
    std::string codes;
    for (const auto& row : ConvertToCommonEmoticonsHelper::codeTable()) codes += row.code;
    return codes;
}

}  // namespace

// Each case is run in both directions, so its two strings must be exact inverses. In the bracket
// case only the inner "[):]" is a complete code; the outer brackets and the unfinished codes after
// it stay as text.
TEST(ConvertToCommonEmoticonsHelper, ConvertsBothWaysAndLeavesEverythingElse) {
    struct Case {
        const char* name;
        std::string codes;
        std::string emoji;
    };
    const Case cases[] = {
        {"first and last rows side by side", "你好 [):][(D)] ok", "你好 " + kSmile + kThumbsUp + " ok"},
        {"a row inside the table", "[<o)]x[(|)]", utf8Of(0x1F385) + "x" + utf8Of(0x1F496)},
        {"repeated", "[;)][;)]", utf8Of(0x1F609) + utf8Of(0x1F609)},
        {"among brackets and a code cut short", "[[):]][:D[(D)", "[" + kSmile + "][:D[(D)"},
        {"variation selector stays behind", "[):]" + kVariationSelector + "!", kSmile + kVariationSelector + "!"},
        {"emoji outside the table", "a" + utf8Of(0x1F600) + "b", "a" + utf8Of(0x1F600) + "b"},
        {"no emoji", "plain [text] 文字", "plain [text] 文字"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(c.codes), c.emoji);
        EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(c.emoji), c.codes);
    }
}

TEST(ConvertToCommonEmoticonsHelper, CodesMatchOnlyAsWritten) {
    // Near misses: other letter case, an added blank, or a missing bracket. None of them may be
    // converted.
    for (const std::string text : {"[:P]", "[ :D]", "[(h)]", "[(d)]", "[:S]", "[):", ":D]", "[[:d]]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(text), text);
    }
}

TEST(ConvertToCommonEmoticonsHelper, EveryRowRoundTripsAndConvertingTwiceChangesNothing) {
    const auto table = ConvertToCommonEmoticonsHelper::codeTable();
    ASSERT_EQ(table.size(), 35u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(table[i].code));
        const std::string code(table[i].code);
        EXPECT_EQ(code.front(), '[');
        EXPECT_EQ(code.back(), ']');
        // Brackets occur only at the two ends, so a match cannot start in one code and finish in
        // the next when codes stand side by side.
        EXPECT_EQ(code.find_first_of("[]", 1), code.size() - 1);
        // Beyond 0xFFFF each emoji takes two UTF-16 units, which the length check after the loop
        // relies on.
        EXPECT_GT(table[i].emoji, 0xFFFFu);
        // No code may sit inside another, or the order of replacement would matter.
        for (std::size_t j = 0; j < table.size(); ++j) {
            if (i != j) {
                EXPECT_EQ(std::string(table[j].code).find(code), std::string::npos) << table[j].code;
            }
        }

        const std::string emoji = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(code);
        EXPECT_EQ(emoji, utf8Of(table[i].emoji));
        // Also fails if two rows share an emoji, since converting back could restore only one of
        // their codes.
        EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(emoji), code);
    }
    const std::string codes = allCodes();
    const std::string emoji = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(codes);
    EXPECT_EQ(platform::text::length(emoji), 2 * table.size());
    // Converted text holds nothing left to convert, so a second pass in the same direction returns
    // it unchanged.
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(emoji), emoji);
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(codes), codes);
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(emoji), codes);
}

TEST(Emoji, EmojiWithCodeBuildsFourByteUtf8) {
    struct Case {
        std::uint32_t code;
        std::string bytes;
    };
    // The lead byte is 0xF0 plus the bits above the lowest 18: 0x1F60A gives F0, 0x40000 gives F1
    // and 0x10FFFF gives F4. The other three bytes carry six bits each.
    const Case cases[] = {
        {0x1F60A, "\xF0\x9F\x98\x8A"},
        {0x1F308, "\xF0\x9F\x8C\x88"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x3FFFF, "\xF0\xBF\xBF\xBF"},
        // Past the usual range the lead byte carries the top bits, so the character stays right.
        {0x40000, "\xF1\x80\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // Not a four-byte character: nothing.
        {0xFFFF, ""},
        {0x41, ""},
        {0x110000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Emoji::emojiWithCode(c.code), c.bytes);
    }
    // The step is 511, which is 63 modulo 64, so the low six bits run through all their values
    // instead of repeating one.
    for (std::uint32_t code = 0x10000; code <= 0x3FFFF; code += 0x1FF) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Emoji::emojiWithCode(code), utf8Of(code));
    }
}

TEST(EmojiEmoticons, AllEmoticonsFollowTheCodeTableWithTwoRowsSwapped) {
    const auto table = ConvertToCommonEmoticonsHelper::codeTable();
    const std::vector<std::string> list = EmojiEmoticons::allEmoticons();
    ASSERT_EQ(list.size(), table.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        // List entries 29 and 30 come from table rows 30 and 29; everywhere else the positions
        // agree.
        const std::size_t row = i == 29 ? 30 : i == 30 ? 29 : i;
        EXPECT_EQ(list[i], utf8Of(table[row].emoji));
    }
    // Fixes the two swapped entries by code point, so reordering the table and the list together
    // would still be noticed.
    EXPECT_EQ(list[29], utf8Of(0x1F60D));
    EXPECT_EQ(list[30], utf8Of(0x1F61A));
    EXPECT_EQ(Emoji::allEmoji(), list);
}

TEST(EmojiEmoticons, NamedEmojiCoverTheEmoticonsBlockUnderTheirUnicodeNames) {
    struct Named {
        const char* name;
        std::string (*emoji)();
        std::uint32_t code;
    };
// Turns each entry of the name list into its spelling, a pointer to the function of that name and
// its code point, so the three cannot drift apart.
#define TSR_EMOJI_TEST_ROW(name, code) {#name, &EmojiEmoticons::name, code},
    const Named named[] = {TSR_EMOJI_EMOTICONS_NAMED(TSR_EMOJI_TEST_ROW)};
#undef TSR_EMOJI_TEST_ROW

    std::vector<std::uint32_t> expected;
    // 65 code points here and 11 in the next range make the 76 entries; 0x1F641 to 0x1F644 are
    // left out.
    for (std::uint32_t c = 0x1F600; c <= 0x1F640; ++c) expected.push_back(c);
    for (std::uint32_t c = 0x1F645; c <= 0x1F64F; ++c) expected.push_back(c);
    // Has to be an ASSERT: the loop indexes expected by the position in named.
    ASSERT_EQ(std::size(named), 76u);
    for (std::size_t i = 0; i < std::size(named); ++i) {
        const Named& n = named[i];
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.code, expected[i]);
        EXPECT_EQ(n.emoji(), utf8Of(n.code));

        // The Unicode name in lower camel case, words split at blanks and hyphens.
        char buffer[128];
        // ICU calls do nothing when handed a status that already holds an error, so it starts at
        // success for every name.
        UErrorCode status = U_ZERO_ERROR;
        u_charName(static_cast<UChar32>(n.code), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::string camel;
        // Starts false so that the first word stays in lower case: "SEE-NO-EVIL MONKEY" becomes
        // seeNoEvilMonkey.
        bool wordStart = false;
        for (const char* p = buffer; *p; ++p) {
            if (*p == ' ' || *p == '-') {
                wordStart = true;
                continue;
            }
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            camel += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(lower))) : lower;
            wordStart = false;
        }
        EXPECT_EQ(camel, n.name) << buffer;
    }
}
