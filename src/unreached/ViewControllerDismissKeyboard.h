#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>

// A tap anywhere on a screen puts the keyboard away while the keyboard is up. The tap
// recogniser is on the screen's view only between the keyboard's will-show and will-hide, so
// taps reach the view's own controls while no keyboard shows. What setupForDismissKeyboard()
// gives back keeps the two keyboard observers and the recogniser: the screen holds it as a
// member, once, and dropping it (with the screen) removes the observers, so no observer
// outlives its screen. Main thread.
namespace ViewControllerDismissKeyboard {

class Setup {
public:
    Setup() = default;
    Setup(Setup&&) noexcept = default;
    Setup& operator=(Setup&&) noexcept = default;
    ~Setup();

    const std::shared_ptr<platform::ui::TapGestureRecognizer>& recognizer() const { return recognizer_; }

private:
    friend Setup setupForDismissKeyboard(platform::ui::ViewController& controller);
    std::shared_ptr<platform::ui::TapGestureRecognizer> recognizer_;
    std::weak_ptr<platform::ui::View> view_;
    platform::ObserverToken willShow_;
    platform::ObserverToken willHide_;
};

[[nodiscard]] Setup setupForDismissKeyboard(platform::ui::ViewController& controller);
// The recogniser's action: ends editing in the screen's view, forcing the keyboard away.
void tapAnywhereToDismissKeyboard(platform::ui::ViewController& controller);

}  // namespace ViewControllerDismissKeyboard
