#pragma once

#include "platform/media/ImageCodec.h"

#include <string>

// Camera frames for trying the scanner screens on a machine without a camera: a picture the
// size of a camera frame (640 x 480 by default) showing, on a light grey ground, the QR code
// of a text (libqrencode, error correction L, 8-bit, case-sensitive), four pixels a module
// with a quiet zone of four modules. Installed as the default camera (a FrameCaptureDevice) by
// the scenario runner's short cut, and used by the tests and benchmarks. Any thread.
namespace TSRTestCameraFrame {
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr const char* kDefaultText = "https://www.tessaro.example/scan";

// An empty bitmap when the text cannot be encoded.
platform::media::Bitmap qrFrame(const std::string& text, int width = kWidth, int height = kHeight);
}  // namespace TSRTestCameraFrame
