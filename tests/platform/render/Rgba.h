#pragma once

namespace platform::render {

// One pixel as the render tests read it from a canvas.
struct Rgba {
    int r, g, b, a;
};

}  // namespace platform::render
