#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

// Shows a tapped avatar full screen: the picture grows from where the avatar sits to the
// screen's width on a black backdrop over the key window; a tap anywhere shrinks it back and
// removes the backdrop. One viewer at a time. Main thread.
class TSRAvatarBrowser {
public:
    // Nothing opens for an avatar without an image (or with a zero-width one).
    static void showImage(platform::ui::ImageView& avatarImageView);
    static void hideImage(platform::ui::GestureRecognizer& tap);
};
