// Voice bottle conversion speed: a 60-second recording from WAV to AMR-NB and back, on one
// core. The "x_realtime" counter is seconds of audio converted per second of time.

#include "orchard/service/VoiceConverter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
// which the caller has to handle.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first, whatever the host's own order: 960000 is 0x000EA600 and is written as 00 A6
// 0E 00.
void putLe32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The committed espeak-ng phrase (8000 Hz mono 16-bit, 44-byte header) repeated to 60 s.
const std::string& minuteOfSpeech() {
    static const std::string wav = [] {
        // Two steps up from this source file lead from bench to the directory that also holds
        // tests.
        const auto fixture = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "orchard" /
                             "service" / "data" / "wish_voice_8k.wav";
        const std::string phrase = readAll(fixture);
        // Without a usable phrase, 320 zero bytes (160 samples, 20 ms of silence) stand in. An
        // empty pcm would keep the loop below from ever ending.
        const std::string pcm = phrase.size() > 44 ? phrase.substr(44) : std::string(320, '\0');
        std::string samples;
        while (samples.size() < 60u * 8000 * 2) samples += pcm;
        // The last repeat usually overshoots, so the samples are cut to exactly 960,000 bytes.
        samples.resize(60u * 8000 * 2);
        std::string out = "RIFF";
        // The size counts what follows this field: 8 + 20 + 4 + 4 bytes of header, which is 36,
        // plus the samples.
        putLe32(out, static_cast<std::uint32_t>(36 + samples.size()));
        out += "WAVEfmt ";
        // The length is given because the bytes contain zeros; without it the string would end at
        // the first one.
        out += std::string("\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0", 20);
        out += "data";
        putLe32(out, static_cast<std::uint32_t>(samples.size()));
        return out + samples;
    }();
    return wav;
}

void BM_VoiceWavToAmrToWav(benchmark::State& state) {
    const std::string& wav = minuteOfSpeech();
    for (auto _ : state) {
        auto amr = VoiceConverter::amrFromWavData(wav);
        auto back = VoiceConverter::wavFromAmrData(*amr);
        benchmark::DoNotOptimize(back->data());
    }
    // kIsRate divides by the elapsed time, which is wall time here: 10 iterations in 2 seconds
    // give 600 / 2 = 300.
    state.counters["x_realtime"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoiceWavToAmrToWav)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceWavToAmr(benchmark::State& state) {
    const std::string& wav = minuteOfSpeech();
    for (auto _ : state) {
        auto amr = VoiceConverter::amrFromWavData(wav);
        benchmark::DoNotOptimize(amr->data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoiceWavToAmr)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceAmrToWav(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const std::string amr = *VoiceConverter::amrFromWavData(minuteOfSpeech());
    for (auto _ : state) {
        auto wav = VoiceConverter::wavFromAmrData(amr);
        benchmark::DoNotOptimize(wav->data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoiceAmrToWav)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
