#pragma once

namespace platform::ui {
class Image;
}

namespace platform::testing {

// How far two pictures differ in shape, their colours aside: the share of their outlines (the
// pixels where the brightness, over white, steps sharply to the next pixel right or below) that
// only one of the two has. 0 for one drawing in any colours, 1 for outlines that never meet or for
// pictures of different sizes or without pixels. What tells apart icons drawn alike but tinted.
double outlineDifference(const ui::Image& a, const ui::Image& b);

}  // namespace platform::testing
