#pragma once

#include "platform/ui/NavigationController.h"

#include <memory>

// The navigation controller of every tab: each screen pushed above the root hides the tab bar
// and gets the standard back button. Main thread.
class TSRNavigationViewController : public platform::ui::NavigationController {
public:
    using NavigationController::NavigationController;

    void pushViewController(std::shared_ptr<platform::ui::ViewController> controller, bool animated) override;
    // Pops the top screen, animated.
    void back();
};
