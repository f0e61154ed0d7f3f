/*
 * Records and plays short clips through the SDL backend while a real run loop turns on the system
 * clock. The fixture selects the driver and backend before each test and undoes both after it.
 * Because time is real, the tests wait for a condition up to a limit and check lower bounds, and
 * they skip where SDL cannot open a device.
 */
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Settings.h"
#include "platform/media/AudioWav.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace platform::media {
namespace {

// The SDL backend against SDL's "dummy" driver (silence in, nothing out, at real speed): the
// device plumbing, threads and the end of playback, on a real clock.
class AudioSdlTest : public ::testing::Test {
protected:
    AudioSdlTest() {
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) previousDriver_ = d;
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The session is reset after the driver is chosen, so that audio opened from here on finds
        // the variable already set.
        AudioSession::resetShared();
        AudioSession::shared().setBackend(AudioBackend::Sdl);
    }
    ~AudioSdlTest() override {
        // The session goes first, while its driver is still selected; only then is the environment
        // put back.
        AudioSession::resetShared();
        if (previousDriver_) ::setenv("SDL_AUDIODRIVER", previousDriver_->c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

    // Empty when the variable was not set, in which case the destructor unsets it instead of
    // restoring a value.
    std::optional<std::string> previousDriver_;
    // Order matters: the loop refers to the clock and the scope to the loop, and members are
    // destroyed in reverse.
    SystemClock clock_;
    RunLoop loop_{clock_};
    MainLoopScope scope_{loop_};
    testing::TempDir dir_;
};

TEST_F(AudioSdlTest, RecordsFromTheInputDeviceIntoAVoiceFile) {
    auto recorder = AudioRecorder::create(dir_.path() / "voice.wav");
    ASSERT_TRUE(recorder);
    if (!(*recorder)->record()) GTEST_SKIP() << "no SDL capture here: " << (*recorder)->lastError()->message;
    ASSERT_TRUE(loop_.runUntil([&] { return (*recorder)->currentTime() >= 0.2; }, testing::kWaitLimit));
    EXPECT_GE((*recorder)->peekLevel(), 0.0);
    auto result = (*recorder)->finish(0.1);
    ASSERT_TRUE(result);
    auto clip = readWavFile(result->file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_GE(clip->duration(), 0.2);
}

TEST_F(AudioSdlTest, PlaybackEndsOnceWhenTheDeviceHasPlayedIt) {
    auto file = dir_.path() / "tone.wav";
    // 1600 samples at 8000 Hz are 0.2 s of sound.
    ASSERT_TRUE(writeWavFile(file, AudioClip{8000, 1, std::vector<std::int16_t>(1600, 3000)}));
    auto player = AudioPlayer::create(file);
    ASSERT_TRUE(player);
    std::vector<PlaybackEnd> ends;
    if (!(*player)->play([&](PlaybackEnd e) { ends.push_back(e); })) GTEST_SKIP() << "no SDL output here";
    ASSERT_TRUE(loop_.runUntil([&] { return !ends.empty(); }, testing::kWaitLimit));
    // Comparing the whole vector also catches a second end report.
    EXPECT_EQ(ends, std::vector<PlaybackEnd>{PlaybackEnd::Finished});
    EXPECT_FALSE((*player)->isPlaying());
}

}  // namespace
}  // namespace platform::media
