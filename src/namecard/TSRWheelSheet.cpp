/*
 * Builds a bottom sheet around a wheel and sees to it that its closing is reported once.
 * showInView() places the sheet by the height the caller gave it and slides it in; both buttons
 * then lead to close(), which hides the sheet, schedules its removal and tells the delegate. The
 * choice itself lives in locate_, which derived sheets fill through mutableLocate() and the
 * delegate reads during the report.
 */
#include "namecard/TSRWheelSheet.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kWheelSlide = 0.3;

void pushTransition(platform::ui::View& sheet, const char* from) {
    platform::ui::LayerAnimation push;
    push.kind = platform::ui::LayerAnimation::Kind::Transition;
    push.transitionType = "push";
    push.transitionSubtype = from;
    push.duration = kWheelSlide;
    push.timingFunction = "easeInEaseOut";
    sheet.layer()->addAnimation(push, "transition");
}

std::shared_ptr<platform::ui::Button> barButton(const char* title) {
    auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    b->setTitle(title, platform::ui::ControlState::Normal);
    b->setTitleColor(Color::rgb(1.0, 0.4035, 0), platform::ui::ControlState::Normal);
    b->titleLabel()->setFont(platform::ui::Font::systemFont(16));
    return b;
}

}  // namespace

TSRWheelSheet::TSRWheelSheet(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate)
    : ActionSheet("", std::move(delegate)) {
    setBackgroundColor(Color::white());
    titleLabel_ = std::make_shared<platform::ui::Label>();
    titleLabel_->setText(title);
    titleLabel_->setFont(platform::ui::Font::boldSystemFont(16));
    titleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    addSubview(titleLabel_);

    cancelButton_ = barButton("取消");
    cancelButton_->setAccessibilityIdentifier("pickerCancel");
    cancelButton_->addAction([this](platform::ui::Control&) { cancel(); }, platform::ui::ControlEvent::TouchUpInside);
    addSubview(cancelButton_);
    confirmButton_ = barButton("确定");
    confirmButton_->setAccessibilityIdentifier("pickerConfirm");
    confirmButton_->addAction([this](platform::ui::Control&) { confirm(); }, platform::ui::ControlEvent::TouchUpInside);
    addSubview(confirmButton_);

    locatePicker_ = std::make_shared<platform::ui::PickerView>();
    locatePicker_->setBackgroundColor(Color::rgb255(240, 240, 240));
    locatePicker_->setShowsSelectionIndicator(true);
    addSubview(locatePicker_);
}

void TSRWheelSheet::layoutSubviews() {
    const double w = bounds().width();
    cancelButton_->setFrame(Rect(0, 0, 64, kBarHeight));
    confirmButton_->setFrame(Rect(w - 64, 0, 64, kBarHeight));
    titleLabel_->setFrame(Rect(64, 0, w - 128, kBarHeight));
    // The wheel takes what the bar leaves: a sheet 260 high gives it 216. The floor of 0 keeps the
    // height from going negative while the sheet is lower than its bar.
    locatePicker_->setFrame(Rect(0, kBarHeight, w, std::max(0.0, bounds().height() - kBarHeight)));
}

void TSRWheelSheet::showInView(platform::ui::View* view) {
    if (!view) return;
    pushTransition(*this, "fromTop");
    setAlpha(1);
    // Only the height set beforehand decides the position: in a view 600 high, a sheet of 260
    // starts at y 340.
    setFrame(Rect(0, view->bounds().height() - frame().height(), frame().width(), frame().height()));
    view->addSubview(sharedView());
}

void TSRWheelSheet::cancel() { close(0); }

// With no state chosen there is nothing to hand over, so the delegate hears a cancellation and
// leaves its row alone.
void TSRWheelSheet::confirm() { close(locate_.state ? 1 : 0); }

void TSRWheelSheet::close(int index) {
    // The sheet stays in its view while it slides out, so a second tap could still arrive; the
    // flag keeps it from reporting again.
    if (closed_) return;
    closed_ = true;
    pushTransition(*this, "fromBottom");
    setAlpha(0);
    // The delayed removal keeps the sheet until it has gone.
    auto self = sharedView();
    (void)platform::performAfterDelay(kWheelSlide, [self] { self->removeFromSuperview(); });
    // The delegate is told before the slide has ended, while `self` still holds the sheet, so it
    // can read locate() from the reference it is given.
    if (auto* d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}
