#pragma once

#include "platform/ui/Button.h"

#include <optional>
#include <string>

// The red unread count on a tab button, a conversation row or a settings cell. Hidden while
// its value is nil or reads as the number 0; otherwise it shows the value on the stretchable
// "main_badge" image, widened for values of more than one character. Its origin is left to
// its owner. Main thread.
class IWBadgeButton : public platform::ui::Button {
public:
    explicit IWBadgeButton(const platform::ui::Rect& frame = {});

    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value);

private:
    std::optional<std::string> badgeValue_;
};
