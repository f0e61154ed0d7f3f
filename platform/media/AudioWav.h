#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::media {

// Signed 16-bit PCM, channels interleaved. What the recorders write and the players read.
struct AudioClip {
    int sampleRate = 8000;
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Reads a WAV file of any PCM or float layout SDL understands and hands it back as 16-bit PCM
// at its own rate and channel count. A missing file is NotFound; a damaged, truncated or
// unsupported one is InvalidArgument. Any thread.
[[nodiscard]] Result<AudioClip> decodeWav(std::string_view bytes);
[[nodiscard]] Result<AudioClip> readWavFile(const std::filesystem::path& path);

// The clip mixed and resampled to the given rate and channel count; the length in seconds is kept.
[[nodiscard]] Result<AudioClip> convertClip(const AudioClip& clip, int sampleRate, int channels);

// A canonical 44-byte-header PCM WAV (RIFF sizes carry the final length).
std::string encodeWav(const AudioClip& clip);
// Written to a temporary name beside `path` and moved into place.
[[nodiscard]] Result<void> writeWavFile(const std::filesystem::path& path, const AudioClip& clip);

// Length in seconds of a WAV file; an unreadable file is an error.
[[nodiscard]] Result<double> wavFileDuration(const std::filesystem::path& path);

}  // namespace platform::media
