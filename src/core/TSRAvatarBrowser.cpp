/*
 * Opens a black backdrop with a copy of the avatar's picture over the key window and animates the
 * copy from the avatar's place to the screen's width. The start frame is kept in process state,
 * because the closing tap arrives in a separate call that needs it to shrink the picture back. The
 * two calls share nothing else but the picture's tag.
 */
#include "core/TSRAvatarBrowser.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::Rect;

namespace {

// The avatar's frame in the key window's coordinates while the viewer shows.
Rect& oldFrame() {
    static Rect& kept = platform::ProcessState::keep("core.avatarBrowserFrame", new Rect, [](Rect& r) { r = Rect(); });
    return kept;
}

// Lets hideImage() find the picture again among the backdrop's subviews.
constexpr int kPictureTag = 1;

}  // namespace

void TSRAvatarBrowser::showImage(platform::ui::ImageView& avatarImageView) {
    auto image = avatarImageView.image();
    auto* app = platform::ui::Application::sharedIfAny();
    // The width test also guards the division that works out the height below.
    if (!image || image->size().width <= 0 || !app || !app->keyWindow()) return;
    platform::ui::Window* window = app->keyWindow();
    const auto screen = platform::ui::Screen::main().bounds();
    auto backdrop = std::make_shared<platform::ui::View>(Rect(0, 0, screen.width(), screen.height()));
    backdrop->setBackgroundColor(platform::ui::Color::black());
    backdrop->setAlpha(0);
    backdrop->setAccessibilityIdentifier("avatarBrowser");
    // Converted to window coordinates, since the backdrop lies at the window's origin and not in
    // the avatar's parent.
    oldFrame() = avatarImageView.convertRectToView(avatarImageView.bounds(), window);
    auto picture = std::make_shared<platform::ui::ImageView>(oldFrame());
    picture->setImage(image);
    picture->setTag(kPictureTag);
    backdrop->addSubview(picture);
    window->addSubview(backdrop);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([](platform::ui::GestureRecognizer& g) { hideImage(g); });
    backdrop->addGestureRecognizer(tap);
    // Keeps the proportions: a 200 by 100 picture on a 400 by 800 screen becomes 400 by 200,
    // placed at y 300.
    const double h = image->size().height * screen.width() / image->size().width;
    platform::ui::View::animate(0.3, [&] {
        picture->setFrame(Rect(0, (screen.height() - h) / 2, screen.width(), h));
        backdrop->setAlpha(1);
    });
}

void TSRAvatarBrowser::hideImage(platform::ui::GestureRecognizer& tap) {
    platform::ui::View* backdrop = tap.view();
    if (!backdrop) return;
    platform::ui::View* picture = backdrop->viewWithTag(kPictureTag);
    // The completion holds the backdrop, so it lives until the animation ends and it is removed.
    auto hold = backdrop->sharedView();
    platform::ui::View::animate(
        0.3,
        [&] {
            if (picture) picture->setFrame(oldFrame());
            backdrop->setAlpha(0);
        },
        [hold](bool) { hold->removeFromSuperview(); });
}
