/*
 * Judges pictures by their pixels: two by how far their outlines agree, or one by how many of its
 * pixels show a colour. For shape, each bitmap becomes brightness over white, then a mask of edge
 * pixels, and the two masks are compared position by position. The colour count walks the RGBA
 * bytes four at a time through the same single-pixel test that callers can use directly.
 */
#include "platform/testing/UiPictureOutline.h"

#include "platform/ui/Image.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace platform::testing {

namespace {

// A step of brightness that counts as an edge (of 255), right or below summed.
constexpr double kOutlineStep = 48;

// The brightness of each pixel laid over white.
std::vector<double> brightnessOverWhite(const media::Bitmap& bitmap) {
    std::vector<double> out(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &bitmap.rgba[i * 4];
        const double alpha = p[3] / 255.0;
        // Straight alpha: a fully transparent pixel counts as white whatever its colour bytes, and
        // a black one at alpha 51 gives 255 * (1 - 0.2) = 204.
        const auto over = [&](std::uint8_t c) { return c * alpha + 255 * (1 - alpha); };
        out[i] = 0.299 * over(p[0]) + 0.587 * over(p[1]) + 0.114 * over(p[2]);
    }
    return out;
}

std::vector<bool> outline(const media::Bitmap& bitmap) {
    const auto light = brightnessOverWhite(bitmap);
    const auto w = static_cast<std::size_t>(bitmap.width), h = static_cast<std::size_t>(bitmap.height);
    std::vector<bool> edges(w * h, false);
    // The last row and column stay false, having no neighbour below or to the right.
    for (std::size_t y = 0; y + 1 < h; ++y)
        for (std::size_t x = 0; x + 1 < w; ++x) {
            const double here = light[y * w + x];
            // Two mild steps can add up to an edge: 30 to the right and 25 below make 55, over 48.
            edges[y * w + x] = std::fabs(light[y * w + x + 1] - here) + std::fabs(light[(y + 1) * w + x] - here) > kOutlineStep;
        }
    return edges;
}

}  // namespace

double outlineDifference(const ui::Image& a, const ui::Image& b) {
    const auto& one = a.bitmap();
    const auto& two = b.bitmap();
    if (one.empty() || two.empty() || one.width != two.width || one.height != two.height) return 1;
    const auto first = outline(one), second = outline(two);
    std::size_t either = 0, onlyOne = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        either += first[i] || second[i];
        onlyOne += first[i] != second[i];
    }
    // With 10 pixels in either outline and 4 of them in just one, the result is 0.4; two flat
    // pictures give 0 instead of dividing by zero.
    return either == 0 ? 0 : static_cast<double>(onlyOne) / static_cast<double>(either);
}

std::size_t pixelsOfColour(const ui::Image& picture, std::uint32_t rgb, int tolerance) {
    const auto& bitmap = picture.bitmap();
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4) count += pixelIsColour(&bitmap.rgba[i], rgb, tolerance);
    return count;
}

bool pixelIsColour(const std::uint8_t* p, std::uint32_t rgb, int tolerance) {
    const int wanted[] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF)};
    bool near = p[3] > 127;
    for (int c = 0; c < 3 && near; ++c) near = std::abs(p[c] - wanted[c]) <= tolerance;
    return near;
}

}  // namespace platform::testing
