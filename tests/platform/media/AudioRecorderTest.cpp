/*
 * Exercises a voice recorder end to end: record, move time on with advance(), then stop, finish,
 * cancel or interrupt, and check both the recorder's state and the WAV file left on disk. The
 * microphone is AudioSession's shared file input, so a test that needs known sound must install it
 * before it starts recording. Expected levels, lengths and durations are exact because they follow
 * from sample counts at 8000 Hz rather than from a real device. Failures are checked through the
 * reason that finish() gives and through whether a file remains.
 */
#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioWav.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace platform::media {
namespace {

// 8000 Hz mono: `seconds` of a square wave at `amplitude` (0-1 of full scale).
std::vector<std::int16_t> square(double seconds, double amplitude) {
    // Rounded, not truncated, so a product such as 0.1 * 8000 gives 800 samples even if the
    // floating-point result falls just below.
    std::vector<std::int16_t> out(std::size_t(std::lround(seconds * 8000)));
    auto peak = std::int16_t(std::lround(amplitude * 32767));
    // Ten samples low, then ten high: a period of 20 samples, or 400 Hz at 8000 Hz. Any 50 ms
    // stretch (400 samples) inside one tone therefore contains its peak. The low half is -peak, at
    // most -32767, so both halves have the same magnitude.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (i / 10) % 2 ? peak : std::int16_t(-peak);
    return out;
}

class AudioRecorderTest : public testing::MainLoopTest {
protected:

    // Creates the folder as well as naming it; only PrepareFailsWithoutAFolder records into a
    // folder that does not exist.
    std::filesystem::path voiceFolder() {
        auto dir = home() / "Library" / "Caches" / "Voice";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // The microphone hears: 0.1 s silence, 0.1 s at a quarter of full scale, 0.1 s at full scale.
    std::vector<std::int16_t> useSpokenInput() {
        // Each part is 800 samples, 2400 in all. The samples are returned so that a test can
        // compare them with what was recorded.
        std::vector<std::int16_t> samples = square(0.1, 0.0);
        auto quarter = square(0.1, 0.25), full = square(0.1, 1.0);
        samples.insert(samples.end(), quarter.begin(), quarter.end());
        samples.insert(samples.end(), full.begin(), full.end());
        auto input = home() / "mic.wav";
        EXPECT_TRUE(writeWavFile(input, AudioClip{8000, 1, samples}));
        AudioSession::shared().setFileInput(input);
        return samples;
    }

    // Returns null after noting the failure, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::shared_ptr<AudioRecorder> makeRecorder(const std::string& name = "20240101120000") {
        auto recorder = AudioRecorder::create(voiceFolder() / (name + ".wav"));
        EXPECT_TRUE(recorder);
        return recorder ? *recorder : nullptr;
    }
};

// Each reading covers the 50 ms before it, so two readings fall in each 0.1 s part of the input.
// The seventh, at 0.35 s, comes after the input has run out at 0.3 s and reads zero.
TEST_F(AudioRecorderTest, MeterPolledEveryFiftyMillisecondsFollowsTheVoiceAndTheFileHoldsIt) {
    auto spoken = useSpokenInput();
    auto recorder = makeRecorder();
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->prepareToRecord());
    ASSERT_TRUE(recorder->record());

    std::vector<double> levels;
    std::vector<double> peaks;
    auto meter = Timer::scheduled(0.05, true, [&](Timer&) {
        levels.push_back(recorder->peekLevel());
        peaks.push_back(recorder->peakPower(0));
    });
    advance(0.35);
    meter->invalidate();
    bool finished = false;
    // Set before stop(), and read only after the loop has drained, so the check holds whether the
    // callback comes at once or on a later turn.
    recorder->onFinish = [&](bool ok) { finished = ok; };
    recorder->stop();
    runUntilIdle();

    ASSERT_EQ(levels.size(), 7u);
    // Levels are fractions of 32768 while square() scales by 32767. A quarter is 8191.75, rounded
    // to 8192, which gives exactly 0.25; full scale gives 32767 / 32768, just under 1.
    const double quarter = std::lround(0.25 * 32767) / 32768.0;
    const double full = 32767 / 32768.0;
    std::vector<double> expected = {0, 0, quarter, quarter, full, full, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(levels[i], expected[i], 1e-9);
        EXPECT_NEAR(peaks[i], AudioLevelMeter::toDecibels(expected[i]), 1e-9);
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(recorder->isRecording());

    auto clip = readWavFile(recorder->file());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->channels, 1);
    ASSERT_EQ(clip->samples.size(), 2800u);   // 0.35 s: the input, then silence
    EXPECT_TRUE(std::equal(spoken.begin(), spoken.end(), clip->samples.begin()));
    // The input ends at sample 2400; the last 400 samples are the 50 ms recorded after it.
    EXPECT_TRUE(std::all_of(clip->samples.begin() + 2400, clip->samples.end(), [](auto s) { return s == 0; }));
}

// At 0.25 s the input is in its full-scale part, so a silent reading can only come from metering
// being off. Recording also starts here without prepareToRecord().
TEST_F(AudioRecorderTest, MeterIsSilentWhileMeteringIsOff) {
    useSpokenInput();
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(0.25);
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPower(0), AudioLevelMeter::kSilenceDb);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 0.25);
}

TEST_F(AudioRecorderTest, FinishReportsWhyNothingWasRecorded) {
    struct Case {
        const char* name;
        // Brings a fresh recorder to the state under test; the loop below then calls finish(0.5)
        // on it.
        std::function<void(AudioRecorder&)> act;
        RecordingFailure expected;
        bool fileRemains;
    };
    const Case cases[] = {
        {"never started", [](AudioRecorder&) {}, RecordingFailure::NotBegun, false},
        {"microphone refused",
         [](AudioRecorder& r) {
             // The refusal is set on the shared session, so it must be reset before the next case
             // runs.
             AudioSession::shared().setRecordPermission(RecordPermission::Denied);
             EXPECT_FALSE(r.record());
             EXPECT_EQ(r.lastError()->code, ErrorCode::PermissionDenied);
         },
         RecordingFailure::NotBegun, false},
        {"unreadable input",
         [this](AudioRecorder& r) {
             auto bad = home() / "bad.wav";
             std::ofstream(bad) << "RIFF....WAVEjunk";
             AudioSession::shared().setFileInput(bad);
             EXPECT_FALSE(r.record());
         },
         // The prepared, empty file stays, as after any failed start.
         RecordingFailure::NotBegun, true},
        {"shorter than the minimum",
         [this](AudioRecorder& r) {
             EXPECT_TRUE(r.record());
             // 0.45 s is just under the 0.5 s passed to finish(); the short file is expected to be
             // removed.
             advance(0.45);
         },
         RecordingFailure::TooShort, false},
        {"file cannot be written",
         [](AudioRecorder& r) {
             EXPECT_TRUE(r.record());
             // Recording has already begun when its folder is replaced by a plain file of the same
             // name, so the path can no longer be written to and finish() must report Failed
             // rather than NotBegun.
             std::filesystem::remove_all(r.file().parent_path());
             std::filesystem::create_directories(r.file().parent_path().parent_path());
             std::ofstream(r.file().parent_path()) << "a file where the folder was";
         },
         RecordingFailure::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets come before makeRecorder(): the session drops the refused permission or bad
        // input of the case before, and the removed folder takes any leftover recording with it,
        // which would otherwise upset fileRemains.
        AudioSession::resetShared();
        std::filesystem::remove_all(home() / "Library" / "Caches");
        auto recorder = makeRecorder();
        c.act(*recorder);
        auto result = recorder->finish(0.5);
        ASSERT_FALSE(result);
        EXPECT_EQ(recordingFailureOf(result.error()), c.expected);
        EXPECT_EQ(std::filesystem::is_regular_file(recorder->file()), c.fileRemains);
        EXPECT_FALSE(recorder->isRecording());
    }
}

// The duration is checked twice, as reported by the recorder and as read from the file, so the two
// must agree: 1.2 s is 9600 samples.
TEST_F(AudioRecorderTest, FinishHandsOverALongEnoughRecording) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(1.2);
    auto result = recorder->finish(0.5);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->duration, 1.2);
    auto duration = wavFileDuration(result->file);
    ASSERT_TRUE(duration);
    EXPECT_DOUBLE_EQ(*duration, 1.2);
}

TEST_F(AudioRecorderTest, ANewRecordingReplacesTheFileAndCancelRemovesIt) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(1.0);
    recorder->stop();
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    recorder->stop();
    // 0.5 s, not 1.5 s: the second record() starts the file afresh instead of adding to the first
    // recording.
    EXPECT_DOUBLE_EQ(*wavFileDuration(recorder->file()), 0.5);

    ASSERT_TRUE(recorder->record());
    advance(0.5);
    recorder->cancel();
    EXPECT_FALSE(std::filesystem::exists(recorder->file()));
    EXPECT_FALSE(recorder->isRecording());
}

// The second interrupt() finds nothing recording, so the callback must not run again. What was
// recorded up to the first one, 0.8 s, stays in the file.
TEST_F(AudioRecorderTest, InterruptionEndsTheRecordingAndKeepsWhatWasSaid) {
    auto recorder = makeRecorder();
    int interrupted = 0;
    recorder->onInterrupted = [&] { ++interrupted; };
    ASSERT_TRUE(recorder->record());
    advance(0.8);
    AudioSession::shared().interrupt();
    AudioSession::shared().interrupt();
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_DOUBLE_EQ(*wavFileDuration(recorder->file()), 0.8);
}

// Stereo, 8-bit and another format id are each refused by create() itself, before any recording.
// The sample rate is not fixed: 16000 Hz is accepted.
TEST_F(AudioRecorderTest, OnlyVoiceLayoutsAreAccepted) {
    RecorderSettings stereo;
    stereo.channels = 2;
    RecorderSettings eightBit;
    eightBit.bitDepth = 8;
    RecorderSettings aac;
    aac.formatId = 0x61616320;
    RecorderSettings wideband;
    wideband.sampleRate = 16000;
    for (const auto& s : {stereo, eightBit, aac}) {
        auto r = AudioRecorder::create(voiceFolder() / "x.wav", s);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, ErrorCode::Unsupported);
    }
    EXPECT_TRUE(AudioRecorder::create(voiceFolder() / "x.wav", wideband));
}

// create() succeeds without looking for the folder; the missing folder shows only when the file
// has to be prepared, and record() fails for the same reason.
TEST_F(AudioRecorderTest, PrepareFailsWithoutAFolder) {
    auto r = AudioRecorder::create(home() / "missing" / "x.wav");
    ASSERT_TRUE(r);
    EXPECT_FALSE((*r)->prepareToRecord());
    EXPECT_FALSE((*r)->record());
}

}  // namespace
}  // namespace platform::media
