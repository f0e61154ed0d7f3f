/*
 * Keeps one process-wide screen; every preset goes through setMode(), so points, scale and pixels
 * change together.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/ProcessState.h"

namespace platform::ui {

Screen& Screen::main() {
    static Screen& kept = ProcessState::keep("ui.screen", new Screen, [](Screen& s) { s.reset(); });
    return kept;
}

void Screen::setMode(Size points, double scale, std::optional<Size> modePixels) {
    points_ = points;
    scale_ = scale;
    modePixels_ = modePixels;
}

void Screen::setPixelMode(int w, int h) {
    // Halving this one would give 621 x 1104 points, so its size and scale 3 are spelled out.
    if (w == 1242 && h == 2208) setMode({414, 736}, 3, Size{1242, 2208});
    else setMode({w / 2.0, h / 2.0}, 2, Size{double(w), double(h)});
}

void Screen::reset() { setMode({320, 568}, 2, Size{640, 1136}); }

}  // namespace platform::ui
