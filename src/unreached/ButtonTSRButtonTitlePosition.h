#pragma once

#include "platform/ui/Button.h"

// Puts a button's title under its image: type 0 moves them apart by 2 points, using the
// current frames of the image view and the title label; any other type changes nothing.
// Main thread.
namespace ButtonTSRButtonTitlePosition {
void setTitlePositionWithType(platform::ui::Button& button, int type);
}  // namespace ButtonTSRButtonTitlePosition
