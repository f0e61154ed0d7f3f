#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::ui {
class Image;
}

namespace platform::testing {

// How far two pictures differ in shape, their colours aside: the share of their outlines (the
// pixels where the brightness, over white, steps sharply to the next pixel right or below) that
// only one of the two has. 0 for one drawing in any colours, 1 for outlines that never meet or for
// pictures of different sizes or without pixels. What tells apart icons drawn alike but tinted.
double outlineDifference(const ui::Image& a, const ui::Image& b);

// How many pixels of the picture show a colour (0xRRGGBB): opaque for the most part, each
// channel within `tolerance` of it. What finds a drawing (a fruit, a face) by its own colour.
std::size_t pixelsOfColour(const ui::Image& picture, std::uint32_t rgb, int tolerance);

// Whether one straight RGBA pixel shows that colour (0xRRGGBB) as pixelsOfColour counts it.
bool pixelIsColour(const std::uint8_t* rgba, std::uint32_t rgb, int tolerance);

}  // namespace platform::testing
