/*
 * Checks the text helpers: digests, phone numbers, emoji names, Chinese text, pinyin initials and
 * Base64. The tests share no state and need no fixture; each passes literals to free or static
 * functions and compares the results. Many inputs sit on a boundary, such as the first and last
 * character of a range or a Base64 group cut short.
 */
#include "core/DataBase64Additions.h"
#include "core/DataMyExtensions.h"
#include "core/PinyinInitial.h"
#include "core/StringMyExtensions.h"
#include "core/StringValid.h"
#include "core/TSRStringTools.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

TEST(TSRStringTools, Md5IsLowerCaseHexOfTheUtf8BytesUpToTheFirstZero) {
    EXPECT_EQ(TSRStringTools::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(TSRStringTools::md5("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(TSRStringTools::md5("特萨罗"), DataMyExtensions::md5("特萨罗"));
    // The s suffix keeps all seven bytes; a plain literal would end at the zero before md5 saw it,
    // and the comparison would prove nothing.
    EXPECT_EQ(TSRStringTools::md5("abc\0def"s), TSRStringTools::md5("abc"));
    EXPECT_EQ(StringMyExtensions::md5("abc\0def"s), TSRStringTools::md5("abc"));
    // The data digest reads every byte.
    EXPECT_NE(DataMyExtensions::md5("abc\0def"s), DataMyExtensions::md5("abc"));
}

TEST(TSRStringTools, ValidateMobileAcceptsOnly11DigitsStarting13_15_18) {
    struct Case {
        std::optional<std::string> text;
        bool valid;
    };
    // 147 and 170 fail on the prefix, the next two on a length of 10 and 12, and a blank or a
    // country code is not stripped here. No text at all is refused like empty text.
    const Case cases[] = {
        {"13812345678", true}, {"15012345678", true}, {"18999999999", true},
        {"14712345678", false}, {"17012345678", false}, {"1381234567", false},
        {"138123456789", false}, {"138 12345678", false}, {"+8613812345678", false},
        {"1381234567a", false}, {"", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(nil)"));
        EXPECT_EQ(TSRStringTools::validateMobile(c.text), c.valid);
    }
}

TEST(TSRStringTools, ProcessPhoneStrRemovesPunctuationAndSpacesOnly) {
    EXPECT_EQ(TSRStringTools::processPhoneStr("(138) 1234-5678"), "13812345678");
    // C2 A0 is the no-break space in UTF-8. The literal is split because a hex escape takes every
    // hex digit that follows, so the phone digits would otherwise join it.
    EXPECT_EQ(TSRStringTools::processPhoneStr("138\xC2\xA0" "1234\xC2\xA0" "5678"), "13812345678");
    // The plus stays, so a number cleaned this way still fails validateMobile.
    EXPECT_EQ(TSRStringTools::processPhoneStr("+86 138-1234-5678"), "+8613812345678");
    EXPECT_EQ(TSRStringTools::processPhoneStr("138.1234"), "138.1234");
    EXPECT_EQ(TSRStringTools::processPhoneStr(std::nullopt), std::nullopt);
}

TEST(TSRStringTools, EmojiTagsAndImagesShareTheirIndex) {
    const auto tags = TSRStringTools::getAllEmojiTags();
    const auto images = TSRStringTools::getAllEmojiImageNames();
    ASSERT_EQ(tags.size(), 30u);
    ASSERT_EQ(images.size(), 30u);
    EXPECT_EQ(tags.front(), "[em:1:]");
    EXPECT_EQ(tags.back(), "[em:30:]");
    // Names count from 1 and the lists from 0, so index 9 holds number 10 in both.
    EXPECT_EQ(images[9], "tessaro_expression_10");
    EXPECT_EQ(tags[9], "[em:10:]");
}

TEST(StringValid, IsChineseOnlyForNonEmptyTextOfCjkCharacters) {
    EXPECT_TRUE(StringValid::isChinese("特萨罗"));
    // These two are U+4E00 and U+9FA5, the ends of the accepted range.
    EXPECT_TRUE(StringValid::isChinese("一龥"));
    EXPECT_FALSE(StringValid::isChinese(""));
    EXPECT_FALSE(StringValid::isChinese("abc"));
    EXPECT_FALSE(StringValid::isChinese("特萨罗1"));
    EXPECT_FALSE(StringValid::isChinese("特 萨"));
    EXPECT_FALSE(StringValid::isChinese("\xE9\xBE\xA6"));   // U+9FA6, just past the range
    EXPECT_FALSE(StringValid::isChinese("\xE7\x89"));       // truncated UTF-8
}

TEST(PinyinInitial, SamplesAndFallbacks) {
    EXPECT_EQ(pinyinInitialOfCharacter(u'一'), 'y');
    EXPECT_EQ(pinyinInitialOfCharacter(u'中'), 'z');
    EXPECT_EQ(pinyinInitialOfCharacter(u'国'), 'g');
    EXPECT_EQ(pinyinInitialOfCharacter(u'张'), 'z');
    EXPECT_EQ(pinyinInitialOfCharacter(u'李'), 'l');
    EXPECT_EQ(pinyinInitialOfCharacter(u'王'), 'w');
    EXPECT_EQ(pinyinInitialOfCharacter(u'萨'), 's');
    EXPECT_EQ(pinyinInitialOfCharacter(u'A'), 'A');
    EXPECT_EQ(pinyinInitialOfCharacter(u'7'), '7');
    // Outside U+4E00 to U+9FA5 the character is cut to its low byte: 0x9FA6 gives 0xA6 and 0x4DFF
    // gives 0xFF. That is also why 'A' and '7' come back unchanged.
    EXPECT_EQ(pinyinInitialOfCharacter(char16_t(0x9FA6)), char(0xA6));
    EXPECT_EQ(pinyinInitialOfCharacter(char16_t(0x4DFF)), char(0xFF));
}

TEST(PinyinInitial, TableHoldsOnlyInitialLetters) {
    // Walks all 20902 characters of the range. No pinyin syllable starts with i, u or v, so one of
    // these would mean a bad table entry.
    for (char16_t u = 0x4E00; u <= 0x9FA5; ++u) {
        const char c = pinyinInitialOfCharacter(u);
        ASSERT_TRUE(c >= 'a' && c <= 'z' && c != 'i' && c != 'u' && c != 'v') << std::hex << int(u);
    }
}

TEST(DataBase64Additions, DecoderFollowsItsGroupRules) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string bytes;
    };
    // Four symbols make three bytes. A last group that is neither full nor closed by = is dropped,
    // so "TWFuTQ" loses its "TQ"; the first = ends the decoding, and one non-ASCII character voids
    // even the good group before it.
    const Case cases[] = {
        {"complete group", "TWFu", "Man"},
        {"two and ==", "TQ==", "M"},
        {"three and =", "TWE=", "Ma"},
        {"two without =", "TWFuTQ", "Man"},
        {"breaks and blanks skipped", "TW\nF u\r\n", "Man"},
        {"nothing after the first =", "TQ==TWFu", "M"},
        {"= on an empty group", "TWFu=TWFu", "Man"},
        {"not ASCII", "TWFu特", ""},
        {"nil", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataBase64Additions::dataWithBase64EncodedString(c.text), c.bytes);
    }
}

TEST(DataBase64Additions, EncoderLineLengths) {
    EXPECT_EQ(DataBase64Additions::base64Encoding("Man"), "TWFu");
    EXPECT_EQ(DataBase64Additions::base64Encoding("M"), "TQ==");
    EXPECT_EQ(DataBase64Additions::base64Encoding("Ma"), "TWE=");
    // A line that is filled gets its newline even when it is the last; length 0 means no breaks.
    // With 6 the lines hold 8 symbols, so the 4 left over end without a newline.
    EXPECT_EQ(DataBase64Additions::base64EncodingWithLineLength("Man", 4), "TWFu\n");
    EXPECT_EQ(DataBase64Additions::base64EncodingWithLineLength("ManMan", 0), "TWFuTWFu");
    // Lines hold the smallest multiple of four not below the length.
    EXPECT_EQ(DataBase64Additions::base64EncodingWithLineLength("ManManMan", 6), "TWFuTWFu\nTWFu");
    // These 11 bytes encode to 16 symbols, two lines of 8, so the round trip also makes the
    // decoder skip breaks. The zero and the bytes above 0x7F show that nothing is treated as text.
    const std::string bytes = "\x00\xff\x10\x80 binary"s;
    EXPECT_EQ(DataBase64Additions::dataWithBase64EncodedString(DataBase64Additions::base64EncodingWithLineLength(bytes, 8)),
              bytes);
}
