/*
 * Conversion between WAV and AMR is checked through files and in memory. The helpers build WAV
 * bytes chunk by chunk, so a test can bend one header field at a time, and others turn converted
 * WAV data back into samples. AMR loses detail, so round trips are judged by length, loudness and
 * the course of the energy, not sample by sample. The tables then give broken headers and frames
 * with the number of frames expected, and the last test checks that failures leave nothing on
 * disk.
 */
#include "orchard/service/VoiceConverter.h"

#include "tests/orchard/OrchardTestData.h"

#include "platform/modules/Module.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path fixturePath() { return recordedWishVoicePath(); }

// Binary mode keeps the bytes as they are on every platform. The stream closes when the function
// returns, so the converter finds the file complete.
void writeAll(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

// Low byte first, as WAV requires: 8000 is 0x1F40 and becomes 40 1F.
void putLe16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, so 8000 becomes 40 1F 00 00.
void putLe32(std::string& s, std::uint32_t v) {
    putLe16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    putLe16(s, static_cast<std::uint16_t>(v >> 16));
}

// The length field counts the body without the padding byte. A body of "abc" gives length 3 but
// takes up four bytes, which keeps the next chunk at an even offset.
std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string s = id;
    putLe32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (pad && body.size() % 2) s.push_back('\0');
    return s;
}

// The byte rate and the block size are derived from the other fields so that they agree. One
// channel at 8000 Hz with 16 bits gives 16000 bytes per second and 2 bytes per sample.
std::string fmtBody(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string s;
    putLe16(s, format);
    putLe16(s, channels);
    putLe32(s, rate);
    putLe32(s, rate * channels * bits / 8);
    putLe16(s, static_cast<std::uint16_t>(channels * bits / 8));
    putLe16(s, bits);
    return s;
}

std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The RIFF length leaves out the first eight bytes, the tag and the length itself, but counts
    // the four letters of "WAVE".
    putLe32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

std::string pcmOf(const std::vector<std::int16_t>& samples) {
    std::string s;
    // The cast to unsigned keeps the bit pattern of negative samples: -2 becomes 0xFFFE and is
    // written as FE FF.
    for (auto v : samples) putLe16(s, static_cast<std::uint16_t>(v));
    return s;
}

// A vowel-like test signal: a 140 Hz pulse train through two formant resonances, in syllables.
std::vector<std::int16_t> syntheticSpeech(std::size_t count) {
    std::vector<std::int16_t> out(count);
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / 8000.0;
        // Only the positive half of a 2.5 Hz sine is kept, giving 0.2 s of sound and 0.2 s of
        // silence in turn. Without these syllables the frame energies would hardly vary and their
        // correlation would say little.
        const double envelope = std::max(0.0, std::sin(2 * M_PI * 2.5 * t));
        // One pulse every 57 samples at 8000 Hz is about 140 pulses per second.
        const double excitation = (n % 57 == 0) ? 1.0 : 0.0;
        // Each resonance feeds back its last two outputs. The factors 0.97 and 0.95 are below one,
        // so every pulse dies away instead of building up.
        const double y = excitation + 1.8 * std::cos(2 * M_PI * 700 / 8000) * 0.97 * y1 - 0.97 * 0.97 * y2;
        y2 = y1;
        y1 = y;
        const double z = y + 1.8 * std::cos(2 * M_PI * 1200 / 8000) * 0.95 * z1 - 0.95 * 0.95 * z2;
        z2 = z1;
        z1 = z;
        // Clamped before the cast, because converting a double outside the range of int16 is
        // undefined.
        out[n] = static_cast<std::int16_t>(std::clamp(z * 600.0 * envelope, -32000.0, 32000.0));
    }
    return out;
}

std::vector<std::int16_t> samplesOfWav(const std::string& wav) {
    // Only for WAV files written by the converter: a 44-byte header.
    std::vector<std::int16_t> out;
    // The bound i + 1 leaves out a single byte at the end that makes no whole sample.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        // Without the unsigned cast a low byte of FE could be extended to a negative int, and its
        // set bits would swamp the high byte.
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                (static_cast<unsigned char>(wav[i + 1]) << 8)));
    }
    return out;
}

std::uint32_t le32At(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // Starts at the last byte, the highest one: 40 1F 00 00 builds up as 0, 0, 0x1F and then
    // 0x1F40, which is 8000.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Energy of each 20 ms frame: follows the syllables, and survives a codec's small delay.
std::vector<double> frameEnergies(const std::vector<std::int16_t>& s) {
    std::vector<double> out;
    // 160 samples at 8000 Hz last 20 ms. A part frame at the end is dropped, so 22871 samples give
    // 142 energies.
    for (std::size_t f = 0; f + 160 <= s.size(); f += 160) {
        double e = 0;
        for (std::size_t i = f; i < f + 160; ++i) e += static_cast<double>(s[i]) * s[i];
        out.push_back(e / 160);
    }
    return out;
}

// Pearson correlation over the shorter length. Taking off the means and dividing by both spreads
// makes it blind to a change in volume, which rms() covers instead. Empty or constant input
// divides zero by zero and gives NaN, which fails the comparisons in the tests.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) { ma += a[i]; mb += b[i]; }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// Needs at least one sample, since an empty vector would divide by zero.
double rms(const std::vector<std::int16_t>& s) {
    double e = 0;
    for (auto v : s) e += static_cast<double>(v) * v;
    return std::sqrt(e / static_cast<double>(s.size()));
}

class VoiceConverterTest : public platform::testing::MainLoopTest {
protected:
    fs::path file(const std::string& name) const { return home() / name; }
};

TEST_F(VoiceConverterTest, RecordedSpeechSurvivesTheRoundTripWithItsLengthAndEnergy) {
    ASSERT_TRUE(fs::exists(fixturePath()));
    const std::string original = readAll(fixturePath());
    ASSERT_TRUE(VoiceConverter::wavToAmr(fixturePath().string(), file("v.amr").string()));
    const std::string amr = readAll(file("v.amr"));

    // 22871 samples: 142 whole frames and a part frame padded with silence.
    const std::size_t frames = (22871 + 159) / 160;
    // The file is the 6-byte header and then one header byte and 31 bytes of speech data per
    // frame: 6 + 143 * 32 = 4582.
    ASSERT_EQ(amr.size(), 6 + frames * 32);
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    for (std::size_t f = 0; f < frames; ++f) {
        // The frame type sits in the bits above the lowest three and the quality bit has the value
        // 4: (7 << 3) | 4 is 0x3C.
        ASSERT_EQ(static_cast<unsigned char>(amr[6 + f * 32]), 0x3C) << "frame " << f;   // 12.2 kbit/s, good
    }

    ASSERT_TRUE(VoiceConverter::amrToWav(file("v.amr").string(), file("v.wav").string()));
    const std::string wav = readAll(file("v.wav"));
    // Each frame decodes to 160 samples of two bytes, that is 320 bytes after the 44-byte header.
    ASSERT_EQ(wav.size(), 44 + frames * 320);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32At(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32At(wav, 24), 8000u);
    EXPECT_EQ(le32At(wav, 28), 16000u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32At(wav, 40), frames * 320);

    std::vector<std::int16_t> before;
    for (std::size_t i = 44; i + 1 < original.size(); i += 2) {
        before.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(original[i]) |
                                                   (static_cast<unsigned char>(original[i + 1]) << 8)));
    }
    const auto after = samplesOfWav(wav);
    // The decoded loudness may differ by up to 30 percent. The output is nine samples longer than
    // the recording because of the filled last frame, which hardly moves this ratio.
    EXPECT_NEAR(rms(after) / rms(before), 1.0, 0.3);
    EXPECT_GT(correlation(frameEnergies(before), frameEnergies(after)), 0.9);
}

TEST_F(VoiceConverterTest, SyntheticVoiceRoundTripsInMemory) {
    // Two seconds are exactly 100 frames, so nothing is padded and the decoded length must equal
    // the original one.
    const auto speech = syntheticSpeech(8000 * 2);
    const std::string wav = riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcmOf(speech)));
    auto amr = VoiceConverter::amrFromWavData(wav);
    ASSERT_TRUE(amr);
    EXPECT_EQ(amr->size(), 6 + 100 * 32u);
    auto back = VoiceConverter::wavFromAmrData(*amr);
    ASSERT_TRUE(back);
    const auto after = samplesOfWav(*back);
    ASSERT_EQ(after.size(), speech.size());
    EXPECT_NEAR(rms(after) / rms(speech), 1.0, 0.3);
    EXPECT_GT(correlation(frameEnergies(speech), frameEnergies(after)), 0.9);
}

TEST_F(VoiceConverterTest, WavHeadersAreReadChunkByChunk) {
    platform::LogCapture log;
    // 320 samples make two frames, the count expected wherever the whole data is read.
    const std::string pcm = pcmOf(syntheticSpeech(320));
    std::string extensible = fmtBody(0xFFFE, 1, 8000, 16);
    // The 22 counts the bytes that follow it: 2 for the valid bits, 4 for the channel mask and 16
    // for the format identifier.
    putLe16(extensible, 22);
    putLe16(extensible, 16);
    putLe32(extensible, 0x4);
    // The explicit length of 16 is needed, as the literal contains zero bytes that would otherwise
    // end the string.
    extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    // Written by hand because chunk() would fill in the true length.
    std::string unsetLength = "data";
    putLe32(unsetLength, 0xFFFFFFFF);   // a recorder stopped before it could fix the length
    std::string extraFmt = fmtBody(1, 1, 8000, 16) + std::string("\0\0", 2);

    struct Case {
        const char* name;
        std::string wav;
        bool converts;
        std::size_t frames = 0;
    };
    // The refused cases mostly change one property of the plain file. In the odd chunk case a
    // reader that forgot the padding byte would look for the data chunk one byte early. The part
    // frame has 100 bytes, that is 50 samples, and is filled up to one frame. The fmt chunk cut to
    // 20 bytes has 12 of the 16 it announces.
    const Case cases[] = {
        {"plain", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcm)), true, 2},
        {"list chunk before data", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("LIST", "INFOISFT") + chunk("data", pcm)), true, 2},
        {"odd chunk is padded", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("junk", "abc") + chunk("data", pcm)), true, 2},
        {"fmt with extension bytes", riff(chunk("fmt ", extraFmt) + chunk("data", pcm)), true, 2},
        {"extensible PCM", riff(chunk("fmt ", extensible) + chunk("data", pcm)), true, 2},
        {"data length unset", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + unsetLength + pcm), true, 2},
        {"part frame", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcm.substr(0, 100))), true, 1},
        {"44.1 kHz", riff(chunk("fmt ", fmtBody(1, 1, 44100, 16)) + chunk("data", pcm)), false},
        {"stereo", riff(chunk("fmt ", fmtBody(1, 2, 8000, 16)) + chunk("data", pcm)), false},
        {"8-bit", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", pcm)), false},
        {"float", riff(chunk("fmt ", fmtBody(3, 1, 8000, 16)) + chunk("data", pcm)), false},
        {"no fmt", riff(chunk("data", pcm)), false},
        {"no data", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))), false},
        {"empty data", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "")), false},
        {"fmt longer than file", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)).substr(0, 20)), false},
        {"not riff", "RIFX" + riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcm)).substr(4), false},
        {"amr file", "#!AMR\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto amr = VoiceConverter::amrFromWavData(c.wav);
        // An ASSERT, so that the size below is never asked of an empty result.
        ASSERT_EQ(static_cast<bool>(amr), c.converts);
        if (c.converts) {
            EXPECT_EQ(amr->size(), 6 + c.frames * 32);
        }
    }
}

TEST_F(VoiceConverterTest, AmrFramesAreCheckedBeforeTheyAreDecoded) {
    platform::LogCapture log;
    const std::string wav = riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcmOf(syntheticSpeech(160 * 3))));
    const std::string good = *VoiceConverter::amrFromWavData(wav);   // three 32-byte frames
    // These are bare frame header bytes, with the type shifted left by three and the quality bit
    // added. Type 8 is followed by five bytes, type 15 by none, and type 10 has no defined length.
    const std::string sid(1, static_cast<char>((8 << 3) | 4));
    const std::string noData(1, static_cast<char>((15 << 3) | 4));
    const std::string reserved(1, static_cast<char>((10 << 3) | 4));

    struct Case {
        const char* name;
        std::string amr;
        std::size_t decodedFrames;   // 0: refused
    };
    // The frame type alone tells how long a frame is, so decoding cannot go on past a reserved
    // type: the two good frames behind it are lost and one remains. A cut last frame is dropped
    // and those before it are kept. Comfort noise and no-data frames still take up 20 ms each,
    // hence three frames. The wide-band header shares its first five characters with the right
    // one, so all six have to be compared.
    const Case cases[] = {
        {"three frames", good, 3},
        {"truncated last frame", good.substr(0, good.size() - 1), 2},
        {"header byte only at the end", good + std::string(1, '\x3C'), 3},
        {"reserved frame type stops decoding", good.substr(0, 6 + 32) + reserved + good.substr(6 + 32), 1},
        {"comfort noise and no-data frames", good.substr(0, 6 + 32) + sid + std::string(5, '\0') + noData, 3},
        {"5.15 kbit/s frame", std::string("#!AMR\n") + static_cast<char>((1 << 3) | 4) + std::string(13, '\x55'), 1},
        {"header only", "#!AMR\n", 0},
        {"first frame reserved", std::string("#!AMR\n") + reserved + std::string(40, '\0'), 0},
        {"wide-band header", "#!AMR-WB\n" + good.substr(6), 0},
        {"no header", good.substr(6), 0},
        {"wav file", wav, 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = VoiceConverter::wavFromAmrData(c.amr);
        ASSERT_EQ(static_cast<bool>(out), c.decodedFrames > 0);
        if (out) {
            EXPECT_EQ(out->size(), 44 + c.decodedFrames * 320);
        }
    }
}

// Downloaded files can hold anything after a correct header: whatever the bytes, the decoder
// never reads past the data (the sanitizers watch this test).
TEST_F(VoiceConverterTest, ArbitraryBytesAfterTheHeaderNeverOverread) {
    platform::LogCapture log;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const std::string wav = riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pcmOf(syntheticSpeech(160 * 20))));
    const std::string good = *VoiceConverter::amrFromWavData(wav);
    for (int round = 0; round < 400; ++round) {
        std::string amr;
        // Even rounds put up to 199 random bytes after the header. Odd rounds start from valid
        // frames, which get further into the decoder before something is wrong.
        if (round % 2 == 0) {
            amr = "#!AMR\n";
            const std::size_t n = random() % 200;
            for (std::size_t i = 0; i < n; ++i) amr.push_back(static_cast<char>(random() & 0xFF));
        } else {
            // Cuts the 646 valid bytes to a length from 6 to 645, so the header always stays
            // whole.
            amr = good.substr(0, 6 + random() % (good.size() - 6));
            for (int flips = 0; flips < 4; ++flips) {
                // The + 1 avoids a modulo by zero when only the header is left. It also lets the
                // position equal the size, one past the end, which the next line skips.
                const std::size_t at = 6 + random() % (amr.size() - 6 + 1);
                if (at < amr.size()) amr[at] = static_cast<char>(random() & 0xFF);
            }
        }
        auto out = VoiceConverter::wavFromAmrData(amr);
        // Refusing the bytes and decoding some of them are both accepted, but what is decoded must
        // be whole frames.
        if (out) {
            EXPECT_EQ((out->size() - 44) % 320, 0u);
        }
    }
}

TEST_F(VoiceConverterTest, FailuresLeaveNoOutputFile) {
    platform::LogCapture log;
    // An error page saved under the name of a voice file, used below as input for both directions.
    writeAll(file("bad.amr"), "<html>404</html>");
    EXPECT_FALSE(VoiceConverter::amrToWav(file("bad.amr").string(), file("out.wav").string()));
    EXPECT_FALSE(VoiceConverter::amrToWav(file("missing.amr").string(), file("out.wav").string()));
    EXPECT_FALSE(VoiceConverter::wavToAmr(file("missing.wav").string(), file("out.amr").string()));
    EXPECT_FALSE(VoiceConverter::wavToAmr(file("bad.amr").string(), file("out.amr").string()));
    // The input is good here and only the place for the output is missing.
    EXPECT_FALSE(VoiceConverter::wavToAmr(fixturePath().string(), (file("no-such-folder") / "out.amr").string()));
    {
        // A machine without the codec: the conversion fails, saying so.
        platform::modules::Withheld withheld("amrnb");
        // Input and output path are both usable, so the withheld module is the one reason left to
        // fail.
        EXPECT_FALSE(VoiceConverter::wavToAmr(fixturePath().string(), file("out.amr").string()));
        EXPECT_TRUE(log.contains("the amrnb module cannot be loaded"));
    }
    EXPECT_FALSE(fs::exists(file("out.wav")));
    EXPECT_FALSE(fs::exists(file("out.amr")));
    // Listing the whole folder also finds a temporary file left under another name, which the two
    // checks above would miss.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(home())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"bad.amr"});
}

}  // namespace
