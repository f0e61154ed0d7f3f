/*
 * Tests playback of WAV files against the fixture's clock, and the WAV reading, writing and
 * converting beneath it. A test writes a clip of known length, creates a player on it, and moves
 * time forward by hand, so the end of playback falls on an exact instant. Completions are gathered
 * in one list, which shows how playback ended and that it was reported once. They arrive from the
 * main loop and not from within the call that ended playback, so the loop must run before the list
 * is checked.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Settings.h"
#include "platform/media/AudioWav.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::media {
namespace {

class AudioPlayerTest : public testing::MainLoopTest {
protected:

    std::filesystem::path voice(double seconds, const std::string& name = "voice.wav") {
        auto path = home() / name;
        // In mono at 8000 samples a second, 1.5 seconds become 12000 samples; a fraction of a
        // sample is cut off.
        AudioClip clip{8000, 1, std::vector<std::int16_t>(std::size_t(seconds * 8000), 1000)};
        EXPECT_TRUE(writeWavFile(path, clip));
        return path;
    }

    std::shared_ptr<AudioPlayer> player(double seconds) {
        auto p = AudioPlayer::create(voice(seconds));
        EXPECT_TRUE(p);
        return p ? *p : nullptr;
    }

    std::vector<PlaybackEnd> ends_;
    AudioPlayer::Completion recordEnd() {
        // Captures the fixture, not the player, so it can still record an end after the player has
        // been dropped.
        return [this](PlaybackEnd e) { ends_.push_back(e); };
    }
};

TEST_F(AudioPlayerTest, PlaybackEndsOnceAtItsDuration) {
    auto p = player(1.5);
    EXPECT_DOUBLE_EQ(p->duration(), 1.5);
    ASSERT_TRUE(p->play(recordEnd()));
    advance(1.0);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_DOUBLE_EQ(p->currentTime(), 1.0);
    EXPECT_TRUE(ends_.empty());
    advance(0.5);
    EXPECT_EQ(ends_, std::vector<PlaybackEnd>{PlaybackEnd::Finished});
    EXPECT_FALSE(p->isPlaying());
    // Reaching the end rewinds to 0, unlike stop(), which keeps the position.
    EXPECT_DOUBLE_EQ(p->currentTime(), 0.0);
    // Stopping a player that has already finished must not report a second end.
    p->stop();
    advance(10);
    EXPECT_EQ(ends_.size(), 1u);
}

TEST_F(AudioPlayerTest, EveryWayOfEndingAnswersExactlyOnceAndNeverInsideTheCall) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<AudioPlayer>&)> end;
        PlaybackEnd expected;
    };
    const Case cases[] = {
        {"stop", [](auto& p) { p->stop(); }, PlaybackEnd::Stopped},
        {"stop twice", [](auto& p) { p->stop(); p->stop(); }, PlaybackEnd::Stopped},
        {"player dropped", [](auto& p) { p.reset(); }, PlaybackEnd::Stopped},
        {"session interrupted", [](auto&) { AudioSession::shared().interrupt(); }, PlaybackEnd::Interrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ends_.clear();
        auto p = player(2.0);
        ASSERT_TRUE(p->play(recordEnd()));
        advance(0.5);
        c.end(p);
        // Still empty right after the call: the answer is only queued, so a caller never has its
        // completion run in the middle of its own stop().
        EXPECT_TRUE(ends_.empty());
        runUntilIdle();
        EXPECT_EQ(ends_, std::vector<PlaybackEnd>{c.expected});
        advance(5);
        EXPECT_EQ(ends_.size(), 1u);
        // The case that drops the player leaves a null pointer here; its completion has arrived
        // all the same.
        if (p) {
            EXPECT_FALSE(p->isPlaying());
            EXPECT_DOUBLE_EQ(p->currentTime(), 0.5);
        }
    }
}

TEST_F(AudioPlayerTest, PlayWhilePlayingKeepsTheRunningPlaybackAndItsCompletion) {
    auto p = player(1.0);
    ASSERT_TRUE(p->play(recordEnd()));
    advance(0.4);
    bool secondCalled = false;
    // The second call is refused and its completion is discarded without being called; the first
    // playback keeps its own end time.
    EXPECT_FALSE(p->play([&](PlaybackEnd) { secondCalled = true; }));
    advance(0.6);
    EXPECT_EQ(ends_, std::vector<PlaybackEnd>{PlaybackEnd::Finished});
    EXPECT_FALSE(secondCalled);
}

TEST_F(AudioPlayerTest, StopThenPlayResumesAndAReplayStartsOver) {
    auto p = player(1.0);
    ASSERT_TRUE(p->play(recordEnd()));
    advance(0.3);
    p->stop();
    ASSERT_TRUE(p->play(recordEnd()));
    // Playback resumes at 0.3, so 0.69 more brings it to 0.99, and the final 0.01 completes the
    // second.
    advance(0.69);
    EXPECT_TRUE(p->isPlaying());
    advance(0.01);
    EXPECT_EQ(ends_, (std::vector<PlaybackEnd>{PlaybackEnd::Stopped, PlaybackEnd::Finished}));
    // The finish rewound the player, so this run needs the full second again.
    ASSERT_TRUE(p->play(recordEnd()));
    advance(0.99);
    EXPECT_EQ(ends_.size(), 2u);
    advance(0.01);
    EXPECT_EQ(ends_.size(), 3u);
}

TEST_F(AudioPlayerTest, UnreadableFilesAreRefusedAtCreation) {
    // The header is 44 bytes long, so 30 bytes end inside the format fields, before any sample.
    auto truncated = encodeWav(AudioClip{8000, 1, std::vector<std::int16_t>(800, 5)}).substr(0, 30);
    struct Case {
        const char* name;
        std::string bytes;   // empty: no file at all
        ErrorCode expected;
    };
    // The explicit length of 12 keeps the zero bytes of the RIFF size, where a plain literal would
    // end at the first one.
    const Case cases[] = {
        {"missing", "", ErrorCode::NotFound},
        {"not audio", "hello, this is text", ErrorCode::InvalidArgument},
        {"riff without a format", std::string("RIFF\x04\0\0\0WAVE", 12), ErrorCode::InvalidArgument},
        {"cut inside the header", truncated, ErrorCode::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = home() / "broken.wav";
        // Removes the previous round's file, so a case with no bytes really has no file to open.
        std::filesystem::remove(path);
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        auto p = AudioPlayer::create(path);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().code, c.expected);
        EXPECT_FALSE(wavFileDuration(path));
    }
}

TEST(AudioWav, ConvertsOtherLayoutsToVoiceFormat) {
    // One second of 16 kHz stereo becomes one second of 8 kHz mono.
    AudioClip stereo{16000, 2, std::vector<std::int16_t>(32000, 2000)};
    auto decoded = decodeWav(encodeWav(stereo));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->channels, 2);
    EXPECT_DOUBLE_EQ(decoded->duration(), 1.0);
    auto voice = convertClip(*decoded, 8000, 1);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->sampleRate, 8000);
    EXPECT_EQ(voice->channels, 1);
    EXPECT_EQ(voice->frames(), 8000u);
    // The input is constant, so mixing and resampling must keep its level; a sample from the
    // middle stays clear of edge effects.
    EXPECT_EQ(voice->samples[4000], 2000);
}

TEST(AudioWav, HeaderCarriesTheFinalLengths) {
    AudioClip clip{8000, 1, std::vector<std::int16_t>(10, 7)};
    std::string wav = encodeWav(clip);
    // 44 bytes of header plus 10 samples of 2 bytes each.
    ASSERT_EQ(wav.size(), 64u);
    auto le32 = [&](std::size_t at) {
        // Going through uint8_t first matters where char is signed: a byte of 0x80 or more would
        // otherwise extend its sign into the higher bits.
        return std::uint32_t(std::uint8_t(wav[at])) | std::uint32_t(std::uint8_t(wav[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(wav[at + 2])) << 16 | std::uint32_t(std::uint8_t(wav[at + 3])) << 24;
    };
    // The RIFF size leaves out its own first 8 bytes: 64 - 8 = 56.
    EXPECT_EQ(le32(4), 56u);     // RIFF size
    EXPECT_EQ(le32(24), 8000u);  // rate
    // 8000 frames a second, one channel, 2 bytes per sample.
    EXPECT_EQ(le32(28), 16000u); // byte rate
    EXPECT_EQ(le32(40), 20u);    // data size
}

// A file cut short, or one whose data chunk claims 4 GB, is read as the samples it holds.
TEST(AudioWav, AChunkClaimingMoreThanTheFileHoldsIsReadAsWhatIsThere) {
    const std::string whole = encodeWav(AudioClip{8000, 1, std::vector<std::int16_t>(10, 7)});
    struct Case {
        const char* name;
        // The length written into the header, which may exceed what is there. In the first case 20
        // bytes are declared but 12 remain after the header, giving 6 frames.
        std::uint32_t declaredData;
        std::size_t keptBytes;
        std::size_t frames;
    } cases[] = {
        {"cut after six samples", 20, 44 + 12, 6},
        {"data claims 4 GB", 0xffffff80u, whole.size(), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wav = whole.substr(0, c.keptBytes);
        // Overwrites the data size at bytes 40 to 43, lowest byte first.
        for (int i = 0; i < 4; ++i) wav[std::size_t(40 + i)] = char((c.declaredData >> (8 * i)) & 0xff);
        auto decoded = decodeWav(wav);
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(decoded->frames(), c.frames);
    }
}

}  // namespace
}  // namespace platform::media
