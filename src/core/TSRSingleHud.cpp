/*
 * Keeps at most one HUD up: every show method removes the current one before storing its
 * replacement in HUD_. A result HUD can also schedule its own removal, while loading and progress
 * HUDs stay until removed or replaced.
 */
#include "core/TSRSingleHud.h"

#include "core/TSRVelhudTools.h"

void TSRSingleHud::removeHUD() {
    if (!HUD_) return;
    HUD_->removeFromSuperview();
    HUD_.reset();
}

void TSRSingleHud::showOperationResultHUDInView(platform::ui::View& view, const std::string& message,
                                                bool succeedFlag, double duration, std::shared_ptr<void> keepAlive) {
    removeHUD();
    HUD_ = TSRVelhudTools::showOperationResultHUDInView(view, message, succeedFlag);
    if (duration == -1) return;
    pendingRemoval_.cancel();
    // The delayed call removes only the HUD it was scheduled for. This matters after a duration of
    // -1, which returns without cancelling an earlier timer.
    std::weak_ptr<platform::ui::ProgressHud> shown = HUD_;
    pendingRemoval_ = platform::performAfterDelay(duration, [this, keepAlive = std::move(keepAlive), shown] {
        if (HUD_ && HUD_ == shown.lock()) removeHUD();
    });
}

void TSRSingleHud::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    removeHUD();
    pendingRemoval_.cancel();
    HUD_ = TSRVelhudTools::showHUDInView(view, message, "", true);
}

void TSRSingleHud::showProgressHUDInView(platform::ui::View& view, const std::string& message) {
    removeHUD();
    pendingRemoval_.cancel();
    HUD_ = TSRVelhudTools::showProgressHUDInView(view, message);
}

void TSRSingleHud::updateProgressHUD(double progress) {
    if (HUD_) HUD_->setProgress(progress);
}
