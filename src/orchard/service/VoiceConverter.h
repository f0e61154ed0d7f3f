#pragma once

#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

// Converts voice files between the recorder's WAV (8000 Hz, mono, 16-bit PCM) and AMR-NB
// files ("#!AMR\n" then 12.2 kbit/s frames), the form voices travel in. Both directions read
// their input defensively: a WAV header is walked chunk by chunk, and every AMR frame is
// checked against its frame type's length before it reaches the decoder, since AMR files
// come from the network. The codec is loaded with the first conversion (one that cannot load it
// fails, saying why). Stateless; any thread. Output files are written under a temporary
// name and moved into place only when complete.
class VoiceConverter final {
public:
    VoiceConverter() = delete;

    // Encodes the WAV file at `wavPath` into an AMR file at `amrSavePath`. A trailing part
    // frame is padded with silence. True when at least one frame was written.
    static bool wavToAmr(const std::string& wavPath, const std::string& amrSavePath);
    // Decodes the AMR file at `amrPath` into a WAV file at `wavSavePath`. Refuses a file
    // without the AMR header; stops at a truncated or unknown frame. True when at least one
    // frame was decoded (the WAV then holds what was decoded before any damage).
    static bool amrToWav(const std::string& amrPath, const std::string& wavSavePath);

    // The same conversions on bytes in memory.
    [[nodiscard]] static platform::Result<std::string> amrFromWavData(std::string_view wav);
    [[nodiscard]] static platform::Result<std::string> wavFromAmrData(std::string_view amr);

    static constexpr int kSampleRate = 8000;
    static constexpr int kSamplesPerFrame = 160;   // 20 ms
    static constexpr std::string_view kAmrMagic{"#!AMR\n", 6};
};
