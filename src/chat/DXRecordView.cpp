/*
 * Builds the recording overlay once in the constructor, then changes it through two separate
 * channels: the hint label and a repeating timer. Touch-down resets the hint and starts the timer,
 * whose tick reads the recorder's level and swaps the picture. Drags change only the hint, and
 * either touch-up, like the destructor, only stops the timer.
 */
#include "chat/DXRecordView.h"

#include "core/TSRLocalizedString.h"

#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakRef.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/ui/Image.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kRecordUpCancelKey = "message.toolBar.record.upCancel";
constexpr const char* kRecordLoosenCancelKey = "message.toolBar.record.loosenCancel";

// Pads the number to three digits, so 7 gives "VoiceSearchFeedback007".
std::string recordViewImageName(int picture) { return fmt::format("VoiceSearchFeedback{:03d}", picture); }

}  // namespace

DXRecordView::DXRecordView(const Rect& frame) : View(frame) {
    const double w = bounds().width();
    const double h = bounds().height();

    auto background = std::make_shared<View>(bounds());
    background->setBackgroundColor(Color::gray());
    background->layer()->setCornerRadius(5);
    background->setClipsToBounds(true);
    // The alpha goes on this sibling view, not on the overlay itself, so the picture and the hint
    // are not faded with it.
    background->setAlpha(0.6);
    addSubview(background);

    recordAnimationView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 0, w - 20, h - 10));
    recordAnimationView_->setImage(platform::ui::Image::named(recordViewImageName(1)));
    addSubview(recordAnimationView_);

    textLabel_ = std::make_shared<platform::ui::Label>(Rect(5, h - 30, w - 10, 25));
    textLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setText(TSRLocalizedString::localized(kRecordUpCancelKey));
    textLabel_->setFont(platform::ui::Font::systemFont(13));
    textLabel_->setTextColor(Color::white());
    textLabel_->layer()->setCornerRadius(5);
    textLabel_->setClipsToBounds(true);
    addSubview(textLabel_);
}

// A meter left running would keep polling the recorder for a view nobody shows.
DXRecordView::~DXRecordView() { stopMetering(); }

void DXRecordView::recordButtonTouchDown() {
    // Touch-up leaves the hint as it was, so a reused overlay could still show the red one at this
    // point.
    showHint(kRecordUpCancelKey, Color::clear());
    // A second touch-down without a touch-up between them replaces the running meter.
    stopMetering();
    // The weak reference makes a tick that comes after the view's end do nothing.
    timer_ = platform::Timer::scheduled(kMeterInterval, true, [self = platform::WeakRef<DXRecordView>(this)](platform::Timer&) {
        if (auto* view = self.get()) view->setVoiceImage();
    });
}

void DXRecordView::recordButtonTouchUpInside() { stopMetering(); }

void DXRecordView::recordButtonTouchUpOutside() { stopMetering(); }

void DXRecordView::recordButtonDragInside() { showHint(kRecordUpCancelKey, Color::clear()); }

void DXRecordView::recordButtonDragOutside() { showHint(kRecordLoosenCancelKey, Color::red()); }

void DXRecordView::setVoiceImage() {
    const double meter = platform::im::ImClient::shared().deviceManager().peekRecorderVoiceMeter();
    recordAnimationView_->setImage(platform::ui::Image::named(voiceImageNameForMeter(meter)));
}

std::string DXRecordView::voiceImageNameForMeter(double meter) {
    int picture = kVoiceImageCount;
    // k / 20.0 is the double nearest the decimal bound (0.05, 0.10, ...), as written.
    for (int k = 1; k < kVoiceImageCount; ++k) {
        // A level of 0.12 fails at k = 1 and 2 and matches k = 3 (0.10 < 0.12 <= 0.15); exactly
        // 0.05 stays in picture 1. No match keeps the initial 20.
        if ((k - 1) / 20.0 < meter && meter <= k / 20.0) {
            picture = k;
            break;
        }
    }
    return recordViewImageName(picture);
}

bool DXRecordView::isMetering() const { return timer_ && timer_->isValid(); }

void DXRecordView::stopMetering() {
    // Invalidated before the pointer is dropped, so the ticks end even if something else still
    // holds the timer. With no timer set, the method changes nothing.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void DXRecordView::showHint(const char* key, const Color& background) {
    textLabel_->setText(TSRLocalizedString::localized(key));
    textLabel_->setBackgroundColor(background);
}
