// WAV files: voices recorded and received. Decoding, then the conversion the recorder and the
// AMR encoder apply to a decoded clip.
#include "fuzz/FuzzSupport.h"

#include "platform/media/AudioWav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto clip = platform::media::decodeWav(fuzzing::bytes(data, size));
    if (!clip) return 0;
    (void)clip->duration();
    // Keep the work bounded: a header may claim a long clip honestly.
    if (clip->samples.size() > 1'000'000) return 0;
    (void)platform::media::convertClip(*clip, 8000, 1);
    (void)platform::media::encodeWav(*clip);
    return 0;
}
