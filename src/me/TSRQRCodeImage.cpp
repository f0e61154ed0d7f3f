/*
 * Encodes a text as a QR code and paints it into a bitmap pixel by pixel. A lookup table maps
 * pixel positions to modules, and serves rows and columns alike because the picture is square.
 */
#include "me/TSRQRCodeImage.h"

#include <qrencode.h>

#include <cmath>
#include <memory>
#include <vector>

namespace TSRQRCodeImage {

std::optional<platform::media::Bitmap> draw(const std::string& text, int side) {
    if (text.empty() || side <= 0) return std::nullopt;
    // The unique_ptr frees the code through QRcode_free on each way out, the early returns
    // included.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                   QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    const int modules = code->width;
    const double moduleSize = static_cast<double>(side) / (modules + 2 * kQuietModules);
    if (moduleSize < 1) return std::nullopt;

    platform::media::Bitmap bitmap;
    bitmap.width = side;
    bitmap.height = side;
    bitmap.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    // The module under each pixel's centre, for one row or column of pixels.
    std::vector<int> moduleAt(static_cast<std::size_t>(side));
    for (int p = 0; p < side; ++p) {
        // With side 270 and 21 modules a module is 10 pixels: pixel 29 gives 2 - 3 = -1, still
        // quiet zone, and pixel 30 gives 3 - 3 = 0, the first module.
        moduleAt[static_cast<std::size_t>(p)] = static_cast<int>(std::floor((p + 0.5) / moduleSize)) - kQuietModules;
    }
    for (int y = 0; y < side; ++y) {
        const int row = moduleAt[static_cast<std::size_t>(y)];
        if (row < 0 || row >= modules) continue;
        for (int x = 0; x < side; ++x) {
            const int column = moduleAt[static_cast<std::size_t>(x)];
            if (column < 0 || column >= modules) continue;
            // libqrencode keeps the colour in the lowest bit; the other bits describe the module's
            // role and must be masked off.
            if (!(code->data[row * modules + column] & 1)) continue;
            auto* pixel = &bitmap.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                        static_cast<std::size_t>(x)) * 4];
            pixel[0] = pixel[1] = pixel[2] = 83;
            pixel[3] = 255;
        }
    }
    return bitmap;
}

}  // namespace TSRQRCodeImage
