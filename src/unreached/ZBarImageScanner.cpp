/*
 * Turns pictures and camera frames into decoded symbols through a table of zbar functions. Both
 * scan entries reduce their pixels to a packed plane of one grey byte per pixel and meet in
 * scanGrey, which wraps that plane in a zbar image, scans it and copies the symbols out. The zbar
 * scanner is made in the constructor and carries the symbology settings from one scan to the next;
 * while it is null, settings are refused and scans return an empty set.
 */
#include "unreached/ZBarImageScanner.h"

#include "platform/foundation/Log.h"
#include "platform/modules/ZbarLibrary.h"

using zbar::zbar_config_t;
using zbar::zbar_image_scanner_t;
using zbar::zbar_image_t;
using zbar::zbar_symbol_t;
using zbar::zbar_symbol_type_t;

namespace {

zbar_image_scanner_t* raw(void* p) { return static_cast<zbar_image_scanner_t*>(p); }

}  // namespace

ZBarImageScanner::ZBarImageScanner() {
    auto library = platform::modules::zbarLibrary();
    if (!library) {
        platform::logLine("scanner", "no codes can be read: " + library.error().message);
        return;
    }
    zbar_ = *library;
    scanner_ = zbar_->zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once, so later setSymbology calls adjust this
    // starting state.
    zbar_->zbar_image_scanner_set_config(raw(scanner_), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
}

ZBarImageScanner::~ZBarImageScanner() {
    if (scanner_) zbar_->zbar_image_scanner_destroy(raw(scanner_));
}

bool ZBarImageScanner::setSymbology(int symbology, int config, int value) {
    return scanner_ &&
           zbar_->zbar_image_scanner_set_config(raw(scanner_), zbar_symbol_type_t(symbology), zbar_config_t(config), value) == 0;
}

ZBarSymbolSet ZBarImageScanner::scanImage(const platform::media::Bitmap& rgba) {
    if (rgba.empty() || rgba.rgba.size() < std::size_t(rgba.width) * std::size_t(rgba.height) * 4) return {};
    std::vector<unsigned char> grey(std::size_t(rgba.width) * std::size_t(rgba.height));
    const std::uint8_t* p = rgba.rgba.data();
    for (auto& g : grey) {
        // The weights add up to 256, so the shift keeps the range: white gives 255, pure red 255 *
        // 77 >> 8 = 76.
        g = static_cast<unsigned char>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
        p += 4;
    }
    return scanGrey(std::move(grey), rgba.width, rgba.height);
}

ZBarSymbolSet ZBarImageScanner::scanSample(const platform::media::SampleBuffer& sample) {
    auto* buffer = sample.imageBuffer;
    if (!buffer) return {};
    buffer->lockBaseAddress();
    const std::uint8_t* base = buffer->baseAddress();
    const int width = buffer->width(), height = buffer->height();
    const std::size_t stride = buffer->bytesPerRow();
    // Rows may be padded, so the stride may exceed width * 4 but not fall below it; every exit
    // from here on must unlock the buffer.
    if (!base || width <= 0 || height <= 0 || stride < std::size_t(width) * 4 ||
        buffer->dataSize() < stride * std::size_t(height)) {
        buffer->unlockBaseAddress();
        return {};
    }
    std::vector<unsigned char> grey(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = base + std::size_t(y) * stride;
        unsigned char* out = grey.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, row += 4) {
            // BGRA order: red is at index 2, blue at 0.
            out[x] = static_cast<unsigned char>((row[2] * 77 + row[1] * 150 + row[0] * 29) >> 8);
        }
    }
    buffer->unlockBaseAddress();
    return scanGrey(std::move(grey), width, height);
}

ZBarSymbolSet ZBarImageScanner::scanGrey(std::vector<unsigned char> grey, int width, int height) {
    if (!scanner_) return {};
    zbar_image_t* image = zbar_->zbar_image_create();
    zbar_->zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_->zbar_image_set_size(image, unsigned(width), unsigned(height));
    // zbar borrows these bytes and gets no cleanup handler, so grey must outlive the image.
    zbar_->zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    ZBarSymbolSet symbols;
    if (zbar_->zbar_scan_image(raw(scanner_), image) > 0) {
        for (const zbar_symbol_t* s = zbar_->zbar_image_first_symbol(image); s; s = zbar_->zbar_symbol_next(s)) {
            const char* data = zbar_->zbar_symbol_get_data(s);
            // Copied with its explicit length, before the image that owns the symbols is
            // destroyed.
            symbols.push_back({int(zbar_->zbar_symbol_get_type(s)), std::string(data, zbar_->zbar_symbol_get_data_length(s))});
        }
    }
    zbar_->zbar_image_destroy(image);
    return symbols;
}
