#include "platform/render/Canvas.h"
#include "platform/render/FontResolver.h"
#include "platform/render/PangoText.h"

#include <gtest/gtest.h>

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

// Words wider than a narrow line, in mixed scripts, with spaces, zero-width spaces and line
// breaks: Pango aborted the whole process laying some of them out whole.
TEST_F(PangoTextTest, AnyTextWrapsInAnyWidthWithoutAborting) {
    std::mt19937 random(1);
    const char* pieces[] = {"特萨罗", "a1", "😀", " ", "果", "\u200b", "[em:5:]", "a\u200bb", "\n"};
    for (int i = 0; i < 150; ++i) {
        std::string text;
        const int count = 1 + int(random() % 400);
        for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
        TextBlock b = block(text, 10 + random() % 10);
        b.width = 0.5 + random() % 40;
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
