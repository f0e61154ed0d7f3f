#pragma once

#include "platform/testing/MainLoopTest.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace platform::testing {

// Test fixture for the UI: MainLoopTest's virtual clock, main loop and reset process state (a
// fresh application, default 320 x 568 screen at scale 2, fixed-metrics text, no alerts, no
// animations), a key window and a UI driver. Nothing of the UI survives from one test to the
// next.
class UiTest : public MainLoopTest {
protected:
    UiTest();
    ~UiTest() override;

    // Makes `root` the window's root controller, shows the window and settles.
    void show(std::shared_ptr<ui::ViewController> root);
    // Puts a plain view in a shown window (for view-level tests) and settles.
    void showView(std::shared_ptr<ui::View> view);

    std::shared_ptr<ui::Window> window_;
    UiDriver driver_{loop_};
};

}  // namespace platform::testing
