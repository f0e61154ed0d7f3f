#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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

struct PixelSize {
    int width = 0;
    int height = 0;
};

// PNG or JPEG, told apart by their signatures. A damaged or truncated file is an error.
[[nodiscard]] Result<Bitmap> decodeImage(std::string_view bytes);
[[nodiscard]] Result<Bitmap> decodeImageFile(const std::filesystem::path& path);

// The picture in a file decoded at the size it is shown: its shorter side `side` pixels or a
// little more (less than twice that), the aspect kept; a picture smaller than that comes at its
// own size. A JPEG is scaled down while it is decoded (libjpeg's scaled decoding), and both
// formats are reduced row by row as they are read, so a photo of any size takes a few rows of
// memory beside the small result. Errors as decodeImageFile's. Any thread.
[[nodiscard]] Result<Bitmap> decodeImageFileThumbnail(const std::filesystem::path& path, int side);

// The size a PNG or JPEG header gives, read without decoding (nullopt when the bytes begin no
// such header, or end before its size).
std::optional<PixelSize> imageSize(std::string_view bytes);
// The same for a file, reading only the header: a JPEG's segments before its size are stepped
// over, not read.
std::optional<PixelSize> imageFileSize(const std::filesystem::path& path);
// Whether a file is a picture the decoders take, as a photo library judges it when it lists the
// file: a PNG or JPEG header giving a size they decode (not larger than they allow), and the file
// whole to its end (not cut short). Reads the header and the end; only a JPEG with something
// after its end is decoded (at the smallest scaling) to tell. Damage inside a whole file is found
// when the picture is decoded.
[[nodiscard]] Result<PixelSize> probeImageFile(const std::filesystem::path& path);
// Quality 0.0-1.0 as the platform's JPEG representation takes it.
[[nodiscard]] Result<std::string> encodeJpeg(const Bitmap& bitmap, double quality);
// Compact for what is sent or kept; Fast (no row filters, zlib's fastest level: a third of the
// work, the file a little larger) for pictures written to be looked at, such as screen snapshots.
enum class PngEncoding { Compact, Fast };
[[nodiscard]] Result<std::string> encodePng(const Bitmap& bitmap, PngEncoding encoding = PngEncoding::Compact);
// Bilinear scaling to the given pixel size.
Bitmap scaleBitmap(const Bitmap& bitmap, int width, int height);

}  // namespace platform::media
