#pragma once

#include "platform/ui/Geometry.h"

#include <optional>

namespace platform::ui {

// The main screen: bounds in points, scale, and the current display mode's size in pixels.
// 320 x 568 points at scale 2 (640 x 1136) unless a test or the host picks another mode;
// screens branch on these (640x960, 750x1334, 1242x2208, or no mode at all). Main thread.
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return {0, 0, points_.width, points_.height}; }
    double scale() const { return scale_; }
    // The current mode's pixel size; nullopt when the screen reports no modes.
    std::optional<Size> currentModeSize() const { return modePixels_; }
    // The bounds below the 20-point status bar.
    Rect applicationFrame() const { return {0, 20, points_.width, points_.height - 20}; }

    void setMode(Size points, double scale, std::optional<Size> modePixels);
    // A device by its pixel size: 640x960 (320x480 @2), 640x1136 (320x568 @2), 750x1334
    // (375x667 @2), 1242x2208 (414x736 @3); any other size at scale 2.
    void setPixelMode(int pixelWidth, int pixelHeight);
    // Keeps the bounds and reports no display mode.
    void setNoMode() { modePixels_.reset(); }
    // Back to 320 x 568 at scale 2.
    void reset();

private:
    Size points_{320, 568};
    double scale_ = 2;
    std::optional<Size> modePixels_ = Size{640, 1136};
};

}  // namespace platform::ui
