#pragma once

#include <memory>

namespace platform::ui {

class View;
class ViewController;

// Shows a screen's view as a popup: centred over the outermost container of the presenting
// screen (its tab bar or navigation controller, or the presented screen) on a dimmed backdrop
// that closes the popup when tapped. Animation type 4 fades in and out; other types slide
// from below. On dismissal the backdrop goes at once, so the screen beneath takes touches
// straight away; the popup's view leaves when its fade ends. One popup per presenter; the
// presenter keeps the popup controller alive while it shows. Main thread.
class PopupPresenter {
public:
    static constexpr int kFade = 4;
    static constexpr double kDuration = 0.3;

    static void present(ViewController& presenter, std::shared_ptr<ViewController> popup, int animationType);
    static void dismiss(ViewController& presenter, int animationType);
    static ViewController* popupOf(const ViewController& presenter);
};

}  // namespace platform::ui
