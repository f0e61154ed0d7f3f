#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Timer;
}

// The square overlay shown while the hold-to-talk button is held: a grey rounded background, a
// microphone level picture that follows the messaging client's recorder meter twenty times a
// second, and a hint line ("slide up to cancel", red "release to cancel" while the finger is
// outside the button). The input bar forwards the button's touches and removes the overlay
// after the touch-up; the overlay is reused for every recording. Main thread.
class DXRecordView : public platform::ui::View {
public:
    static constexpr double kMeterInterval = 0.05;
    static constexpr int kVoiceImageCount = 20;

    explicit DXRecordView(const platform::ui::Rect& frame = {});
    ~DXRecordView() override;

    // Touch down: the slide-up hint on a clear background; the meter starts.
    void recordButtonTouchDown();
    // Touch up inside or outside: the meter stops.
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    // The finger back inside the button: the slide-up hint on a clear background.
    void recordButtonDragInside();
    // The finger outside the button: the release-to-cancel hint on red.
    void recordButtonDragOutside();
    // The meter's tick: the level picture for the recorder's current level.
    void setVoiceImage();

    // "VoiceSearchFeedback001" (quiet) to "VoiceSearchFeedback020" (loud) for a level 0-1:
    // picture k covers levels above (k - 1) / 20 up to k / 20 for k = 1 to 19; levels above
    // 0.95, and those not above 0, take picture 20.
    static std::string voiceImageNameForMeter(double meter);

    platform::ui::ImageView* recordAnimationView() const { return recordAnimationView_.get(); }
    platform::ui::Label* textLabel() const { return textLabel_.get(); }
    bool isMetering() const;

private:
    void stopMetering();
    void showHint(const char* key, const platform::ui::Color& background);

    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ui::ImageView> recordAnimationView_;
    std::shared_ptr<platform::ui::Label> textLabel_;
};
