#pragma once

#include "platform/ui/Window.h"

#include <memory>
#include <vector>

class QzAlertView;

// Keeps the QzAlertViews that are shown or waiting to be shown again, oldest first: only the
// newest is on screen, and when it closes the one before it comes back. The dialogs live in
// one alert-level window of the queue's own, made on first use; when the last dialog has gone
// that window is hidden, the main window is key again and its tint is restored, so nothing is
// left over the screen to swallow touches. One shared instance; main thread.
class QzAlertViewQueue {
public:
    static QzAlertViewQueue& sharedInstance();
    // Forgets every dialog and the window (tests; ProcessState::resetAll() does it too).
    static void reset();

    const std::vector<std::shared_ptr<QzAlertView>>& alertViews() const { return alertViews_; }
    void add(const std::shared_ptr<QzAlertView>& alertView);
    void remove(const QzAlertView* alertView);

    // The window the dialogs are shown in (made on first use).
    platform::ui::Window& alertWindow();
    bool hasAlertWindow() const { return bool(window_); }

private:
    std::vector<std::shared_ptr<QzAlertView>> alertViews_;
    std::shared_ptr<platform::ui::Window> window_;
};
