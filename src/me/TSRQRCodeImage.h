#pragma once

#include "platform/media/ImageCodec.h"

#include <optional>
#include <string>

// The picture of a QR code, as the QR card shows it: the text's UTF-8 bytes encoded by
// libqrencode (the smallest version that fits, error correction L, 8-bit mode, case kept),
// drawn on a transparent square bitmap of side x side pixels with a quiet zone of three
// modules on every side, each dark module filled in grey (83, 83, 83); the code's first row
// at the top. A module is side / (modules + 6) pixels, so a pixel is dark when its centre lies
// in a dark module. Any thread.
namespace TSRQRCodeImage {

inline constexpr int kQuietModules = 3;

// nullopt for an empty text, a text too long for any version, or a side under one pixel a
// module.
std::optional<platform::media::Bitmap> draw(const std::string& text, int side);

}  // namespace TSRQRCodeImage
