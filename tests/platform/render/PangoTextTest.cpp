#include "platform/render/Canvas.h"
#include "platform/render/FontResolver.h"
#include "platform/render/PangoText.h"
#include "platform/render/TextRunBuilder.h"
#include "platform/testing/IllFormedUtf8.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace platform::render {
namespace {

TEST(FontResolver, MapsPlatformNamesToInstalledFamiliesWithCjkLast) {
    struct Case {
        const char* name;
        const char* first;
        bool bold;
    };
    const Case cases[] = {
        {"Helvetica-Bold", "Nimbus Sans", true},
        {"Helvetica", "Nimbus Sans", false},
        {"Arial", "Nimbus Sans", false},
        {"Arial-BoldMT", "Nimbus Sans", true},
        {"GeezaPro", "DejaVu Sans", false},
        {"GeezaPro-Bold", "DejaVu Sans", true},
        {".System", "Nimbus Sans", false},
        {".System-Bold", "Nimbus Sans", true},
        {"", "Nimbus Sans", false},
        {"Zapfino", "Zapfino", false},
        {"STHeitiSC-Light", "Noto Sans CJK SC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = FontResolver::resolve(c.name);
        EXPECT_EQ(r.families.rfind(c.first, 0), 0u) << r.families;
        EXPECT_EQ(r.bold, c.bold);
        EXPECT_NE(r.families.find("Noto Sans CJK SC"), std::string::npos);
    }
}

TEST(PangoText, Utf16RangesMapToUtf8Offsets) {
    const std::string text = "a特\xF0\x9F\x98\x80z";  // a, one Han character, an emoji (two units), z
    EXPECT_EQ(utf8OffsetOfUtf16(text, 0), 0u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 1), 1u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 2), 4u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 4), 8u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 5), 9u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 99), text.size());
}

// Ill-formed bytes are drawn as the rest of the client reads them: Pango is handed the text
// with one U+FFFD per bad sequence, and a UTF-16 index lands on the byte that reading gives.
TEST(PangoText, IllFormedTextIsDrawnAsTheClientReadsIt) {
    for (const auto& c : platform::testing::illFormedUtf8Cases()) {
        SCOPED_TRACE(c.name);
        const ui::AttributedString text(std::string(c.bytes));
        const TextBlockBuilder builder(text, ui::Font::systemFont(17), {100, 0}, ui::LineBreakMode::WordWrap, 0, 0);
        EXPECT_EQ(builder.block().text, c.read);
    }
    // "W:", three U+FFFD for ED A0 80, then " A": index 5 is the blank, at byte 5.
    EXPECT_EQ(utf8OffsetOfUtf16("W:\xED\xA0\x80 A", 5), 5u);
    EXPECT_EQ(utf8OffsetOfUtf16("x\xE4\xB8y", 2), 3u);
}

class PangoTextTest : public ::testing::Test {
protected:
    TextBlock block(std::string_view text, double size = 17) {
        TextBlock s;
        s.text = text;
        s.fontName = ".System";
        s.pointSize = size;
        return s;
    }
    PangoText text_;
};

// Words wider than a narrow line, in mixed scripts, with spaces, zero-width spaces, line breaks
// and runs of marks kept with their neighbours, broken at words or at any character: Pango
// aborted the whole process laying some of them out whole.
TEST_F(PangoTextTest, AnyTextWrapsInAnyWidthWithoutAborting) {
    std::mt19937 random(1);
    const char* pieces[] = {"特萨罗", "a1", "😀", " ", "果", "\u200b", "[em:5:]", "a\u200bb", "\n", "，", "！！", "（", "”"};
    for (int i = 0; i < 150; ++i) {
        std::string text;
        const int count = 1 + int(random() % 400);
        for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
        TextBlock b = block(text, 10 + random() % 10);
        b.width = 0.5 + random() % 40;
        b.wrap = i % 2 ? TextWrap::Char : TextWrap::Word;
        const TextSize size = text_.measure(b);
        EXPECT_GT(size.height, 0) << text;
    }
}

TEST_F(PangoTextTest, ChineseTextHasGlyphsInEveryMappedFont) {
    for (const char* font : {".System", ".System-Bold", "Helvetica-Bold", "Arial", "GeezaPro"}) {
        SCOPED_TRACE(font);
        TextBlock s = block("特萨罗，萨罗信 我的果园 abc 123");
        s.fontName = font;
        EXPECT_EQ(text_.missingGlyphs(s), 0);
        EXPECT_GT(text_.measure(s).width, 100);
    }
}

TEST_F(PangoTextTest, MeasuresWrapsAndLimitsLines) {
    const std::string longText = "这是一段很长的中文文字，用来检查换行是否正确 and some English words too";
    const double line = text_.lineHeight(".System", 17);
    EXPECT_GT(line, 17);
    EXPECT_LT(line, 30);

    TextBlock one = block(longText);
    const TextSize unbounded = text_.measure(one);
    EXPECT_GT(unbounded.width, 300);

    TextBlock wrapped = block(longText);
    wrapped.width = 100;
    const TextSize w = text_.measure(wrapped);
    EXPECT_LE(w.width, 100);
    EXPECT_GT(w.height, line * 3);

    TextBlock twoLines = wrapped;
    twoLines.lines = 2;
    twoLines.truncation = TextTruncation::Tail;
    EXPECT_NEAR(text_.measure(twoLines).height, 2 * line, 4);

    TextBlock clipped = wrapped;  // lines cut by a height bound, never below one line
    clipped.height = 5;
    EXPECT_NEAR(text_.measure(clipped).height, line, 3);

    TextBlock runOn = block(longText);  // one line that neither wraps nor ellipsizes
    runOn.width = 100;
    runOn.lines = 1;
    runOn.truncation = TextTruncation::Clip;
    EXPECT_NEAR(text_.measure(runOn).height, line, 3);

    TextBlock paragraphs = block("第一行\n第二行\n第三行");
    paragraphs.width = 200;
    paragraphs.lines = 1;
    paragraphs.truncation = TextTruncation::Tail;
    EXPECT_NEAR(text_.measure(paragraphs).height, line, 3);

    EXPECT_EQ(text_.measure(block("")).height, 0);
}

// Layouts are kept by what was asked: blocks that differ in one field each get their own, so a
// kept layout measures as a new one of the same block does.
TEST_F(PangoTextTest, KeptLayoutsAreTheBlocksOwn) {
    const std::string text = "果园\xEF\xBF\xBC里的苹果熟了 ripe apples";
    std::vector<TextRun> runs(1);
    runs[0].location = 2;
    runs[0].length = 1;
    runs[0].attachmentWidth = 20;
    runs[0].attachmentHeight = 20;
    std::vector<TextRun> widerPicture = runs;
    widerPicture[0].attachmentWidth = 40;
    std::vector<TextRun> biggerRun = runs;
    biggerRun[0].pointSize = 30;
    const TextBlock base = [&] {
        TextBlock b = block(text, 14);
        b.width = 120;
        b.runs = &runs;
        return b;
    }();
    std::vector<std::pair<const char*, TextBlock>> blocks{{"base", base}};
    auto variant = [&](const char* name, auto change) {
        TextBlock b = base;
        change(b);
        blocks.emplace_back(name, b);
    };
    variant("shorter text", [](TextBlock& b) { b.text = b.text.substr(0, b.text.size() - 6); });
    variant("font", [](TextBlock& b) { b.fontName = "Helvetica-Bold"; });
    variant("size", [](TextBlock& b) { b.pointSize = 20; });
    variant("width", [](TextBlock& b) { b.width = 60; });
    variant("lines", [](TextBlock& b) { b.lines = 1; b.truncation = TextTruncation::Tail; });
    variant("height", [](TextBlock& b) { b.height = 20; });
    variant("line spacing", [](TextBlock& b) { b.lineSpacing = 9; });
    variant("wrap", [](TextBlock& b) { b.wrap = TextWrap::Char; });
    variant("picture width", [&](TextBlock& b) { b.runs = &widerPicture; });
    variant("run size", [&](TextBlock& b) { b.runs = &biggerRun; });
    variant("no runs", [](TextBlock& b) { b.runs = nullptr; });
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, b] : blocks) {
            SCOPED_TRACE(name);
            PangoText fresh;
            const TextSize expected = fresh.measure(b);
            const TextSize kept = text_.measure(b);
            EXPECT_DOUBLE_EQ(kept.width, expected.width);
            EXPECT_DOUBLE_EQ(kept.height, expected.height);
        }
    }
    EXPECT_EQ(text_.cachedLayouts(), blocks.size());
}

// A picture taller than the text's line makes the line taller, and one whose box reaches below
// the baseline is placed that much lower than one standing on it.
TEST_F(PangoTextTest, AttachmentsGrowTheirLineAndMayReachBelowTheBaseline) {
    const std::string text = "ab\xEF\xBF\xBC";
    auto placedWithDescent = [&](double descent, TextSize* size) {
        std::vector<TextRun> runs(1);
        runs[0].location = 2;
        runs[0].length = 1;
        runs[0].attachmentWidth = 21;
        runs[0].attachmentHeight = 21;
        runs[0].attachmentDescent = descent;
        TextBlock s = block(text, 14);
        s.runs = &runs;
        *size = text_.measure(s);
        Canvas canvas(60, 40, 2);
        std::vector<PlacedAttachment> placed;
        text_.draw(canvas.cairo(), s, 0, 0, {0, 0, 0, 1}, &placed);
        EXPECT_EQ(placed.size(), 1u);
        return placed.empty() ? PlacedAttachment{} : placed[0];
    };
    TextSize standing{}, reaching{};
    const PlacedAttachment onBaseline = placedWithDescent(0, &standing);
    const PlacedAttachment below = placedWithDescent(6, &reaching);
    EXPECT_GT(reaching.height, text_.lineHeight(".System", 14));
    EXPECT_NEAR(onBaseline.width, 21, 0.01);
    EXPECT_NEAR(onBaseline.height, 21, 0.01);
    EXPECT_NEAR(onBaseline.x, below.x, 0.01);
    // Standing on the baseline, the box has the text's descent under it; reaching 6 points
    // below, it covers that descent and the line is just the box.
    EXPECT_NEAR(reaching.height, 21, 0.5);
    EXPECT_GT(standing.height, reaching.height + 2);
    EXPECT_NEAR(below.y, 0, 0.5);
}

// A line cut short with an ellipsis loses the pictures of the text it cuts: none is drawn over
// the ellipsis or past the line's width, and the ellipsis that takes the place of a picture
// still shows its dots.
TEST_F(PangoTextTest, AttachmentsOfTextCutByAnEllipsisAreNotPlaced) {
    std::string text = "ab";
    std::vector<TextRun> runs;
    for (std::size_t i = 0; i < 8; ++i) {
        text += "\xEF\xBF\xBC";
        TextRun run;
        run.location = 2 + i;
        run.length = 1;
        run.attachmentWidth = 20;
        run.attachmentHeight = 20;
        runs.push_back(run);
    }
    TextBlock s = block(text, 14);
    s.runs = &runs;
    s.width = 100;
    s.lines = 1;
    s.truncation = TextTruncation::Tail;
    Canvas canvas(120, 40, 2);
    canvas.clear(1, 1, 1, 1);
    std::vector<PlacedAttachment> placed;
    text_.draw(canvas.cairo(), s, 0, 0, {0, 0, 0, 1}, &placed);
    ASSERT_FALSE(placed.empty());
    EXPECT_LT(placed.size(), 4u);
    const auto bm = canvas.bitmap();
    int ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = static_cast<int>((placed.back().x + placed.back().width) * 2); x < 240; ++x)
            ink += bm.rgba[(static_cast<std::size_t>(y) * bm.width + static_cast<std::size_t>(x)) * 4] < 128 ? 1 : 0;
    EXPECT_GT(ink, 4) << "the dots after the last picture";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].run, i);
        EXPECT_LE(placed[i].x + placed[i].width, 100.01);
        if (i > 0) {
            EXPECT_GE(placed[i].x, placed[i - 1].x + placed[i - 1].width - 0.01);
        }
    }
}

TEST_F(PangoTextTest, DrawsColourRangesAtScaleTwo) {
    Canvas canvas(80, 30, 2);
    canvas.clear(1, 1, 1, 1);
    const std::string text = "████";  // full blocks: solid ink to sample
    std::vector<TextRun> runs(1);
    runs[0].location = 2;
    runs[0].length = 2;
    runs[0].color = TextRgba{0, 0, 1, 1};
    TextBlock s = block(text, 20);
    s.runs = &runs;
    const TextSize size = text_.measure(s);
    text_.draw(canvas.cairo(), s, 0, 0, {1, 0, 0, 1});
    const auto bm = canvas.bitmap();
    auto at = [&](double xPt, double yPt) {
        const int x = static_cast<int>(xPt * 2), y = static_cast<int>(yPt * 2);
        return &bm.rgba[(static_cast<std::size_t>(y) * bm.width + x) * 4];
    };
    const double midY = size.height / 2;
    const std::uint8_t* left = at(size.width * 0.15, midY);
    const std::uint8_t* right = at(size.width * 0.85, midY);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
    const std::uint8_t* outside = at(79, 29);
    EXPECT_EQ(outside[0], 255);
    EXPECT_EQ(outside[2], 255);
}

// Every line is 1.193 em from the one before, its baseline 0.952 em below its top, whatever
// fonts draw it: Chinese, Latin, digits and emoji mixed on one line make it no taller. So the
// orchard's pick result, bold 15 in a label 170 x 90, shows all five of its lines.
TEST_F(PangoTextTest, LinesHaveTheSystemFontsHeightWhicheverFontsDrawThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* font;
        double size;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"latin", "Tessaro", ".System", 17, 0, 1},
        {"chinese", "特萨罗", ".System", 17, 0, 1},
        {"chinese, latin and digits", "恭喜您，一共收获12个特萨罗 abc", ".System-Bold", 15, 0, 1},
        {"emoji among chinese", "好😃明天见😂", ".System", 14, 0, 1},
        {"the pick result", "恭喜您，一共收获12个特萨罗！其中1个特萨罗作为慈善捐助，捐助到爱心账户，您的爱心增长1个特萨罗",
         ".System-Bold", 15, 170, 5},
        {"eleven points, wrapped", "每次提交品牌商家信息会获得10点成长值(需审核通过)，每天上限为100点", ".System", 11, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock b = block(c.text, c.size);
        b.fontName = c.font;
        b.width = c.width;
        const auto lines = text_.shownLines(b);
        if (c.lines > 0) {
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.lines));
        }
        EXPECT_NEAR(text_.measure(b).height, static_cast<double>(lines.size()) * 1.193 * c.size, 0.01);
        EXPECT_NEAR(text_.lineHeight(c.font, c.size), 1.193 * c.size, 0.01);
    }
    TextBlock pick = block(cases[4].text, 15);  // in its label, 170 x 90
    pick.fontName = ".System-Bold";
    pick.width = 170;
    pick.height = 90;
    pick.lines = 0;
    const auto shown = text_.shownLines(pick);
    EXPECT_EQ(shown.size(), 5u);
    std::string joined;
    for (const auto& line : shown) joined += line;
    EXPECT_EQ(joined, cases[4].text);
}

// Lines break by the Unicode rules in either wrap: a comma, full stop, exclamation or question
// mark or closing bracket never opens a line, an opening bracket or quotation mark never ends
// one, and nothing is lost. Breaking at any character still breaks inside a Latin word.
TEST_F(PangoTextTest, LinesBreakByTheUnicodeRules) {
    const std::string text = "今天天气很好，我们去公园玩吧！大家一起来浇水。果树才能长大？（好的）他说：“走吧”……再见、回头见";
    const std::vector<std::string> neverFirst{"，", "。", "！", "？", "）", "：", "”", "…", "、"};
    const std::vector<std::string> neverLast{"（", "“"};
    auto startsWith = [](const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; };
    auto endsWith = [](const std::string& s, const std::string& p) {
        return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
    };
    for (const auto wrap : {TextWrap::Char, TextWrap::Word}) {
        // From four characters' width: wide enough for each mark and its neighbours.
        for (double width = 60; width <= 300; width += 3) {
            SCOPED_TRACE(std::string(wrap == TextWrap::Char ? "char" : "word") + " wrap, width " + std::to_string(width));
            TextBlock b = block(text, 14);
            b.wrap = wrap;
            b.width = width;
            const auto lines = text_.shownLines(b);
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                joined += lines[i];
                for (const auto& p : neverFirst) EXPECT_FALSE(i > 0 && startsWith(lines[i], p)) << "line " << i << ": " << lines[i];
                for (const auto& p : neverLast)
                    EXPECT_FALSE(i + 1 < lines.size() && endsWith(lines[i], p)) << "line " << i << ": " << lines[i];
            }
            EXPECT_EQ(joined, text);
        }
    }
    TextBlock latin = block("hello wonderful world", 14);
    latin.wrap = TextWrap::Char;
    latin.width = 60;
    EXPECT_NE(text_.shownLines(latin).front().back(), ' ');
}

// A Unicode emoji, as a desktop keyboard types it, is drawn in colour from the emoji font and
// stands on the baseline beside the text.
TEST_F(PangoTextTest, UnicodeEmojiDrawInColourOnTheBaseline) {
    TextBlock b = block("H😃", 20);
    EXPECT_EQ(text_.missingGlyphs(b), 0);
    Canvas canvas(80, 40, 2);
    canvas.clear(1, 1, 1, 1);
    text_.draw(canvas.cairo(), b, 0, 0, {0, 0, 0, 1});
    const auto bm = canvas.bitmap();
    const double letter = text_.measure(block("H", 20)).width;
    int coloured = 0, emojiBottom = -1, letterBottom = -1;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 160; ++x) {
            const std::uint8_t* p = &bm.rgba[(static_cast<std::size_t>(y) * bm.width + static_cast<std::size_t>(x)) * 4];
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            if (x < letter * 2 && hi < 100) letterBottom = y;
            if (x >= letter * 2 && hi - lo > 80) {
                ++coloured;
                emojiBottom = y;
            }
        }
    }
    EXPECT_GT(coloured, 200);
    ASSERT_GE(letterBottom, 0);
    // Its foot reaches a little below the baseline, as the platform's emoji do, never to the
    // line's foot.
    EXPECT_GE(emojiBottom, letterBottom - 2);
    EXPECT_LT(emojiBottom, letterBottom + 0.2 * 20 * 2);
}

// A title with spaces ("索取      验证码    " in a 55-point button) breaks at its spaces, not
// between two Chinese characters of a word, and the spaces a line ends in take no room, so a
// centred line is centred on its words. A word too wide for the line still breaks inside.
TEST_F(PangoTextTest, TextWithSpacesWrapsAtThemAndEachLineIsItsWords) {
    const double line = text_.lineHeight("Helvetica-Bold", 12);
    TextBlock title = block("索取      验证码    ", 12);
    title.fontName = "Helvetica-Bold";
    title.width = 55;
    title.align = TextAlign::Center;
    const TextSize two = text_.measure(title);
    EXPECT_NEAR(two.height, 2 * line, 1);
    EXPECT_NEAR(two.width, text_.measure(block("验证码", 12)).width, 2);

    TextBlock words = block("你好世界你好世界 再见", 12);
    words.width = 40;
    EXPECT_GT(text_.measure(words).height, 2.5 * line);
}

// A run of letters broken across lines is broken as it is: no hyphen is added at the break, so
// the widest line is a whole number of letters.
TEST_F(PangoTextTest, ARunBrokenAcrossLinesGainsNoHyphen) {
    for (const auto wrap : {TextWrap::Char, TextWrap::Word}) {
        SCOPED_TRACE(wrap == TextWrap::Char ? "char wrap" : "word wrap");
        const double letter = text_.measure(block("m", 14)).width;
        const std::string run(120, 'm');
        TextBlock wrapped = block(run, 14);
        wrapped.width = 100;
        wrapped.wrap = wrap;
        const TextSize size = text_.measure(wrapped);
        const double letters = size.width / letter;
        EXPECT_NEAR(letters, std::round(letters), 0.05) << size.width << " for letters " << letter << " wide";
        EXPECT_GT(size.height, 5 * text_.lineHeight(".System", 14));
    }
}

}  // namespace
}  // namespace platform::render
