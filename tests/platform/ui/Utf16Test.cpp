#include "platform/foundation/Text.h"
#include "platform/testing/IllFormedUtf8.h"
#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Ill-formed UTF-8 reads the same wherever the client reads it: the string functions, the UI
// layer's UTF-16 ranges and a walk by code points. So a range counted by a text field cuts the
// text where the chat's reading of it does, nothing after a bad sequence is lost, and what
// goes out is well-formed.
TEST(Utf16Test, IllFormedSequencesReadAsOneReplacementPerMaximalSubpart) {
    namespace text = platform::text;
    namespace ui = platform::ui;
    for (const auto& c : platform::testing::illFormedUtf8Cases()) {
        SCOPED_TRACE(c.name);
        const std::u16string expected = text::toUtf16(c.read);
        EXPECT_EQ(text::toUtf16(c.bytes), expected);
        EXPECT_EQ(text::toUtf8(text::toUtf16(c.bytes)), c.read);
        EXPECT_EQ(text::length(c.bytes), expected.size());
        EXPECT_EQ(ui::utf16Length(c.bytes), expected.size());
        // A walk by code points, written out again, gives the same text.
        std::string walked;
        for (std::size_t pos = 0; pos < c.bytes.size();) text::appendUtf8(walked, text::nextCodePoint(c.bytes, pos));
        EXPECT_EQ(walked, c.read);
        // Every UTF-16 range the UI layer cuts reads as the string functions cut it (between
        // characters: inside a pair the one keeps the pair whole, the other leaves U+FFFD).
        for (std::size_t end = 0; end <= expected.size(); ++end) {
            if (end > 0 && end < expected.size() && expected[end - 1] >= 0xD800 && expected[end - 1] < 0xDC00) continue;
            const std::string cut = ui::substringUtf16(c.bytes, {0, end});
            EXPECT_EQ(text::toUtf8(text::toUtf16(cut)), text::substring(c.bytes, {0, end})) << "to " << end;
            EXPECT_EQ(ui::utf16Length(cut), end);
        }
        EXPECT_TRUE(text::isValidUtf8(c.read));
        EXPECT_EQ(text::isValidUtf8(c.bytes), c.bytes == c.read);
    }
}

// No surrogate and no value past U+10FFFF ever reaches UTF-8 output.
TEST(Utf16Test, ALoneSurrogateNeverReachesUtf8) {
    namespace text = platform::text;
    EXPECT_EQ(text::toUtf8(u"a\xD800" u"b"), "a\uFFFD" "b");
    EXPECT_EQ(text::toUtf8(u"\xDFFF\xD83D"), "\uFFFD\uFFFD");
    EXPECT_EQ(text::toUtf8(u"\xD83D\xDE00"), "\U0001F600");
    for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string out;
        text::appendUtf8(out, cp);
        EXPECT_EQ(out, "\uFFFD") << std::hex << std::uint32_t(cp);
    }
    std::string out;
    text::appendUtf8(out, 0x10FFFF);
    EXPECT_EQ(out, "\xF4\x8F\xBF\xBF");
}

}  // namespace
