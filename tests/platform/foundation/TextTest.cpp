/*
 * Pins down the UTF-8 string helpers, the percent-style formatter and the regex wrapper. Positions
 * and lengths count UTF-16 units, not bytes or characters, and the search, slicing and regex calls
 * share one Range of start and length, so a range found by one can be handed to another. Most
 * tests run a table of cases through one loop, with a trace naming the case that failed. The tests
 * share no state and can run in any order.
 */
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace platform;
using namespace platform::text;

namespace {

TEST(Text, LengthsAndRangesCountUtf16Units) {
    struct Case {
        const char* s;
        std::size_t length;
    };
    // An emoji outside the basic plane takes two units, so "a😀b" is 1 + 2 + 1 = 4. The lone byte
    // 0xFF is not valid UTF-8 yet still counts as one unit, and e with a combining accent stays
    // two because nothing is composed.
    const Case cases[] = {{"", 0}, {"abc", 3}, {"特萨罗", 3}, {"a😀b", 4}, {"\xff", 1}, {"e\xcc\x81", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(length(c.s), c.length);
        EXPECT_EQ(toUtf16(c.s).size(), c.length);
    }
    // Index 1 lands on the first half of the emoji's surrogate pair, which comes back as it is. An
    // index past the end gives a zero unit instead of failing.
    EXPECT_EQ(characterAt("a😀b", 1), char16_t(0xD83D));
    EXPECT_EQ(characterAt("张三", 0), u'张');
    EXPECT_EQ(characterAt("ab", 5), u'\0');
}

TEST(Text, SubstringAndReplaceByUtf16Range) {
    // Units 2 and 3 are the two characters and units 4 and 5 the emoji, so a length of 4 ends just
    // after it.
    EXPECT_EQ(substring("我的果园😀ok", Range{2, 4}), "果园😀");
    EXPECT_EQ(substringFrom("2015-03-04 10:20:30", 5), "03-04 10:20:30");
    EXPECT_EQ(substring("2015-03-04 10:20:30", Range{5, 11}), "03-04 10:20");
    EXPECT_EQ(substringTo("特萨罗会员", 3), "特萨罗");
    // Clamped instead of a crash.
    EXPECT_EQ(substring("abc", Range{2, 10}), "c");
    // A start past the end is clamped too, leaving nothing to take.
    EXPECT_EQ(substring("abc", Range{5, 1}), "");
    // Half a surrogate pair becomes U+FFFD.
    EXPECT_EQ(substring("😀", Range{0, 1}), "\xEF\xBF\xBD");
    EXPECT_TRUE(isValidRange("a😀", Range{1, 2}));
    // The text is 3 units long and this range would end at 2 + 2 = 4.
    EXPECT_FALSE(isValidRange("a😀", Range{2, 2}));

    // A text field's proposed edit: the replaced range is in UTF-16 units.
    EXPECT_EQ(replace("13800138000", Range{11, 0}, "1"), "138001380001");
    EXPECT_EQ(replace("a😀b", Range{1, 2}, "-"), "a-b");
    EXPECT_EQ(replace("你好", Range{0, 1}, ""), "好");
    // A start beyond the end moves to the end and the length shrinks to 0, so the replacement is
    // appended.
    EXPECT_EQ(replace("abc", Range{9, 9}, "d"), "abcd");
}

TEST(Text, FindCountsUnitsAndFoldsOnRequest) {
    // One unit for the letter and two for the emoji put the match at 3.
    EXPECT_EQ(find("a😀张三", "张"), (Range{3, 1}));
    // An empty needle counts as not found, not as a match at 0.
    EXPECT_FALSE(find("abc", "").found());
    EXPECT_FALSE(find("abc", "d").found());
    EXPECT_EQ(find("Hello World", "WORLD", Compare::CaseInsensitive), (Range{6, 5}));
    EXPECT_FALSE(contains("Hello", "HELLO"));
    EXPECT_TRUE(contains("张三Li", "li", Compare::CaseInsensitive));
    EXPECT_TRUE(hasPrefix("Lí Ming", "li", Compare::CaseInsensitive | Compare::DiacriticInsensitive));
    EXPECT_FALSE(hasPrefix("Lí Ming", "li", Compare::CaseInsensitive));
    // Folding must not shift positions: the range refers to the original text, where the accented
    // letter is one unit although it takes two bytes in UTF-8.
    EXPECT_EQ(find("xxLÍyy", "li", Compare::CaseInsensitive | Compare::DiacriticInsensitive), (Range{2, 2}));
    EXPECT_EQ(compare("abc", "ABD", Compare::CaseInsensitive), -1);
    EXPECT_EQ(compare("b", "B"), 1);
    // Case folding turns ß into ss, so texts of different lengths can compare equal.
    EXPECT_EQ(compare("straße", "STRASSE", Compare::CaseInsensitive), 0);
}

TEST(Text, SplitJoinReplaceTrimCase) {
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // Splitting empty text gives one empty part, so the result has an element even here.
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(join({"a", "b", "c"}, "/"), "a/b/c");
    EXPECT_EQ(replaceAll("03-04", "-", "/"), "03/04");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third is left.
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(trim(" \t\n 你好 \u3000\r\n"), "你好");
    // With Trim::Whitespace a newline does not count as space, so it stops the trimming at once
    // and the inner spaces stay.
    EXPECT_EQ(trim("\n x \n", Trim::Whitespace), "\n x \n");
    EXPECT_EQ(trim(" \u00a0x "), "x");
    EXPECT_TRUE(isBlank(" \n\u2028"));
    EXPECT_EQ(uppercase("abc straße é"), "ABC STRASSE É");
    EXPECT_EQ(lowercase("ÀBC"), "àbc");
    EXPECT_TRUE(containsChinese("abc中d"));
    // Full-width punctuation alone does not count as Chinese.
    EXPECT_FALSE(containsChinese("abc，。"));
    EXPECT_FALSE(containsChinese(""));
}

TEST(Text, IntegerReadingsFollowThePlatform) {
    struct Case {
        const char* s;
        int intValue;
        long long integerValue;
    };
    // Reading skips leading space, the ideographic one included, takes a sign and digits, and
    // stops at the first other character. Values out of range stick at the nearest limit of the
    // result type instead of wrapping: 3000000000 is INT_MAX as an int but is kept whole as a long
    // long.
    const Case cases[] = {
        {"42", 42, 42},
        {"  -17abc", -17, -17},
        {"\n\t+8", 8, 8},
        {"05", 5, 5},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"1.9", 1, 1},
        {" 1 2", 1, 1},
        {"\u30007", 7, 7},
        {"3000000000", INT_MAX, 3000000000LL},
        {"-3000000000", INT_MIN, -3000000000LL},
        {"-2147483648", INT_MIN, -2147483648LL},
        {"99999999999999999999", INT_MAX, LLONG_MAX},
        {"-99999999999999999999", INT_MIN, LLONG_MIN},
        {"-9223372036854775808", INT_MIN, LLONG_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(intValue(c.s), c.intValue);
        EXPECT_EQ(integerValue(c.s), c.integerValue);
    }
}

TEST(Text, RealAndBooleanReadings) {
    struct RealCase {
        const char* s;
        double value;
    };
    // The longest decimal prefix counts, so an exponent without digits is dropped and "1e" is 1.
    // "inf" and "0x10" read as 0 here, although strtod would accept both.
    const RealCase reals[] = {{"0.7", 0.7},   {" -1.5e3x", -1500}, {".5", 0.5}, {"5.", 5},
                              {"abc", 0},     {"1e", 1},           {"+2", 2},   {"1e-999", 0},
                              {"inf", 0},     {"0x10", 0}};
    for (const auto& c : reals) {
        SCOPED_TRACE(c.s);
        EXPECT_DOUBLE_EQ(doubleValue(c.s), c.value);
    }
    EXPECT_TRUE(std::isinf(doubleValue("1e999")));
    EXPECT_FLOAT_EQ(floatValue("0.35"), 0.35f);

    struct BoolCase {
        const char* s;
        bool value;
    };
    // After space, sign and leading zeros, a Y, T or digit from 1 to 9 decides for true: "007" is
    // true, "+0" is false.
    const BoolCase bools[] = {{"YES", true}, {"yes", true}, {"true", true}, {"T", true},   {"1", true},
                              {"007", true}, {"-5", true},  {" 9x", true},  {"NO", false}, {"no", false},
                              {"0", false},  {"+0", false}, {"", false},    {"false", false}, {"abc", false}};
    for (const auto& c : bools) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(boolValue(c.s), c.value);
    }
}

TEST(Text, PercentEncodingAndDecoding) {
    EXPECT_EQ(percentEncodeComponent("a b&c=特"), "a%20b%26c%3D%E7%89%B9");
    EXPECT_EQ(percentEncode("http://h/p?q=a b"), "http://h/p?q=a%20b");
    // The second argument names further characters to escape. Without it, the address above keeps
    // its separators and only the space changes.
    EXPECT_EQ(percentEncode("ab+/=", "!*'();:@&=+$,/?%#[]"), "ab%2B%2F%3D");
    EXPECT_EQ(percentDecode("%E5%9B%BE.png"), std::optional<std::string>("图.png"));
    // A plus sign stays a plus; it is not read as a form-encoded space.
    EXPECT_EQ(percentDecode("a+b%20c"), std::optional<std::string>("a+b c"));
    EXPECT_EQ(percentDecode("%zz"), std::nullopt);
    EXPECT_EQ(percentDecode("%4"), std::nullopt);
    // The escape is well formed, but the byte 0xFF it gives is not UTF-8, so the whole decoding
    // fails.
    EXPECT_EQ(percentDecode("%FF"), std::nullopt);
}

// Addresses from the server are opened or fetched only when this says yes.
TEST(Text, OnlyHttpAddressesAreHttpUrls) {
    for (const char* yes : {"http://a.cn/x", "https://a.cn", "http://"}) EXPECT_TRUE(isHttpUrl(yes)) << yes;
    for (const char* no : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://a.cn", " http://a.cn", "http:/a.cn",
                           "httpx://a.cn", "tessaro://open"}) {
        EXPECT_FALSE(isHttpUrl(no)) << no;
    }
}

TEST(Format, ThePlatformsConversions) {
    struct Case {
        const char* name;
        std::string format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Arguments are converted to what the directive asks for. %d keeps the low 32 bits: 3000000000
    // - 4294967296 = -1294967296. Exact halves round to even, so 0.75 gives 0.8 but 2.25 gives
    // 2.2. A star takes its width or precision from the argument list ahead of the value. A
    // missing argument prints as (null) or 0, an unknown directive is copied as written, and a
    // precision on %@ counts characters, not bytes.
    const std::vector<Case> cases = {
        {"text", "%@/%@", {"特萨罗", std::string("x")}, "特萨罗/x"},
        {"ints", "%d %i %ld %lld", {1, -2, 3000000000LL, -4000000000LL}, "1 -2 3000000000 -4000000000"},
        {"int cut to 32 bits", "%d", {3000000000LL}, "-1294967296"},
        {"reals", "%f|%.1lf|%.2f", {1.5, 0.75, 2.0}, "1.500000|0.8|2.00"},
        {"zero pad", "%.2d:%02d", {5, 7}, "05:07"},
        {"hex", "%02x%02x %X", {10, 255, 48879}, "0aff BEEF"},
        {"negative hex", "%x", {-1}, "ffffffff"},
        {"percent", "100%%", {}, "100%"},
        {"char", "%c", {'a'}, "a"},
        {"latin-1 char", "%c", {0xE9}, "é"},
        {"unit", "%C", {char16_t(u'张')}, "张"},
        {"positional", "%2$@ %1$@", {"a", "b"}, "b a"},
        {"width text", "[%5@][%-3@]", {"ab", "c"}, "[   ab][c  ]"},
        {"star", "%*d|%.*f", {4, 7, 1, 2.25}, "   7|2.2"},
        {"missing", "%@ %d", {}, "(null) 0"},
        {"number as text", "%@ %@", {12, 0.5}, "12 0.5"},
        {"text as number", "%d", {"42abc"}, "42"},
        {"json", "%@|%@|%@|%@", {Json("t"), Json(3), Json(nullptr), Json(true)}, "t|3|<null>|1"},
        {"unknown", "%y%", {}, "%y%"},
        {"unsigned", "%u %lu", {-1, 5UL}, "4294967295 5"},
        {"string precision", "%.2@", {"特萨罗"}, "特萨"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::format(c.format, c.args), c.expected);
    }
}

TEST(Regex, WholeMatchSearchAndRanges) {
    struct Case {
        const char* pattern;
        const char* s;
        bool whole;
    };
    const Case cases[] = {
        {"^1[358][0-9]{9}$", "13800138000", true},   {"^1[358][0-9]{9}$", "14800138000", false},
        {"^1[358][0-9]{9}$", "1380013800", false},   {"^1[358][0-9]{9}$", "+8613800138000", false},
        {"(^[一-龥]+$)", "张三", true},             {"(^[一-龥]+$)", "张三1", false},
        {"(^[一-龥]+$)", "", false},                 {"(^[\\u4e00-\\u9fa5]+$)", "果园", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.s);
        EXPECT_EQ(text::matches(c.s, c.pattern), c.whole);
    }

    auto emoji = Regex::make("\\[em:\\d{1,2}:\\]", Regex::Options::CaseInsensitive);
    ASSERT_TRUE(emoji);
    auto found = emoji->allMatches("😀[em:1:]好[EM:12:]");
    ASSERT_EQ(found.size(), 2u);
    // The emoji fills units 0 and 1, so the 7-unit match starts at 2 and ends at 9. One character
    // follows, and the second match starts at 10.
    EXPECT_EQ(found[0].range(), (Range{2, 7}));
    EXPECT_EQ(found[1].range(), (Range{10, 8}));
    EXPECT_TRUE(emoji->search("x[em:3:]"));
    EXPECT_FALSE(emoji->matchesWhole("x[em:3:]"));
    EXPECT_EQ(emoji->replaceAll("a[em:3:]b", "<e>"), "a<e>b");

    auto groups = Regex::make("(a)|(b)");
    ASSERT_TRUE(groups);
    auto m = groups->firstMatch("b");
    ASSERT_TRUE(m);
    // A group that took no part in the match reports not found, which differs from one that
    // matched empty text. Index 0 is the whole match.
    EXPECT_FALSE(m->groups[1].found());
    EXPECT_EQ(m->groups[2], (Range{0, 1}));

    auto bad = Regex::make("([a");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, ErrorCode::InvalidArgument);
    // The shorthand has no way to report a bad pattern, so it answers no match.
    EXPECT_FALSE(text::matches("a", "([a"));
}

}  // namespace
