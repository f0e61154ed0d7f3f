#include "core/Prompts.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"

#include <utility>

namespace Prompts {

namespace {

std::function<platform::ui::Window*()>& mainWindowSource() {
    static auto& source = platform::ProcessState::keep("core.mainWindow", new std::function<platform::ui::Window*()>,
                                                       [](std::function<platform::ui::Window*()>& f) { f = nullptr; });
    return source;
}

}  // namespace

platform::ui::Window* mainWindow() {
    if (const auto& source = mainWindowSource()) {
        if (auto* window = source()) return window;
    }
    auto* application = platform::ui::Application::sharedIfAny();
    return application ? application->keyWindow() : nullptr;
}

void setMainWindow(std::function<platform::ui::Window*()> window) { mainWindowSource() = std::move(window); }

}  // namespace Prompts
