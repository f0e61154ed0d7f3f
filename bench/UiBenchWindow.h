#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <memory>

// What a view benchmark runs in: a main loop on a virtual clock, process-wide state reset before
// and after, and a window of the screen's size for the views under test (shown by the benchmark
// once they are in it). Main thread.
struct UiBenchWindow {
    platform::VirtualClock clock;
    platform::RunLoop loop{clock};
    platform::MainLoopScope scope{loop};
    std::shared_ptr<platform::ui::Window> window;

    UiBenchWindow() {
        platform::ProcessState::resetAll();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    }
    ~UiBenchWindow() {
        window.reset();
        platform::ProcessState::resetAll();
    }
    UiBenchWindow(const UiBenchWindow&) = delete;
    UiBenchWindow& operator=(const UiBenchWindow&) = delete;
};
