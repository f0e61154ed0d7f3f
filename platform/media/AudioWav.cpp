/*
 * Turns WAV bytes into 16-bit samples and back, and changes a clip's rate and channel count.
 * Decoding goes from readWavFile() to decodeWav(), which repairs an overlong chunk size, lets SDL
 * parse the file and passes the result through toSigned16(). Encoding writes the header by hand
 * and needs no SDL, and convertClip() does its own arithmetic as well. Failures come back as
 * Result errors, and the SDL objects are released by their owners on every return path.
 */
#include "platform/media/AudioWav.h"

#include "platform/foundation/Paths.h"

#include "platform/modules/SdlLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace platform::media {

namespace {

// Voice files are short; this bounds what a damaged header can make us hold.
constexpr std::size_t kMaxWavBytes = 256u * 1024 * 1024;

// Writes the lowest byte first whatever the host's byte order: 16036 (0x3EA4) becomes A4 3E 00 00.
void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void putLe16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

using modules::SdlLibrary;

// Holds a plain pointer to the library, so the library has to outlive the stream.
struct StreamDeleter {
    const SdlLibrary* sdl;
    void operator()(SDL_AudioStream* s) const { sdl->SDL_FreeAudioStream(s); }
};
using StreamPtr = std::unique_ptr<SDL_AudioStream, StreamDeleter>;

// Runs `bytes` of any sample format through SDL's converter into 16-bit samples, keeping the
// rate and channels.
Result<std::vector<std::int16_t>> toSigned16(const SdlLibrary& sdl, const std::uint8_t* bytes, std::size_t length, SDL_AudioFormat format,
                                             int channels, int rate) {
    // SDL takes lengths as int; a larger value would turn negative in the cast below.
    if (length > std::size_t(std::numeric_limits<int>::max())) {
        return Error(ErrorCode::InvalidArgument, "audio data too large");
    }
    StreamPtr stream(sdl.SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(channels), rate),
                     StreamDeleter{&sdl});
    if (!stream) return Error(ErrorCode::Unsupported, std::string("audio conversion: ") + sdl.SDL_GetError());
    if (length > 0 && sdl.SDL_AudioStreamPut(stream.get(), bytes, int(length)) != 0) {
        return Error(ErrorCode::Unsupported, std::string("audio conversion: ") + sdl.SDL_GetError());
    }
    // The converter may hold samples back while it waits for more input. Flushing says there is
    // none, so the available count below covers the tail.
    if (sdl.SDL_AudioStreamFlush(stream.get()) != 0) {
        return Error(ErrorCode::Unsupported, std::string("audio conversion: ") + sdl.SDL_GetError());
    }
    int available = sdl.SDL_AudioStreamAvailable(stream.get());
    std::vector<std::int16_t> out(std::size_t(available) / sizeof(std::int16_t));
    if (!out.empty()) {
        int got = sdl.SDL_AudioStreamGet(stream.get(), out.data(), int(out.size() * sizeof(std::int16_t)));
        if (got < 0) return Error(ErrorCode::Unsupported, std::string("audio conversion: ") + sdl.SDL_GetError());
        // Trims to what was really delivered, so no zero samples are left at the end.
        out.resize(std::size_t(got) / sizeof(std::int16_t));
    }
    return out;
}

// Builds the value from the highest byte down. The cast to an unsigned byte matters: a plain char
// of 0x80 or more could be sign-extended and spoil the upper bits. The caller makes sure that four
// bytes exist at `at`.
std::uint32_t le32At(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

// A chunk whose header claims more bytes than the file holds (a cut-short or damaged file) is
// read as the bytes there are: the decoder would otherwise reserve what the header claims, up
// to 4 GB. Empty when no header needs it.
std::string withChunksClampedToFile(std::string_view bytes) {
    std::string fixed;
    // Chunks start after the 12 bytes of "RIFF", the size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::size_t remaining = bytes.size() - at - 8;
        const std::uint32_t declared = le32At(bytes, at + 4);
        // In a 100-byte file with a chunk header at 36, 56 bytes remain after the header. A
        // declared size of 1000 is then rewritten to 56 in the copy.
        if (declared > remaining) {
            if (fixed.empty()) fixed.assign(bytes);
            std::string size;
            putLe32(size, std::uint32_t(remaining));
            fixed.replace(at + 4, 4, size);
            // The clamped chunk now reaches the end of the file, so no further header can follow.
            break;
        }
        // Chunk bodies are padded to an even length: a declared 5 advances by 8 + 5 + 1 = 14.
        at += 8 + declared + (declared & 1);
    }
    return fixed;
}

}  // namespace

Result<AudioClip> decodeWav(std::string_view bytes) {
    // The length test comes first because the comparisons read up to byte 12.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Error(ErrorCode::InvalidArgument, "not a WAV file");
    }
    // This limit also keeps the casts of sizes to int and to 32 bits below within range.
    if (bytes.size() > kMaxWavBytes) return Error(ErrorCode::InvalidArgument, "WAV file too large");
    // SDL reads the file: loaded with the first voice.
    auto library = modules::sdlLibrary();
    if (!library) return library.error();
    const SdlLibrary& sdl = **library;
    const std::string clamped = withChunksClampedToFile(bytes);
    // `bytes` now views the local copy, which has to stay alive until SDL has finished reading.
    if (!clamped.empty()) bytes = clamped;
    SDL_RWops* rw = sdl.SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Error(ErrorCode::IoError, sdl.SDL_GetError());
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // freesrc = 1: SDL closes the reader whatever happens.
    if (!sdl.SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        return Error(ErrorCode::InvalidArgument, std::string("damaged or unsupported WAV: ") + sdl.SDL_GetError());
    }
    // SDL allocated the buffer, so SDL's own function has to free it, on the error returns below
    // too.
    std::unique_ptr<Uint8, void (*)(Uint8*)> hold(buffer, sdl.SDL_FreeWAV);
    if (wav.channels < 1 || wav.freq <= 0) return Error(ErrorCode::InvalidArgument, "WAV without channels or rate");
    auto samples = toSigned16(sdl, buffer, length, wav.format, wav.channels, wav.freq);
    if (!samples) return samples.error();
    AudioClip clip;
    clip.sampleRate = wav.freq;
    clip.channels = wav.channels;
    clip.samples = std::move(*samples);
    return clip;
}

Result<AudioClip> readWavFile(const std::filesystem::path& path) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined is reported as not found
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Error(ErrorCode::NotFound, "no audio file at " + path.string());
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return Error(ErrorCode::IoError, "cannot read " + path.string());
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxWavBytes) return Error(ErrorCode::InvalidArgument, "WAV file too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error(ErrorCode::IoError, "cannot open " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error(ErrorCode::IoError, "cannot read " + path.string());
    return decodeWav(bytes);
}

Result<AudioClip> convertClip(const AudioClip& clip, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels < 1 || channels > 8 || clip.sampleRate <= 0 || clip.channels < 1) {
        return Error(ErrorCode::InvalidArgument, "bad audio layout");
    }
    if (clip.sampleRate == sampleRate && clip.channels == channels) return clip;
    const std::size_t inFrames = clip.frames();
    const int inChannels = clip.channels;
    // Channels first: every output channel hears the average of the input's (or the one input).
    std::vector<double> mixed(inFrames);
    // A stereo frame of 100 and 300 becomes 200, and that one value later fills every output
    // channel.
    for (std::size_t f = 0; f < inFrames; ++f) {
        double sum = 0;
        for (int c = 0; c < inChannels; ++c) sum += clip.samples[f * std::size_t(inChannels) + std::size_t(c)];
        mixed[f] = sum / inChannels;
    }
    // Then the rate: a box average over the span each output sample covers when going down
    // (so high tones do not fold back), linear interpolation when going up. The length is
    // exact, so a second of sound stays a second.
    const double step = double(clip.sampleRate) / sampleRate;
    const std::size_t outFrames = std::size_t(std::llround(double(inFrames) / step));
    AudioClip out;
    out.sampleRate = sampleRate;
    out.channels = channels;
    out.samples.resize(outFrames * std::size_t(channels));
    for (std::size_t f = 0; f < outFrames && inFrames > 0; ++f) {
        double value;
        if (step > 1.0) {
            // At a step of 5.5125, output 0 averages inputs 0 to 4 and output 1 averages 5 to 10.
            // Each span starts where the last one ended, so no input is skipped between them. `to`
            // is at least from + 1, which keeps the divisor above zero.
            auto from = std::size_t(double(f) * step);
            auto to = std::min(inFrames, std::max(from + 1, std::size_t(double(f + 1) * step)));
            double sum = 0;
            for (std::size_t k = from; k < to; ++k) sum += mixed[k];
            value = sum / double(to - from);
        } else {
            // At a step of 0.5, output 1 lies at 0.5 and is the mean of inputs 0 and 1. Past the
            // last input both indexes clamp to it, so the final value is held. When only the
            // channels differ the step is 1, the fraction is 0 and values pass through unchanged.
            double at = double(f) * step;
            auto i0 = std::min(inFrames - 1, std::size_t(at));
            auto i1 = std::min(inFrames - 1, i0 + 1);
            double frac = at - double(i0);
            value = mixed[i0] * (1 - frac) + mixed[i1] * frac;
        }
        auto sample = std::int16_t(std::clamp(std::lround(value), -32768L, 32767L));
        for (int c = 0; c < channels; ++c) out.samples[f * std::size_t(channels) + std::size_t(c)] = sample;
    }
    return out;
}

std::string encodeWav(const AudioClip& clip) {
    // One second of mono at 8000 Hz is 8000 samples and 16000 data bytes. The RIFF size is then
    // 16036, because it leaves out its own first 8 bytes, and the whole file is 16044 bytes.
    const std::uint32_t dataBytes = std::uint32_t(clip.samples.size() * 2);
    const std::uint16_t channels = std::uint16_t(clip.channels);
    const std::uint32_t rate = std::uint32_t(clip.sampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLe32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    putLe32(out, 16);
    putLe16(out, 1);  // linear PCM
    putLe16(out, channels);
    putLe32(out, rate);
    putLe32(out, rate * channels * 2);  // byte rate
    putLe16(out, std::uint16_t(channels * 2));  // block align
    putLe16(out, 16);
    out += "data";
    putLe32(out, dataBytes);
    for (std::int16_t s : clip.samples) putLe16(out, std::uint16_t(s));
    return out;
}

Result<void> writeWavFile(const std::filesystem::path& path, const AudioClip& clip) {
    return files::writeAtomically(path, encodeWav(clip));
}

// Decodes the whole file to count its frames, so it costs as much as loading the clip and fails on
// the same files. 16000 frames at 8000 Hz give 2.0.
Result<double> wavFileDuration(const std::filesystem::path& path) {
    auto clip = readWavFile(path);
    if (!clip) return clip.error();
    return clip->duration();
}

}  // namespace platform::media
