/*
 * Shows short messages and a busy HUD, and works out which window they belong to. Bars go to the
 * shared bar manager and alerts show themselves, while both HUD functions ask topWindow() for
 * their window. The main window comes from a replaceable function kept in process state, with the
 * key window as the fallback.
 */
#include "core/Prompts.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Window.h"

#include <utility>

namespace Prompts {

namespace {

std::function<platform::ui::Window*()>& mainWindowSource() {
    // The reset empties the function in place, so mainWindow() falls back to the key window until
    // setMainWindow() is called again.
    static auto& source = platform::ProcessState::keep("core.mainWindow", new std::function<platform::ui::Window*()>,
                                                       [](std::function<platform::ui::Window*()>& f) { f = nullptr; });
    return source;
}

}  // namespace

void bar(const std::string& text, platform::ui::MessageBarStyle style) { bar("提示", text, style); }

void bar(const std::string& title, const std::string& text, platform::ui::MessageBarStyle style) {
    platform::ui::MessageBarManager::shared().showMessage(title, text, style);
}

void withdrawBar(const std::string& text) { platform::ui::MessageBarManager::shared().withdraw(text); }

void alert(const std::string& message) {
    platform::ui::AlertView::create("提示", message, nullptr, std::string("确定"))->show();
}

void showUntitledAlert(const std::string& message) {
    platform::ui::AlertView::create("", message, nullptr, std::string("OK"))->show();
}

void showWindowHud(const std::string& text) {
    auto* window = topWindow();
    // Without a window there is nothing to attach the HUD to, so the text is dropped silently.
    if (!window) return;
    auto hud = platform::ui::ProgressHud::showHudAddedTo(window, true);
    hud->setLabelText(text);
    hud->setDimBackground(true);
    hud->setRemoveFromSuperViewOnHide(true);
}

void hideWindowHud(bool animated) {
    if (auto* window = topWindow()) platform::ui::ProgressHud::hideHudForView(window, animated);
}

platform::ui::Window* topWindow() {
    auto* application = platform::ui::Application::sharedIfAny();
    if (!application) return nullptr;
    const auto windows = application->windows();
    // Walked from the back of the list, so of two windows that both qualify the later one is
    // returned.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->windowLevel() < platform::ui::Window::kLevelStatusBar) return *it;
    }
    // Reached when every listed window is hidden or at the status bar's level or above, so the key
    // window returned here need not meet those conditions.
    return application->keyWindow();
}

platform::ui::Window* mainWindow() {
    // The function is asked on each call rather than its answer being stored, so a main window
    // replaced later is picked up.
    if (const auto& source = mainWindowSource()) {
        if (auto* window = source()) return window;
    }
    auto* application = platform::ui::Application::sharedIfAny();
    return application ? application->keyWindow() : nullptr;
}

void setMainWindow(std::function<platform::ui::Window*()> window) { mainWindowSource() = std::move(window); }

}  // namespace Prompts
