/*
 * Draws through CairoGraphicsContext onto a small canvas, then reads single pixels back to check
 * fills, clipping, alpha, images and text. The fixture gives each test a fresh canvas and a
 * context on it; a test draws first, then takes the bitmap and looks up points with at().
 * Positions are in points, while the bitmap holds two pixels per point.
 */
#include "platform/render/Canvas.h"
#include "tests/platform/render/Rgba.h"
#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/RenderSupport.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

using ui::Color;
using ui::Image;
using ui::Rect;

// Pixel of the canvas at a point position (the canvas is at scale 2).
Rgba at(const media::Bitmap& bm, double xPt, double yPt, double scale = 2) {
    // The casts drop the fraction, so a point names the pixel containing it: 29.8 at scale 2 is
    // 59.6, hence column 59. The position must lie inside the bitmap.
    const int x = static_cast<int>(xPt * scale), y = static_cast<int>(yPt * scale);
    const auto* p = &bm.rgba[(static_cast<std::size_t>(y) * bm.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void expectColor(Rgba got, Rgba want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

media::Bitmap row(std::initializer_list<Rgba> pixels) {
    media::Bitmap bm{static_cast<int>(pixels.size()), 1, {}};
    for (const auto& p : pixels) {
        bm.rgba.insert(bm.rgba.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                       static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
    }
    return bm;
}

class CairoGraphicsContextTest : public ::testing::Test {
protected:
    CairoGraphicsContextTest() { installRenderSupport(); }
    // Declared before ctx_, which is built from it: members are destroyed in reverse order, so the
    // canvas outlives the context.
    Canvas canvas_{40, 20, 2};
    CairoGraphicsContext ctx_{canvas_.cairo()};
};

TEST_F(CairoGraphicsContextTest, FillsClipsAndAppliesAlphaAtScaleTwo) {
    ctx_.fillRect(Rect(0, 0, 40, 20), Color::white());
    ctx_.save();
    ctx_.clipToRect(Rect(0, 0, 20, 20));
    ctx_.setAlpha(0.5);
    ctx_.fillRect(Rect(0, 0, 40, 10), Color::black());
    // Ends both the clip and the half alpha; otherwise the red shape, which starts at x = 20,
    // would be clipped away.
    ctx_.restore();
    ctx_.fill(ui::Path::roundedRect(Rect(20, 10, 20, 10), 5), Color::rgb(1, 0, 0));
    const auto bm = canvas_.bitmap();
    ASSERT_EQ(bm.width, 80);
    expectColor(at(bm, 5, 5), {128, 128, 128, 255});
    expectColor(at(bm, 30, 5), {255, 255, 255, 255});   // outside the clip
    expectColor(at(bm, 5, 15), {255, 255, 255, 255});
    expectColor(at(bm, 30, 15), {255, 0, 0, 255});
    // This pixel lies about 6.7 points from the corner arc's centre at (25, 15), beyond the radius
    // of 5.
    expectColor(at(bm, 20.2, 10.2), {255, 255, 255, 255});  // rounded corner left open
}

TEST_F(CairoGraphicsContextTest, StretchableImagesKeepTheirCaps) {
    auto image = Image::fromBitmap(row({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}), 1);
    auto stretched = image->stretchable(1, 0);
    ctx_.drawImage(*stretched, Rect(0, 0, 30, 4));
    const auto bm = canvas_.bitmap();
    // The left cap stays one point wide, two pixels here, so the sample at 0.2 falls in it.
    expectColor(at(bm, 0.2, 2), {255, 0, 0, 255});
    expectColor(at(bm, 15, 2), {0, 255, 0, 255});
    expectColor(at(bm, 29.8, 2), {0, 0, 255, 255});
    expectColor(at(bm, 35, 2), {0, 0, 0, 0});
}

// Drawn where its parts meet inside a pixel, a stretched picture of one colour stays one colour:
// no seam of the background between its parts.
TEST_F(CairoGraphicsContextTest, StretchableImagesAtFractionalPlacesShowNoSeams) {
    const Rgba green{0, 160, 0, 255};
    auto image = Image::fromBitmap(row({green, green, green, green}), 1)->stretchable(1, 0);
    ctx_.fillRect(Rect(0, 0, 40, 20), Color::white());
    // Spans 0.3 to 20.75 points, or pixels 0.6 to 41.5; the left cap ends at 1.3 points, inside
    // pixel 2.
    ctx_.drawImage(*image, Rect(0.3, 2, 20.45, 4));
    const auto bm = canvas_.bitmap();
    // Columns 0 and 41 are only partly covered and blend with the white, so the loop stays between
    // them.
    for (int x = 2; x < 41; ++x) {
        SCOPED_TRACE(x);
        expectColor(at(bm, x / 2.0, 4), green);
    }
}

TEST_F(CairoGraphicsContextTest, ImagesHonourOrientationAndMissingOnesShowAPlaceholder) {
    // Two pixels side by side, to be shown turned a quarter clockwise: red ends up on top.
    auto turned = Image::fromBitmap(row({{255, 0, 0, 255}, {0, 0, 255, 255}}), 1, Image::Orientation::Right);
    // The turn swaps the sides, 2 by 1 becoming 1 by 2, so each source pixel fills half the height
    // drawn below.
    EXPECT_EQ(turned->size().width, 1);
    ctx_.drawImage(*turned, Rect(0, 0, 10, 20));
    auto missing = Image::placeholder("absent_picture", {20, 20});
    ctx_.drawImage(*missing, Rect(20, 0, 20, 20));
    const auto bm = canvas_.bitmap();
    expectColor(at(bm, 5, 2), {255, 0, 0, 255});
    expectColor(at(bm, 5, 18), {0, 0, 255, 255});
    const Rgba corner = at(bm, 20.8, 0.8);
    EXPECT_GT(corner.a, 200);
    EXPECT_NEAR(corner.r, corner.b, 2);  // grey
}

TEST_F(CairoGraphicsContextTest, DrawnImagesGetPixelsThroughTheRasterizer) {
    auto drawn = Image::drawn({4, 4}, 2, [](ui::GraphicsContext& g) {
        g.fillRect(Rect(0, 0, 2, 4), Color::rgb(0, 1, 0));
    });
    const media::Bitmap& pixels = drawn->bitmap();
    // The callback fills only the left 2 of 4 points, so x = 3 stays transparent.
    ASSERT_EQ(pixels.width, 8);
    expectColor(at(pixels, 1, 1), {0, 255, 0, 255});
    expectColor(at(pixels, 3, 1), {0, 0, 0, 0});

    ctx_.drawImage(*drawn, Rect(0, 0, 20, 20));
    expectColor(at(canvas_.bitmap(), 5, 10), {0, 255, 0, 255});
}

TEST_F(CairoGraphicsContextTest, TextWithShadowAndColourRuns) {
    ctx_.fillRect(Rect(0, 0, 40, 20), Color::white());
    ui::TextDrawing text;
    text.text = ui::AttributedString("██");
    text.text.setForeground(ui::Range{1, 1}, Color::rgb(0, 0, 1));
    text.font = ui::Font::systemFont(16);
    text.color = Color::rgb(1, 0, 0);
    text.hasShadow = true;
    text.shadowColor = Color::black();
    text.shadowOffset = {0, 2};
    ctx_.drawText(text, Rect(0, 0, 40, 20));
    const auto bm = canvas_.bitmap();
    // Find the ink: the first block is red, the second blue, and the shadow peeks out below.
    int redX = -1, blueX = -1;
    for (int x = 0; x < bm.width; ++x) {
        const Rgba p = at(bm, x / 2.0, 9, 2);
        // White is high in red too, so low green and blue tell the ink from the background.
        if (redX < 0 && p.r > 200 && p.g < 50 && p.b < 50) redX = x;
        if (blueX < 0 && p.b > 200 && p.r < 50) blueX = x;
    }
    EXPECT_GE(redX, 0);
    // Also fails when no blue was found, as blueX is then still -1.
    EXPECT_GT(blueX, redX);
}

}  // namespace
}  // namespace platform::render
