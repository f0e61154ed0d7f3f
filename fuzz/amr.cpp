// AMR voices as they arrive from the network: decoded to WAV, and the WAV encoded back, as the
// chat and the wish bottles convert them.
#include "fuzz/FuzzSupport.h"

#include "orchard/service/VoiceConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto wav = VoiceConverter::wavFromAmrData(fuzzing::bytes(data, size));
    if (!wav) return 0;
    (void)VoiceConverter::amrFromWavData(*wav);
    return 0;
}
