#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::media {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

// PNG or JPEG, told apart by their signatures. A damaged or truncated file is an error.
[[nodiscard]] Result<Bitmap> decodeImage(std::string_view bytes);
[[nodiscard]] Result<Bitmap> decodeImageFile(const std::filesystem::path& path);
// Quality 0.0-1.0 as the platform's JPEG representation takes it.
[[nodiscard]] Result<std::string> encodeJpeg(const Bitmap& bitmap, double quality);
[[nodiscard]] Result<std::string> encodePng(const Bitmap& bitmap);
// Bilinear scaling to the given pixel size.
Bitmap scaleBitmap(const Bitmap& bitmap, int width, int height);

}  // namespace platform::media
