/*
 * Checks how voice recordings are named, placed and configured, and how a recorder lives from
 * begin to end. A fixed wall clock and zone make the names predictable, and a prepared sound file
 * stands in for the microphone. Advancing the clock lets a recording grow; after it is ended the
 * loop must run idle before the length of its file is read.
 */
#include "orchard/home/TSRChatVoiceRecordViewController.h"

#include "tests/core/CoreTest.h"
#include "tests/orchard/OrchardTestData.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/media/AudioWav.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class VoiceRecorderTest : public CoreTest {
protected:
    VoiceRecorderTest() {
        EXPECT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai"));
        clock_.setWallNow(platform::fromUnixSeconds(1433311629));   // 2015-06-03 14:07:09 in China
        // The input needs actual sound, because a test below expects the meter to rise above
        // silence.
        platform::settings::set("audio.inputWav", recordedWishVoicePath().string());
    }
    // Gives -1 for a file whose length cannot be read, which no expected duration can match.
    static double secondsIn(const std::string& wavPath) {
        auto seconds = platform::media::wavFileDuration(wavPath);
        return seconds ? *seconds : -1;
    }
};

TEST_F(VoiceRecorderTest, RecordingsAreNamedByTheSecondAndKeptInTheCachesVoiceFolder) {
    const auto name = TSRVoiceRecorderBaseViewController::getCurrentTimeString();
    EXPECT_EQ(name, "20150603140709");
    const fs::path folder = platform::paths::caches() / "Voice";
    EXPECT_EQ(TSRVoiceRecorderBaseViewController::getCacheDirectory(), folder.string());
    EXPECT_EQ(TSRVoiceRecorderBaseViewController::getPathByFileName(name, "amr"), (folder / (name + ".amr")).string());
    EXPECT_EQ(TSRVoiceRecorderBaseViewController::getAudioRecorderSettingDict(),
              (nlohmann::json{{"AVSampleRateKey", 8000.0},
                              {"AVFormatIDKey", 0x6c70636d},
                              {"AVLinearPCMBitDepthKey", 16},
                              {"AVNumberOfChannelsKey", 1}}));
    // The comparison above cannot tell 8000 from 8000.0, as the JSON library holds them equal, so
    // the number's type is checked apart.
    EXPECT_TRUE(TSRVoiceRecorderBaseViewController::getAudioRecorderSettingDict()["AVSampleRateKey"].is_number_float());
}

TEST_F(VoiceRecorderTest, ARecordingFillsItsWavFileUntilItEnds) {
    auto recorder = std::make_shared<TSRChatVoiceRecordViewController>();
    recorder->endRecord();   // nothing to stop
    EXPECT_FALSE(recorder->recorder());
    // Asking for the folder's path must not create it; beginning a recording does.
    ASSERT_FALSE(fs::exists(TSRVoiceRecorderBaseViewController::getCacheDirectory()));

    recorder->beginRecordByFileName("20150603140709");
    EXPECT_TRUE(fs::is_directory(TSRVoiceRecorderBaseViewController::getCacheDirectory()));
    ASSERT_TRUE(recorder->recorder());
    EXPECT_TRUE(recorder->recorder()->isRecording());
    EXPECT_TRUE(recorder->recorder()->isMeteringEnabled());
    EXPECT_EQ(platform::media::AudioSession::shared().category(), platform::media::AudioCategory::PlayAndRecord);
    EXPECT_TRUE(platform::media::AudioSession::shared().isActive());
    EXPECT_EQ(recorder->recordFilePath(), TSRVoiceRecorderBaseViewController::getPathByFileName("20150603140709", "wav"));
    advance(1.5);
    // The meters hold their last reading until updated, so this comes before the peak is read.
    // -160 is the level of silence.
    recorder->recorder()->updateMeters();
    EXPECT_GT(recorder->recorder()->peakPower(0), -160);
    recorder->endRecord();
    // Ending twice is allowed: the recorder stays available and the file keeps its 1.5 seconds.
    recorder->endRecord();
    loop_.runUntilIdle();
    EXPECT_FALSE(recorder->recorder()->isRecording());
    EXPECT_NEAR(secondsIn(recorder->recordFilePath()), 1.5, 0.05);

    // A new recording has a recorder of its own, for its own file.
    const auto first = recorder->recorder();
    recorder->beginRecordByFileName("20150603140710");
    // The earlier recorder is compared with the new one, then asked for its own file at the end.
    EXPECT_NE(recorder->recorder(), first);
    advance(0.5);
    recorder->endRecord();
    loop_.runUntilIdle();
    EXPECT_NEAR(secondsIn(recorder->recordFilePath()), 0.5, 0.05);
    // The second recording must leave the first file at its full length, neither cut to 0.5 nor
    // extended to 2 seconds.
    EXPECT_NEAR(secondsIn(first->file()), 1.5, 0.05);
}

}  // namespace
