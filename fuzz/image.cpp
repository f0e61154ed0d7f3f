// PNG and JPEG pictures: avatars, chat pictures, downloaded images, the photo library's files.
// Decoding, then the scaling every thumbnail goes through; the header's size; and, from a file,
// the photo library's probe and the thumbnail decoders (libjpeg scaled, PNG row by row).
#include "fuzz/FuzzSupport.h"

#include "platform/media/ImageCodec.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzzing::bytes(data, size);
    // Keep the work bounded: a picture of millions of pixels is honest (a photo), and decoding or
    // scaling it is only slow under the sanitizers, not wrong.
    constexpr std::size_t kMaxPixels = 2'000'000;
    if (auto header = platform::media::imageSize(bytes);
        header && static_cast<std::size_t>(header->width) * static_cast<std::size_t>(header->height) <= kMaxPixels) {
        static const auto file = fuzzing::home() / "picture";
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        (void)platform::media::probeImageFile(file);
        (void)platform::media::decodeImageFileThumbnail(file, 16);
    }
    auto bitmap = platform::media::decodeImage(bytes);
    if (!bitmap) return 0;
    if (static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height) > kMaxPixels) return 0;
    (void)platform::media::scaleBitmap(*bitmap, 7, 5);
    return 0;
}
