/*
 * Encodes the text with libqrencode and paints the code, centred, into an opaque RGBA bitmap pixel
 * by pixel.
 */
#include "unreached/TSRTestCameraFrame.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace TSRTestCameraFrame {

platform::media::Bitmap qrFrame(const std::string& text, int width, int height) {
    // The deleter frees the code on every way out, including the early return below.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                   QRcode_free);
    if (!code || width <= 0 || height <= 0) return {};
    const int modules = code->width;
    const int quiet = 4;
    // A code of 25 modules is 33 with its margins. In a 640 x 480 frame 480 / 33 gives 14, which
    // is capped at 4, so the side is 132 and the code starts at (254, 174). In a frame too small
    // for it the module stays at 1 pixel and the edges are cut off.
    const int fit = std::min(width, height) / (modules + 2 * quiet);
    const int module = std::max(1, std::min(4, fit));
    const int side = (modules + 2 * quiet) * module;
    const int left = (width - side) / 2, top = (height - side) / 2;
    platform::media::Bitmap frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &frame.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            std::uint8_t v = 200;   // the ground
            const int cx = x - left, cy = y - top;
            if (cx >= 0 && cy >= 0 && cx < side && cy < side) {
                v = 255;   // the quiet zone
                // With 4-pixel modules, cx 0 to 15 gives -4 to -1, the margin, and cx 16 gives
                // module 0. The lowest bit of a module's byte marks it dark.
                const int mx = cx / module - quiet, my = cy / module - quiet;
                if (mx >= 0 && my >= 0 && mx < modules && my < modules &&
                    (code->data[std::size_t(my) * std::size_t(modules) + std::size_t(mx)] & 1)) {
                    v = 0;
                }
            }
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return frame;
}

}  // namespace TSRTestCameraFrame
