/*
 * Checks how images are found by name, decoded and sized in points, how text is measured with
 * fixed advances, and how pixel modes become screen bounds. The lookup tests write small PNG and
 * JPEG files into a bundle folder under the test's home, point an environment variable at it and
 * then ask for images by name. Files have to be in place before the first lookup, or the cache
 * cleared after writing them, because the folder is read only once. The text measurer needs no
 * window or files and is tested without the fixture.
 */
#include "platform/media/ImageCodec.h"
#include "platform/foundation/Log.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/FixedMetricsTextMeasurer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
using namespace platform::ui;
using platform::testing::UiTest;

namespace {

namespace fs = std::filesystem;

class ImageTest : public UiTest {
protected:
    void SetUp() override {
        const char* old = std::getenv("TESSARO_RESOURCES");
        // Copied at once, since the pointer from getenv may no longer hold the old value after
        // setenv below.
        if (old) previous_ = old;
        root_ = home() / "bundle";
        fs::create_directories(root_ / "images" / "tab");
        setenv("TESSARO_RESOURCES", root_.c_str(), 1);
        // Without this, a lookup could be answered from the folder and images of an earlier test.
        Image::clearCache();
    }
    void TearDown() override {
        // An empty string stands for a variable that was not set, so it is removed again.
        if (previous_.empty()) unsetenv("TESSARO_RESOURCES");
        else setenv("TESSARO_RESOURCES", previous_.c_str(), 1);
    }
    // Writes an image of one flat value; only its size and file name matter to the tests. The
    // assertion leaves this helper alone, not the calling test, which then fails at its lookup.
    void writePng(const fs::path& p, int w, int h) {
        media::Bitmap b;
        b.width = w;
        b.height = h;
        b.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
        auto png = media::encodePng(b);
        ASSERT_TRUE(png);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anyone looks for it.
        std::ofstream(p, std::ios::binary) << *png;
    }
    fs::path root_;
    std::string previous_;
};

TEST_F(ImageTest, NamedLookupPrefersTwiceScaleFilesAndReturnsOneObjectPerName) {
    writePng(root_ / "images" / "icon_add_images.png", 40, 40);
    writePng(root_ / "images" / "icon_add_images@2x.png", 80, 80);
    writePng(root_ / "images" / "tab" / "tab_me.png", 30, 20);
    writePng(root_ / "zem1.png", 24, 24);
    auto a = Image::named("icon_add_images");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scale(), 2);
    // Both files come to 40 points, 40 / 1 and 80 / 2, so it is the scale above that tells which
    // one was taken.
    EXPECT_EQ(a->size(), (Size{40, 40}));
    // Compares pointers: a second request gives the same object, not an equal copy.
    EXPECT_EQ(Image::named("icon_add_images"), a);
    EXPECT_TRUE(Image::named("icon_add_images.png"));
    // A file in a subfolder is found by its bare name.
    EXPECT_EQ(Image::named("tab_me")->size(), (Size{30, 20}));
    EXPECT_TRUE(Image::named("zem1.png"));
    EXPECT_EQ(Image::named("connections_level9"), nullptr);
}

TEST_F(ImageTest, NamedLookupAcrossScalesAndFileTypes) {
    auto writeJpeg = [&](const fs::path& p, int w, int h) {
        media::Bitmap b;
        b.width = w;
        b.height = h;
        b.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        auto jpeg = media::encodeJpeg(b, 0.8);
        ASSERT_TRUE(jpeg);
        std::ofstream(p, std::ios::binary) << *jpeg;
    };
    writePng(root_ / "images" / "btn.png", 30, 20);
    writePng(root_ / "images" / "btn@2x.png", 60, 40);
    writeJpeg(root_ / "images" / "chat_bg.jpg", 32, 48);
    writeJpeg(root_ / "images" / "photo@2x.jpg", 64, 64);
    // The two files differ in size as well as type, so a mix-up shows in the size too.
    writePng(root_ / "images" / "both.png", 10, 10);
    writeJpeg(root_ / "images" / "both.jpg", 12, 12);
    writePng(root_ / "images" / "tab" / "导航栏返回图标@2x.png", 24, 44);
    struct Case {
        const char* requested;
        const char* file;   // nullptr: no image
        double scale;
        // In points: the file's pixels divided by the scale.
        Size size;
    };
    // For "btn" both scales exist and the double one wins: 60 by 40 pixels at scale 2 give 30 by
    // 20 points. A name without an extension takes the PNG before the JPEG, one with an extension
    // stays with that type, and "photo.jpg" still finds its @2x file.
    const Case cases[] = {
        {"btn", "btn@2x.png", 2, {30, 20}},
        {"btn.png", "btn@2x.png", 2, {30, 20}},
        {"btn@2x.png", "btn@2x.png", 2, {30, 20}},
        {"btn@2x", "btn@2x.png", 2, {30, 20}},
        {"chat_bg", "chat_bg.jpg", 1, {32, 48}},
        {"chat_bg.jpg", "chat_bg.jpg", 1, {32, 48}},
        {"photo", "photo@2x.jpg", 2, {32, 32}},
        {"photo.jpg", "photo@2x.jpg", 2, {32, 32}},
        {"both", "both.png", 1, {10, 10}},
        {"both.jpg", "both.jpg", 1, {12, 12}},
        {"导航栏返回图标", "导航栏返回图标@2x.png", 2, {12, 22}},
        {"missing.png", nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        auto img = Image::named(c.requested);
        if (!c.file) {
            EXPECT_FALSE(img);
            continue;
        }
        ASSERT_TRUE(img);
        EXPECT_FALSE(img->isPlaceholder());
        EXPECT_EQ(img->path().filename().string(), c.file);
        EXPECT_EQ(img->scale(), c.scale);
        EXPECT_EQ(img->size(), c.size);
        EXPECT_EQ(img->bitmap().width, static_cast<int>(c.size.width * c.scale));
    }
}

TEST_F(ImageTest, VariantLookupAndStretchableCaps) {
    writePng(root_ / "images" / "btn.png", 25, 19);
    writePng(root_ / "images" / "btn_os7.png", 25, 19);
    writePng(root_ / "images" / "plain.png", 25, 19);
    {
        // An absent variant is no missing image: nothing is logged for it.
        platform::LogCapture log;
        EXPECT_EQ(Image::namedPreferringVariant("btn", "_os7")->name(), "btn_os7");
        // With no variant file the plain name is used, and the image keeps the name as it was
        // asked for, extension included.
        EXPECT_EQ(Image::namedPreferringVariant("plain", "_os7")->name(), "plain");
        EXPECT_EQ(Image::namedPreferringVariant("plain.png", "_os7")->name(), "plain.png");
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
        EXPECT_EQ(Image::namedPreferringVariant("nowhere", "_os7"), nullptr);
        // Only when the base name is missing too is there a log line, and just one for the two
        // names tried.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"ui: no image named \"nowhere\""});
    }
    auto s = Image::named("btn")->stretchable(12, 9);
    EXPECT_EQ(s->leftCapWidth(), 12);
    EXPECT_EQ(s->topCapHeight(), 9);
    // The opposite caps mirror the given ones and leave one point to stretch each way: 25 - 12 -
    // 12 and 19 - 9 - 9.
    EXPECT_EQ(s->capInsets(), (EdgeInsets{9, 12, 9, 12}));
    EXPECT_EQ(s->size(), (Size{25, 19}));
    // A damaged file is a named placeholder, not a failure.
    std::ofstream(root_ / "images" / "broken.png") << "\x89PNG\r\n\x1a\nnot really";
    Image::clearCache();   // the resource folder is read once
    auto broken = Image::named("broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->isPlaceholder());
}

TEST_F(ImageTest, ColourImagesHavePixels) {
    auto img = Image::withColor(Color::rgb(1, 0, 0, 0.5));
    EXPECT_EQ(img->size(), (Size{1, 1}));
    const auto& b = img->bitmap();
    ASSERT_EQ(b.rgba.size(), 4u);
    EXPECT_EQ(b.rgba[0], 255);
    // Half of 255 is 127.5, rounded up.
    EXPECT_EQ(b.rgba[3], 128);
    EXPECT_TRUE(img->jpegData(0.6));
}

TEST(FixedMetricsTextMeasurer, MeasuresWithKnownAdvancesAndWraps) {
    FixedMetricsTextMeasurer m;
    struct Case {
        const char* name;
        std::string text;
        // Zero sets no bound on the width; likewise zero lines below means no limit.
        double width;
        LineBreakMode mode;
        int lines;
        Size expected;
    };
    const Case cases[] = {
        {"latin half width", "abcd", 0, LineBreakMode::WordWrap, 0, {20, 12}},
        {"chinese full width", "你好", 0, LineBreakMode::WordWrap, 0, {20, 12}},
        {"word wrap keeps words", "aaaa bbbb", 30, LineBreakMode::WordWrap, 0, {20, 24}},
        {"char wrap cuts anywhere", "aaaa bbbb", 30, LineBreakMode::CharWrap, 0, {30, 24}},
        {"chinese wraps per character", "一二三四五", 30, LineBreakMode::WordWrap, 0, {30, 24}},
        {"line limit", "一二三四五六七八九", 30, LineBreakMode::WordWrap, 2, {30, 24}},
        {"tail truncation stays on one line", "一二三四五", 30, LineBreakMode::TruncateTail, 1, {30, 12}},
        {"newline breaks", "ab\ncd", 0, LineBreakMode::WordWrap, 0, {10, 24}},
        {"empty", "", 100, LineBreakMode::WordWrap, 0, {0, 0}},
    };
    Font f = Font::systemFont(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutOptions o;
        o.lineBreak = c.mode;
        o.numberOfLines = c.lines;
        Size s = m.measure(AttributedString(c.text), f, {c.width, 0}, o);
        EXPECT_NEAR(s.width, c.expected.width, 1e-9);
        EXPECT_NEAR(s.height, c.expected.height, 1e-9);
    }
    // Line spacing counts between lines only; a height bound keeps the lines that fit.
    TextLayoutOptions spaced;
    spaced.lineSpacing = 5;
    // Three characters fit in 30, so five make two lines with one gap between them.
    EXPECT_NEAR(m.measure(AttributedString("一二三四五"), f, {30, 0}, spaced).height, 12 + 5 + 12, 1e-9);
    // Nine characters need three lines, 36 high, but only one whole line fits in 20.
    EXPECT_NEAR(m.measure(AttributedString("一二三四五六七八九"), f, {30, 20}, {}).height, 12, 1e-9);
}

TEST_F(ImageTest, ScreenModesByPixelSize) {
    auto& s = Screen::main();
    EXPECT_EQ(s.bounds(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(s.currentModeSize(), (Size{640, 1136}));
    s.setPixelMode(750, 1334);
    EXPECT_EQ(s.bounds().size, (Size{375, 667}));
    s.setPixelMode(1242, 2208);
    // This mode has three pixels to a point, 1242 / 3 and 2208 / 3; the other modes here have two.
    EXPECT_EQ(s.bounds().size, (Size{414, 736}));
    EXPECT_EQ(s.scale(), 3);
    s.setPixelMode(640, 960);
    EXPECT_EQ(s.bounds().size, (Size{320, 480}));
    // With no mode the size is an empty optional, not a zero size.
    s.setNoMode();
    EXPECT_FALSE(s.currentModeSize());
}

}  // namespace
