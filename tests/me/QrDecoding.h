/*
 * Flattens RGBA pixels to a grey plane and lets zbar search it, so tests can read back the text of
 * a drawn code.
 */
#pragma once

#include "platform/media/ImageCodec.h"

#include <zbar.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads the QR codes in a picture with zbar, as a phone's camera would see the picture on a
// white page: transparent pixels count as white. Any thread.
inline std::vector<std::string> decodeQrCodes(const platform::media::Bitmap& bitmap) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const std::uint8_t* p = &bitmap.rgba[i * 4];
        const unsigned luma = (p[0] * 299u + p[1] * 587u + p[2] * 114u) / 1000u;
        // Blends with white by alpha: black at alpha 0 gives 255, at alpha 128 it gives 127.
        grey[i] = static_cast<std::uint8_t>((luma * p[3] + 255u * (255u - p[3])) / 255u);
    }
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies, so this must come before QR is switched on again.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, static_cast<unsigned>(bitmap.width), static_cast<unsigned>(bitmap.height));
    // With no cleanup handler zbar does not free the buffer; grey has to outlive the image.
    zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<std::string> texts;
    // Nothing found (0) and an error (-1) both give an empty list.
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s)) {
            // The explicit length keeps zero bytes inside the text.
            texts.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
        }
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}
