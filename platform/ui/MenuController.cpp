/*
 * Builds and tears down a strip of buttons in the key window, with menuView_ as the record of
 * whether it shows. Items and target must be set before setMenuVisible(true), which reads them
 * once to build the strip; later changes appear at the next showing. The static hooks go through
 * gMenu, so they do nothing until shared() has run.
 */
#include "platform/ui/MenuController.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {
// The shared menu once made; the hooks below never make one.
MenuController* gMenu = nullptr;
}  // namespace

MenuController& MenuController::shared() {
    static MenuController& kept =
        ProcessState::keep("ui.menu", new MenuController, [](MenuController& m) { m.reset(); });
    gMenu = &kept;
    return kept;
}

void MenuController::hideShown() {
    if (gMenu && gMenu->isMenuVisible()) gMenu->setMenuVisible(false);
}

void MenuController::touchBeganOn(const View* hit) {
    if (!gMenu || !gMenu->menuView_) return;
    const View* strip = gMenu->menuView_.get();
    // Touches on the strip must leave it in place so that its buttons can still receive the
    // touch-up that runs their action.
    if (hit && (hit == strip || hit->isDescendantOf(strip))) return;
    gMenu->setMenuVisible(false);
}

void MenuController::viewLeavingWindow(const View* view) {
    if (!gMenu || !gMenu->menuView_ || !view) return;
    // The life token is checked before the raw pointer is used, since the target may already be
    // destroyed.
    const View* target = gMenu->targetLife_.expired() ? nullptr : gMenu->targetView_;
    if (target && (target == view || target->isDescendantOf(view))) gMenu->setMenuVisible(false);
}

void MenuController::setTargetRect(const Rect& rect, View* view) {
    target_ = rect;
    targetView_ = view;
    targetLife_ = view ? view->lifeToken() : std::weak_ptr<void>{};
}

void MenuController::setMenuVisible(bool visible, bool) {
    // Any old strip goes first, so showing again rebuilds it, and having no items or no key window
    // leaves the menu hidden.
    if (menuView_) {
        menuView_->removeFromSuperview();
        menuView_.reset();
    }
    if (!visible || items_.empty()) return;
    Window* w = Application::shared().keyWindow();
    if (!w) return;
    Rect anchor = target_;
    if (targetView_ && !targetLife_.expired()) anchor = targetView_->convertRectToView(target_, nullptr);
    auto strip = std::make_shared<View>();
    strip->setBackgroundColor(Color::grey(0.1, 0.9));
    strip->layer()->setCornerRadius(5);
    strip->setClipsToBounds(true);
    strip->setAccessibilityIdentifier("menu");
    double x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(items_[i].title);
        b->titleLabel()->setFont(Font::systemFont(14));
        Size s = b->sizeThatFits({});
        b->setFrame({x, 0, s.width + 20, 36});
        auto action = items_[i].action;
        b->addAction([this, action](Control&) {
            // Hiding comes before the action, so a menu the action itself shows is not taken down
            // again.
            setMenuVisible(false);
            if (action) action();
        }, ControlEvent::TouchUpInside);
        strip->addSubview(b);
        x += s.width + 20;
    }
    // The strip is 36 high with a gap of 4. A target top of 100 gives y = 60; a top of 50 gives
    // 10, under the limit of 20, so the strip moves below the target.
    double y = anchor.minY() - 36 - 4;
    if (y < 20) y = anchor.maxY() + 4;
    // The inner max keeps the upper bound from dropping below 4, which std::clamp requires; a
    // strip wider than the window then starts at 4.
    double left = std::clamp(anchor.midX() - x / 2, 4.0, std::max(4.0, w->bounds().width() - x - 4));
    strip->setFrame({left, y, x, 36});
    w->addSubview(strip);
    menuView_ = strip;
}

void MenuController::reset() {
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
    items_.clear();
    targetView_ = nullptr;
}

}  // namespace platform::ui
