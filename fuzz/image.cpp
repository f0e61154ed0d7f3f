// PNG and JPEG pictures: avatars, chat pictures, downloaded images. Decoding, then the scaling
// every thumbnail goes through.
#include "fuzz/FuzzSupport.h"

#include "platform/media/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bitmap = platform::media::decodeImage(fuzzing::bytes(data, size));
    if (!bitmap) return 0;
    // Keep the work bounded: a picture of millions of pixels is honest (a photo), and scaling it
    // is only slow under the sanitizers, not wrong.
    if (static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height) > 2'000'000) return 0;
    (void)platform::media::scaleBitmap(*bitmap, 7, 5);
    return 0;
}
