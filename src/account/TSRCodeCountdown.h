#pragma once

#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

// The 59-second countdown on a verification-code button: a timer on a global queue ticks at
// once and then every second; each tick above 0 shows the count on the button (light grey on
// "navigationbar_button_background_pushed") and makes it untouchable, the tick at 0 stops the
// timer and gives the button back ("按钮未选中", white title, touchable). The timer keeps its
// owner alive until it has run out, also when the screen has gone. Started on the main thread.
class TSRCodeCountdown {
public:
    static constexpr int kStart = 59;
    // `counting` makes the title for a count (59 down to 1); `readyTitle` is the title after.
    static void start(std::shared_ptr<void> owner, std::shared_ptr<platform::ui::Button> button,
                      std::function<std::string(int)> counting, std::string readyTitle);
};
