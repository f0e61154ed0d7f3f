/*
 * Stacks a button's title under its image with negative edge insets.
 */
#include "unreached/ButtonTSRButtonTitlePosition.h"

namespace ButtonTSRButtonTitlePosition {

void setTitlePositionWithType(platform::ui::Button& button, int type) {
    if (type != 0) return;
    constexpr double kSpacing = 2;
    // Brings the frames up to date before they are measured.
    button.layoutIfNeeded();
    const auto image = button.imageView()->frame().size;
    const auto title = button.titleLabel()->frame().size;
    // A 40 x 30 image and a 60 x 20 title give -40 and -32 here, then -22 and -60 for the image.
    button.setTitleEdgeInsets({0, -image.width, -(image.height + kSpacing), 0});
    button.setImageEdgeInsets({-(title.height + kSpacing), 0, 0, -title.width});
}

}  // namespace ButtonTSRButtonTitlePosition
