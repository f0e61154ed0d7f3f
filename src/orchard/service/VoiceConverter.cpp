/*
 * Converts voices between WAV and AMR-NB. The file functions read the whole input into memory,
 * hand it to the matching in-memory conversion and write a result only when that succeeded. Input
 * is checked before the codec sees it: the WAV side walks the chunks down to bare samples, the AMR
 * side measures each frame by its type. The encoder or decoder state belongs to a single call and
 * is released on each way out of it, so calls share nothing of their own here.
 */
#include "orchard/service/VoiceConverter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include "platform/modules/AmrNbLibrary.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

using platform::Error;
using platform::ErrorCode;
using platform::Result;

namespace {

constexpr int kMaxFrameBytes = 32;   // MR122 with its header byte

// Bytes of one stored frame, header byte included, by frame type; 0 marks a type that has no
// defined length in a file (reserved, or the SID types of other systems).
constexpr std::array<int, 16> kFrameBytes = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};

// Joins the bytes by hand, so neither alignment nor the byte order of the machine matters: 40 1F
// gives 0x1F40, which is 8000. The casts to unsigned char keep bytes from 0x80 up from being
// sign-extended. The caller must make sure that `at + 1` lies inside `s`.
std::uint16_t le16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

std::uint32_t le32(std::string_view s, std::size_t at) {
    // The upper half is widened before the shift; as a promoted int it could be shifted into the
    // sign bit.
    return static_cast<std::uint32_t>(le16(s, at)) | (static_cast<std::uint32_t>(le16(s, at + 2)) << 16);
}

void putLe16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putLe32(std::string& out, std::uint32_t v) {
    putLe16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    putLe16(out, static_cast<std::uint16_t>(v >> 16));
}

// The PCM bytes of a WAV file, after checking that they are what the encoder takes.
Result<std::string_view> pcmOfWav(std::string_view wav) {
    if (wav.size() < 12 || wav.substr(0, 4) != "RIFF" || wav.substr(8, 4) != "WAVE") {
        return Error(ErrorCode::BadReply, "not a RIFF/WAVE file");
    }
    bool formatSeen = false;
    // 64-bit, so that adding a 32-bit chunk length from the file cannot wrap round and send the
    // walk backwards.
    std::uint64_t pos = 12;
    while (pos + 8 <= wav.size()) {
        const std::string_view id = wav.substr(pos, 4);
        const std::uint64_t length = le32(wav, pos + 4);
        pos += 8;
        // Cannot underflow: the loop condition left room for the 8 header bytes just passed.
        const std::uint64_t available = wav.size() - pos;
        if (id == "fmt ") {
            // The fields read below reach up to byte 15 of the chunk, hence at least 16 bytes, all
            // of them inside the file.
            if (length < 16 || length > available) return Error(ErrorCode::BadReply, "short fmt chunk");
            std::uint16_t format = le16(wav, pos);
            const std::uint16_t channels = le16(wav, pos + 2);
            const std::uint32_t rate = le32(wav, pos + 4);
            const std::uint16_t bits = le16(wav, pos + 14);
            if (format == 0xFFFE) {   // WAVE_FORMAT_EXTENSIBLE: the sub-format says what it is
                if (length < 40) return Error(ErrorCode::BadReply, "short extensible fmt chunk");
                // The sub-format begins at byte 24 of the chunk, and its first two bytes carry the
                // format code that a plain fmt chunk has at byte 0.
                format = le16(wav, pos + 24);
            }
            if (format != 1 || channels != 1 || rate != VoiceConverter::kSampleRate || bits != 16) {
                return Error(ErrorCode::Unsupported, "WAV is not 8000 Hz mono 16-bit PCM");
            }
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen) return Error(ErrorCode::BadReply, "data chunk before fmt chunk");
            // A recorder that was stopped hard may leave the length unset or too large: the
            // samples end with the file.
            std::uint64_t n = std::min(length, available);
            // Half a sample at the end is dropped: 321 bytes become 320.
            n -= n % 2;
            return wav.substr(pos, n);
        }
        // A chunk of 5 bytes moves the walk on by 6. A length past the end of the file just ends
        // the loop, and the error below is returned.
        pos += length + (length & 1);   // chunks are padded to even lengths
    }
    return Error(ErrorCode::BadReply, formatSeen ? "no data chunk" : "no fmt chunk");
}

Result<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error(ErrorCode::IoError, "cannot open " + path);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error(ErrorCode::IoError, "cannot read " + path);
    return data;
}

using platform::modules::AmrNbLibrary;

// Each state must go back to the library that made it, so the deleter carries the function table.
// unique_ptr skips the deleter for null, so a failed start is not followed by an exit call.
struct EncoderDeleter {
    const AmrNbLibrary* codec;
    void operator()(void* state) const { codec->Encoder_Interface_exit(state); }
};
struct DecoderDeleter {
    const AmrNbLibrary* codec;
    void operator()(void* state) const { codec->Decoder_Interface_exit(state); }
};

}  // namespace

Result<std::string> VoiceConverter::amrFromWavData(std::string_view wav) {
    auto pcm = pcmOfWav(wav);
    if (!pcm) return pcm.error();
    const std::size_t samples = pcm->size() / 2;
    if (samples == 0) return Error(ErrorCode::BadReply, "WAV holds no samples");

    // The codec is loaded with the first voice.
    auto library = platform::modules::amrNbLibrary();
    if (!library) return library.error();
    const AmrNbLibrary* codec = *library;
    std::unique_ptr<void, EncoderDeleter> encoder(codec->Encoder_Interface_init(0), EncoderDeleter{codec});   // no DTX
    if (!encoder) return Error(ErrorCode::Unknown, "AMR encoder failed to start");

    // Rounds up: 8001 samples make 51 frames, the last with one real sample and 159 zeros.
    const std::size_t frames = (samples + kSamplesPerFrame - 1) / kSamplesPerFrame;
    std::string out(kAmrMagic);
    out.reserve(kAmrMagic.size() + frames * kMaxFrameBytes);
    std::array<short, kSamplesPerFrame> speech{};
    std::array<unsigned char, 64> frame{};
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t first = f * kSamplesPerFrame;
        const std::size_t count = std::min<std::size_t>(kSamplesPerFrame, samples - first);
        for (std::size_t i = 0; i < kSamplesPerFrame; ++i) {
            // The zeros must be written each time, since the buffer still holds the samples of the
            // frame before.
            speech[i] = i < count ? static_cast<short>(le16(*pcm, (first + i) * 2)) : short{0};
        }
        const int n = codec->Encoder_Interface_Encode(encoder.get(), MR122, speech.data(), frame.data(), 0);
        // One bad frame gives up the whole conversion; no partly encoded voice is returned. The
        // upper bound also keeps the output within the size reserved above.
        if (n <= 0 || n > kMaxFrameBytes) return Error(ErrorCode::Unknown, "AMR encoder failed");
        out.append(reinterpret_cast<const char*>(frame.data()), static_cast<std::size_t>(n));
    }
    return out;
}

Result<std::string> VoiceConverter::wavFromAmrData(std::string_view amr) {
    // substr clips at the end of the input, so one shorter than the magic, even an empty one,
    // compares unequal and is refused without reading past it.
    if (amr.substr(0, kAmrMagic.size()) != kAmrMagic) {
        return Error(ErrorCode::BadReply, "not an AMR file");
    }
    auto library = platform::modules::amrNbLibrary();
    if (!library) return library.error();
    const AmrNbLibrary* codec = *library;
    std::unique_ptr<void, DecoderDeleter> decoder(codec->Decoder_Interface_init(), DecoderDeleter{codec});
    if (!decoder) return Error(ErrorCode::Unknown, "AMR decoder failed to start");

    std::string pcm;
    pcm.reserve((amr.size() / 32 + 1) * kSamplesPerFrame * 2);
    std::array<unsigned char, kMaxFrameBytes> frame{};
    std::array<short, kSamplesPerFrame> speech{};
    std::size_t pos = kAmrMagic.size();
    std::size_t decoded = 0;
    // The WAV header holds 32-bit lengths.
    constexpr std::size_t kMaxPcmBytes = std::numeric_limits<std::uint32_t>::max() - 36;
    while (pos < amr.size()) {
        const auto header = static_cast<unsigned char>(amr[pos]);
        // The frame type is in bits 3 to 6 of the header byte: 0x3C gives type 7, which is 32
        // bytes.
        const int length = kFrameBytes[(header >> 3) & 0x0F];
        if (length == 0 || pos + static_cast<std::size_t>(length) > amr.size()) break;   // damaged tail
        if (pcm.size() + kSamplesPerFrame * 2 > kMaxPcmBytes) break;
        // Frames differ in length; without this a short one would be followed by leftover bytes of
        // a longer one before it.
        frame.fill(0);
        std::memcpy(frame.data(), amr.data() + pos, static_cast<std::size_t>(length));
        codec->Decoder_Interface_Decode(decoder.get(), frame.data(), speech.data(), 0);
        for (short s : speech) putLe16(pcm, static_cast<std::uint16_t>(s));
        pos += static_cast<std::size_t>(length);
        ++decoded;
    }
    if (decoded == 0) return Error(ErrorCode::BadReply, "no AMR frame could be decoded");
    // Reached only after one of the breaks above; what was decoded so far is still returned.
    if (pos < amr.size()) {
        platform::logLine("VoiceConverter", "AMR data damaged after frame " + std::to_string(decoded));
    }

    std::string wav;
    wav.reserve(44 + pcm.size());
    wav.append("RIFF");
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the
    // data header, then the samples. One frame of 320 bytes gives 356, in a file of 364.
    putLe32(wav, static_cast<std::uint32_t>(36 + pcm.size()));
    wav.append("WAVEfmt ");
    putLe32(wav, 16);
    putLe16(wav, 1);                      // PCM
    putLe16(wav, 1);                      // mono
    putLe32(wav, kSampleRate);
    putLe32(wav, kSampleRate * 2);        // byte rate
    putLe16(wav, 2);                      // block align
    putLe16(wav, 16);                     // bits per sample
    wav.append("data");
    putLe32(wav, static_cast<std::uint32_t>(pcm.size()));
    wav.append(pcm);
    return wav;
}

// A conversion that fails is logged with its reason, while an unreadable input just gives false.
// In both cases nothing is written to `amrSavePath`.
bool VoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
    auto wav = readFile(wavPath);
    if (!wav) return false;
    auto amr = amrFromWavData(*wav);
    if (!amr) {
        platform::logLine("VoiceConverter", "wavToAmr: " + amr.error().message);
        return false;
    }
    return bool(platform::files::writeAtomically(amrSavePath, *amr));
}

bool VoiceConverter::amrToWav(const std::string& amrPath, const std::string& wavSavePath) {
    auto amr = readFile(amrPath);
    if (!amr) return false;
    auto wav = wavFromAmrData(*amr);
    if (!wav) {
        platform::logLine("VoiceConverter", "amrToWav: " + wav.error().message);
        return false;
    }
    return bool(platform::files::writeAtomically(wavSavePath, *wav));
}
