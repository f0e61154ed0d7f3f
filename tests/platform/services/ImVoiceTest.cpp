/*
 * Records, sends, fetches and plays voice messages between two simulated phones, with a generated
 * tone file in place of the microphone. Time moves only when a test calls advance(), and answers
 * to stop and play requests come on a later turn, so a test has to run the loop before it reads
 * them. The audio session is shared by both phones and by all steps of a test: its input,
 * permission and sensor state stay set until something changes them.
 */
#include "platform/foundation/Timer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/AudioWav.h"
#include "platform/services/ImError.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;

namespace {

class ImVoiceTest : public platform::testing::ImTwoDeviceTest {
protected:
    void SetUp() override {
        ImTwoDeviceTest::SetUp();
        // The microphone hears a steady tone at half of full scale.
        media::AudioClip tone;
        // The sign flips every 10 samples while the size stays at 16384, so the level is 16384 /
        // 32768 = 0.5 at whatever moment the meter is read.
        for (int i = 0; i < 8000 * 3; ++i) tone.samples.push_back((i / 10) % 2 ? 16384 : -16384);
        ASSERT_TRUE(media::writeWavFile(home() / "mic.wav", tone));
        media::AudioSession::shared().setFileInput(home() / "mic.wav");
    }
    // `answered` tells a callback that has not run from one that ran; without it, an empty voice
    // and an empty error would look the same in both cases.
    struct Stopped {
        bool answered = false;
        std::shared_ptr<ImMessageBody> voice;
        std::optional<Error> error;
    };
    // Records for `seconds`; `whileRecording` runs once the recording has started.
    Stopped record(double seconds, const std::function<void()>& whileRecording = {}) {
        Stopped out;
        // ADD_FAILURE is used because the ASSERT macros cannot be used in a function that returns
        // a value. The recording steps still run after a failed start, so a case that expects the
        // start to fail cannot use this helper.
        if (auto started = a().chat().startRecordingAudio(); !started) ADD_FAILURE() << started.error().message;
        if (whileRecording) whileRecording();
        advance(seconds);
        a().chat().asyncStopRecordingAudio([&](const std::shared_ptr<ImMessageBody>& v, const std::optional<Error>& e) {
            out.answered = true;
            out.voice = v;
            out.error = e;
        });
        // The answer must not come from inside the stop call. The callback writes to the local
        // `out`, so the loop is run until idle before returning.
        EXPECT_FALSE(out.answered);
        runUntilIdle();
        return out;
    }
};

TEST_F(ImVoiceTest, RecordedVoiceIsSentFetchedAndPlayedOnce) {
    ASSERT_TRUE(a().chat().startRecordingAudio());
    std::vector<double> levels;
    auto meter = Timer::scheduled(0.05, true, [&](Timer&) { levels.push_back(a().audio().peekRecorderVoiceMeter()); });
    advance(2.2);
    // The meter timer is ended before the stop, because the level falls to 0.0 once recording is
    // over and a late reading would break the check for 0.5.
    meter->invalidate();
    ASSERT_FALSE(levels.empty());
    for (double l : levels) EXPECT_NEAR(l, 0.5, 0.01);

    std::shared_ptr<ImMessageBody> voice;
    a().chat().asyncStopRecordingAudio([&](auto& v, const std::optional<Error>& e) {
        EXPECT_FALSE(e);
        voice = v;
    });
    runUntilIdle();
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->messageBodyType(), ImBodyType::Voice);
    // The message carries whole seconds, 2 for a recording of 2.2, while the file keeps the real
    // length.
    EXPECT_EQ(voice->duration(), 2);
    auto length = media::wavFileDuration(voice->localPath());
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 2.2, 0.01);
    EXPECT_EQ(a().audio().peekRecorderVoiceMeter(), 0.0);

    a().chat().asyncSendMessage(ImMessage::create("bob", {voice}));
    runUntilIdle();
    auto got = b().events->received.at(0);
    // The received voice is fetched explicitly, and its status checked, before it is played from
    // the second phone.
    b().chat().asyncFetchMessage(got);
    runUntilIdle();
    ASSERT_EQ(got->firstBody()->attachmentDownloadStatus(), ImDownloadStatus::Downloaded);

    int ended = 0;
    std::optional<Error> error;
    b().chat().asyncPlayAudio(got->firstBody(), [&](const std::optional<Error>& e) {
        ++ended;
        error = e;
    });
    EXPECT_TRUE(b().chat().isPlayingAudio());
    // The voice lasts 2.2 seconds: at 2.0 it is still playing, at 2.3 it has ended. The further 5
    // seconds show that the end is not reported again.
    advance(2.0);
    EXPECT_EQ(ended, 0);
    advance(0.3);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(error);
    EXPECT_FALSE(b().chat().isPlayingAudio());
    advance(5.0);
    EXPECT_EQ(ended, 1);
}

TEST_F(ImVoiceTest, RecordingErrorsCarryTheirCodeAndText) {
    // The recording's folder turns into a file: the finished recording cannot be written.
    auto recordings = bed_.folderOf("phoneA") / "recordings";
    // Runs while the recording is under way, so the start succeeds and only the writing of the
    // finished file fails.
    auto breakFolder = [&] {
        std::filesystem::remove_all(recordings);
        std::ofstream(recordings) << "not a folder";
    };
    // Relies on the case before it having left a plain file at this path: that file is removed and
    // the folder made again. The order of the cases therefore matters.
    auto mendFolder = [&] {
        std::filesystem::remove(recordings);
        std::filesystem::create_directories(recordings);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> whileRecording;
        double seconds;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"too short", [] {}, {}, 0.3, kImErrorRecordingTooShort, "Recording time is too short"},
        {"not kept", [] {}, breakFolder, 1.0, kImErrorRecordingFailed, "Recording failure"},
        {"microphone refused",
         [&] {
             mendFolder();
             media::AudioSession::shared().setRecordPermission(media::RecordPermission::Denied);
         },
         {}, 1.0, kImErrorRecordingNotBegun, "Recording has not yet begun"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // With the microphone refused, the two calls give different codes: the start fails with
        // kImErrorRecordingFailed, and the stop that follows finds no recording and answers
        // kImErrorRecordingNotBegun. It is written out here because record() treats a failed start
        // as a test failure.
        if (c.code == kImErrorRecordingNotBegun) {
            auto started = a().chat().startRecordingAudio();
            ASSERT_FALSE(started);
            EXPECT_EQ(started.error().status, kImErrorRecordingFailed);
            advance(c.seconds);
            Stopped out;
            a().chat().asyncStopRecordingAudio([&](auto& v, auto& e) {
                out.answered = true;
                out.voice = v;
                out.error = e;
            });
            runUntilIdle();
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->status, c.code);
            EXPECT_EQ(out.error->message, c.text);
            EXPECT_FALSE(out.voice);
            continue;
        }
        auto out = record(c.seconds, c.whileRecording);
        ASSERT_TRUE(out.answered);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->status, c.code);
        EXPECT_EQ(out.error->message, c.text);
        EXPECT_FALSE(out.voice);
    }

    // A cancelled recording leaves nothing to stop.
    media::AudioSession::shared().setRecordPermission(media::RecordPermission::Granted);
    ASSERT_TRUE(a().chat().startRecordingAudio());
    advance(1.0);
    a().chat().asyncCancelRecordingAudio();
    std::optional<Error> error;
    a().chat().asyncStopRecordingAudio([&](auto&, auto& e) { error = e; });
    runUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, kImErrorRecordingNotBegun);
}

TEST_F(ImVoiceTest, ReplacedPlaybackEndsSilentlyAndAStopIsReportedOnce) {
    auto first = record(1.0).voice;
    auto second = record(1.0).voice;
    ASSERT_TRUE(first && second);

    int firstEnded = 0, secondEnded = 0;
    a().chat().asyncPlayAudio(first, [&](auto&) { ++firstEnded; });
    advance(0.5);
    // The first voice is halfway through its 1 second when the second takes over. Its callback
    // must stay silent both now and when its own end would have come.
    a().chat().asyncPlayAudio(second, [&](auto&) { ++secondEnded; });
    advance(0.5);
    a().chat().stopPlayingAudio();
    runUntilIdle();
    // Runs well past the natural end of both voices, so a second report after the manual stop
    // would show up in the counts.
    advance(3.0);
    EXPECT_EQ(firstEnded, 0) << "a replaced voice must not clear the marks of the one replacing it";
    EXPECT_EQ(secondEnded, 1);

    std::optional<Error> error;
    // A file that is not there is reported through the same callback, with the playback error.
    a().chat().asyncPlayAudio(ImMessageBody::voice(home() / "missing.wav", 1), [&](auto& e) { error = e; });
    runUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, kImErrorPlaybackFailed);
}

TEST_F(ImVoiceTest, OutputRouteProximityAndInterruption) {
    auto& audio = a().audio();
    audio.switchAudioOutputDevice(ImAudioOutputDevice::Earpiece);
    // The route of the shared session changes within the call; no turn of the loop is needed.
    EXPECT_EQ(media::AudioSession::shared().route(), media::AudioRoute::Earpiece);
    audio.switchAudioOutputDevice(ImAudioOutputDevice::Speaker);
    EXPECT_EQ(audio.audioOutputDevice(), ImAudioOutputDevice::Speaker);

    a().events->clear();
    // The sensor already reads near before monitoring starts. Nothing is reported for this change
    // itself, but switching monitoring on reports the present state, which gives the first "1".
    media::AudioSession::shared().setProximitySensor(true);   // not monitored yet
    runUntilIdle();
    audio.enableProximitySensor();
    runUntilIdle();
    auto before = a().events->events().size();
    media::AudioSession::shared().setProximitySensor(false);
    // Away and near again within one turn must give two separate events, although the state ends
    // where it began.
    media::AudioSession::shared().setProximitySensor(true);
    EXPECT_EQ(a().events->events().size(), before) << "told on a later turn";
    runUntilIdle();
    audio.disableProximitySensor();
    media::AudioSession::shared().setProximitySensor(false);
    runUntilIdle();
    // Already near when switched on; away; near again; switching off is not reported.
    EXPECT_EQ(a().events->eventsStartingWith("proximitySensorChanged"),
              (std::vector<std::string>{"proximitySensorChanged 1", "proximitySensorChanged 0",
                                        "proximitySensorChanged 1"}));

    ASSERT_TRUE(a().chat().startRecordingAudio());
    advance(1.0);
    media::AudioSession::shared().interrupt();
    runUntilIdle();
    EXPECT_EQ(a().events->count("didInterruptionRecordAudio"), 1u);
}

}  // namespace
