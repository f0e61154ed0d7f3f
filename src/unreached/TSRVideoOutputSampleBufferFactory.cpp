/*
 * Turns a camera frame into an image by repacking its pixels into a bitmap of its own, without row
 * padding.
 */
#include "unreached/TSRVideoOutputSampleBufferFactory.h"


std::shared_ptr<platform::ui::Image> TSRVideoOutputSampleBufferFactory::imageFromSampleBuffer(
    const platform::media::SampleBuffer& sample) {
    auto* buffer = sample.imageBuffer;
    if (!buffer) return nullptr;
    buffer->lockBaseAddress();
    const std::uint8_t* base = buffer->baseAddress();
    const int width = buffer->width(), height = buffer->height();
    const std::size_t bytesPerRow = buffer->bytesPerRow();
    // A row may be longer than its pixels but not shorter: a width of 640 needs at least 2560
    // bytes per row, and the buffer must hold that stride for the full height.
    if (!base || width <= 0 || height <= 0 || bytesPerRow < std::size_t(width) * 4 ||
        buffer->dataSize() < bytesPerRow * std::size_t(height)) {
        buffer->unlockBaseAddress();
        return nullptr;
    }
    // Blue, green, red and an ignored byte, little-endian: an opaque RGB picture.
    platform::media::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint8_t* out = bitmap.rgba.data();
    for (int y = 0; y < height; ++y) {
        // Stepping by the stride skips padding: with width 3 and stride 16, the second row starts
        // at byte 16, not 12.
        const std::uint8_t* row = base + std::size_t(y) * bytesPerRow;
        for (int x = 0; x < width; ++x, row += 4, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = 0xff;
        }
    }
    buffer->unlockBaseAddress();
    return platform::ui::Image::fromBitmap(std::move(bitmap));
}
