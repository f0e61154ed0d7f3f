/*
 * Checks the voice recording overlay: how a meter reading selects one of its numbered pictures,
 * and how touch events start, keep and stop the metering. The fixture puts an overlay on screen
 * and feeds the shared device manager a generated WAV file as its microphone, so the level is
 * known in advance. Tests then call the touch handlers directly and advance the driver's clock to
 * let meter ticks happen. The recorder is started and cancelled separately from the overlay, which
 * only reads it.
 */
#include "ChatTest.h"

#include "chat/DXRecordView.h"

#include "platform/media/AudioWav.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <memory>
#include <string>

using platform::ui::Rect;

TEST(DXRecordView, MeterLevelsPickTheirPicture) {
    struct Case {
        double meter;
        int picture;
    };
    const Case cases[] = {
        {0.0001, 1}, {0.05, 1},  {0.051, 2},  {0.1, 2},     {0.1000001, 3}, {0.15, 3},  {0.35, 7},
        {0.5, 10},   {0.501, 11}, {0.9, 18},  {0.95, 19},   {0.951, 20},    {1.0, 20},
        // Nothing heard, or nothing readable, shows the loudest picture.
        {0.0, 20},   {-0.2, 20},  {2.0, 20},  {std::nan(""), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter);
        char name[32];
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", c.picture);
        EXPECT_EQ(DXRecordView::voiceImageNameForMeter(c.meter), name);
    }
    // Names are built from numbers at run time, so a missing picture resource would show up only
    // here, not when compiling.
    for (int k = 1; k <= DXRecordView::kVoiceImageCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", k);
        EXPECT_TRUE(platform::ui::Image::existsNamed(name)) << name;
    }
}

namespace {

class DXRecordViewTest : public ChatUiTest {
protected:
    // The input bar's overlay.
    DXRecordViewTest() {
        overlay_ = std::make_shared<DXRecordView>(Rect(90, 130, 140, 140));
        showView(overlay_);
    }

    // The microphone hears a square wave of that peak level (0-1) while recording.
    void startRecordingAtLevel(double level) {
        platform::media::AudioClip tone;
        const auto peak = static_cast<std::int16_t>(std::lround(level * 32768));
        // The sign flips every 10 samples and every sample has the full magnitude, so it does not
        // matter which part of the clip a tick happens to measure.
        for (int i = 0; i < 8000 * 3; ++i) tone.samples.push_back((i / 10) % 2 ? peak : static_cast<std::int16_t>(-peak));
        ASSERT_TRUE(platform::media::writeWavFile(home() / "mic.wav", tone));
        platform::media::AudioSession::shared().setFileInput(home() / "mic.wav");
        // A failed ASSERT in here ends only this helper; the calling test carries on.
        ASSERT_TRUE(device().startRecordingAudio());
    }
    static platform::im::ImDeviceManager& device() { return platform::im::ImClient::shared().deviceManager(); }
    std::string picture() const { return overlay_->recordAnimationView()->image()->name(); }
    std::string hint() const { return overlay_->textLabel()->text(); }

    std::shared_ptr<DXRecordView> overlay_;
};

}  // namespace

TEST_F(DXRecordViewTest, BuildsAQuietOverlayWithTheSlideUpHint) {
    // The children sit centred in the 140-wide overlay: 10 + 120 + 10 for the picture and 5 + 130
    // + 5 for the label.
    EXPECT_EQ(overlay_->recordAnimationView()->frame(), Rect(10, 0, 120, 130));
    EXPECT_EQ(overlay_->textLabel()->frame(), Rect(5, 110, 130, 25));
    EXPECT_EQ(picture(), "VoiceSearchFeedback001");
    EXPECT_EQ(hint(), "手指上滑，取消发送");
    EXPECT_EQ(overlay_->textLabel()->backgroundColor(), platform::ui::Color::clear());
    EXPECT_EQ(overlay_->textLabel()->textAlignment(), platform::ui::TextAlignment::Center);
    EXPECT_FALSE(overlay_->isMetering());
}

TEST_F(DXRecordViewTest, TheMeterFollowsTheRecorderEveryTwentiethOfASecondUntilTouchUp) {
    // 0.525 lies in the middle of the band from 0.50 to 0.55, so rounding the peak to 16 bits
    // cannot push it out of picture 11.
    startRecordingAtLevel(0.525);
    overlay_->recordButtonTouchDown();
    EXPECT_TRUE(overlay_->isMetering());
    driver_.advance(0.049);
    EXPECT_EQ(picture(), "VoiceSearchFeedback001");
    driver_.advance(0.001);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");

    // Silence while still held: the next tick shows it.
    device().asyncCancelRecordingAudio();
    driver_.advance(0.05);
    EXPECT_EQ(picture(), "VoiceSearchFeedback020");

    // No new touch down here: the meter that is still running picks up the restarted recording by
    // itself.
    startRecordingAtLevel(0.525);
    driver_.advance(0.05);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");
    overlay_->recordButtonTouchUpInside();
    EXPECT_FALSE(overlay_->isMetering());
    // A meter still running would now read silence and switch to picture 20, so an unchanged 11
    // after ten tick lengths proves that it stopped.
    device().asyncCancelRecordingAudio();
    driver_.advance(0.5);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");
}

TEST_F(DXRecordViewTest, DraggingSwitchesTheHintAndLeavesTheMeterRunning) {
    overlay_->recordButtonTouchDown();
    overlay_->recordButtonDragOutside();
    EXPECT_EQ(hint(), "松开手指，取消发送");
    EXPECT_EQ(overlay_->textLabel()->backgroundColor(), platform::ui::Color::red());
    EXPECT_TRUE(overlay_->isMetering());
    overlay_->recordButtonDragInside();
    EXPECT_EQ(hint(), "手指上滑，取消发送");
    EXPECT_EQ(overlay_->textLabel()->backgroundColor(), platform::ui::Color::clear());
    EXPECT_TRUE(overlay_->isMetering());

    // A new touch after a release outside starts from the slide-up hint.
    overlay_->recordButtonDragOutside();
    overlay_->recordButtonTouchUpOutside();
    EXPECT_FALSE(overlay_->isMetering());
    overlay_->recordButtonTouchDown();
    EXPECT_EQ(hint(), "手指上滑，取消发送");
    EXPECT_EQ(overlay_->textLabel()->backgroundColor(), platform::ui::Color::clear());
}

TEST_F(DXRecordViewTest, ASecondTouchDownReplacesTheMeterInsteadOfLeakingOne) {
    startRecordingAtLevel(0.525);
    overlay_->recordButtonTouchDown();
    overlay_->recordButtonTouchDown();
    driver_.advance(0.05);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");
    // One touch up has to end all metering. If the first touch's meter had survived the second
    // touch, it would show 20 once the recording is cancelled.
    overlay_->recordButtonTouchUpInside();
    device().asyncCancelRecordingAudio();
    driver_.advance(0.5);
    EXPECT_EQ(picture(), "VoiceSearchFeedback011");
}

TEST_F(DXRecordViewTest, AnOverlayThatGoesTakesItsMeterWithIt) {
    driver_.settle();
    // Baseline of work pending without a meter; the final check has to come back to exactly this
    // count.
    const std::size_t idle = loop_.pendingCount();
    overlay_->recordButtonTouchDown();
    EXPECT_GT(loop_.pendingCount(), idle);
    // The weak pointer expires only if nothing else owns the overlay, which includes the meter's
    // own pending callback.
    std::weak_ptr<DXRecordView> gone = overlay_;
    overlay_->removeFromSuperview();
    overlay_.reset();
    ASSERT_TRUE(gone.expired());
    driver_.advance(0.2);
    EXPECT_EQ(loop_.pendingCount(), idle);
}
