/*
 * Works as a stack of dialogs over one reusable alert window. Adding a dialog pushes it, shows it
 * and hides the rest; removing one shows whichever is then last, and an empty list gives the
 * screen back to the window beneath. The list and the window are the only state, and reset()
 * empties both while the shared object itself stays in place.
 */
#include "friends/QzAlertViewQueue.h"

#include "friends/QzAlertView.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Screen.h"

#include <algorithm>

QzAlertViewQueue& QzAlertViewQueue::sharedInstance() {
    static QzAlertViewQueue& kept = platform::ProcessState::keep("friends.dialogQueue", new QzAlertViewQueue,
                                                                 [](QzAlertViewQueue&) { reset(); });
    return kept;
}

void QzAlertViewQueue::reset() {
    auto& q = sharedInstance();
    q.alertViews_.clear();
    q.window_.reset();
}

platform::ui::Window& QzAlertViewQueue::alertWindow() {
    if (!window_) {
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window_->setWindowLevel(platform::ui::Window::kLevelAlert);
        window_->setAccessibilityIdentifier("qzAlertWindow");
    }
    return *window_;
}

void QzAlertViewQueue::add(const std::shared_ptr<QzAlertView>& alertView) {
    alertViews_.push_back(alertView);
    alertView->_show();
    for (const auto& other : alertViews_) {
        if (other != alertView) other->hide();
    }
}

// The pointer only identifies the dialog, and one that is not listed is ignored. With A, B, C
// listed, removing C shows B, while removing A calls _show() on C again.
void QzAlertViewQueue::remove(const QzAlertView* alertView) {
    auto it = std::find_if(alertViews_.begin(), alertViews_.end(),
                           [alertView](const auto& a) { return a.get() == alertView; });
    if (it == alertViews_.end()) return;
    // Keep the dialog alive until it has been taken out of its window by its caller.
    auto keep = *it;
    alertViews_.erase(it);
    if (!alertViews_.empty()) {
        alertViews_.back()->_show();
        return;
    }
    // Nothing is left to show: the window goes, and the screen beneath takes touches again.
    platform::ui::Window* main = QzAlertView::windowWithLevel(platform::ui::Window::kLevelNormal);
    // The dialog's own mainWindow() takes precedence over the window found by level; if both are
    // null, no tint or key state is restored.
    if (auto* dimmed = keep->mainWindow()) main = dimmed;
    // Hidden but kept, so alertWindow() hands out the same window for the next dialog.
    if (window_) window_->setHidden(true);
    if (main) {
        main->setTintAdjustmentMode(platform::ui::TintAdjustmentMode::Automatic);
        main->tintColorDidChange();
        if (!main->isHidden()) main->makeKeyWindow();
    }
}
