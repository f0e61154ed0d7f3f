/*
 * Keeps visibility, title and size in step with the badge value, all from setBadgeValue; a new
 * badge starts hidden.
 */
#include "core/IWBadgeButton.h"

#include "core/ImageQv.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

IWBadgeButton::IWBadgeButton(const platform::ui::Rect& frame) : Button(frame) {
    setHidden(true);
    setUserInteractionEnabled(true);
    setBackgroundImage(ImageQv::resizedImageWithName("main_badge"));
    titleLabel()->setFont(platform::ui::Font::systemFont(6));
}

void IWBadgeButton::setBadgeValue(std::optional<std::string> value) {
    badgeValue_ = std::move(value);
    // The value is stored before this test, so badgeValue() still returns "0" while the badge is
    // hidden.
    if (!badgeValue_ || platform::text::intValue(*badgeValue_) == 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    setTitle(*badgeValue_);
    auto rect = frame();
    // Starting again from the image's size undoes earlier widening, as when "12" becomes "3".
    if (auto image = backgroundImage(platform::ui::ControlState::Normal)) rect.size = image->size();
    if (platform::text::length(*badgeValue_) > 1) {
        // Text measuring 8 points wide gives a width of 18.
        rect.size.width = platform::ui::measureText(*badgeValue_, titleLabel()->font()).width + 10;
    }
    setFrame(rect);
}
