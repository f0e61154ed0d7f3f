#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Files the orchard tests read: the recorded voice of a wish bottle (a Mandarin phrase spoken
// by espeak-ng, resampled to 8000 Hz mono 16-bit by sox), and any file's bytes.
inline std::filesystem::path recordedWishVoicePath() {
    return std::filesystem::path(__FILE__).parent_path() / "service" / "data" / "wish_voice_8k.wav";
}

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
