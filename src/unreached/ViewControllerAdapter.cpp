/*
 * Sets the application-wide style and hidden flag first, so both are in place when the controller
 * is asked to refresh its status bar appearance.
 */
#include "unreached/ViewControllerAdapter.h"

#include "unreached/TSRFoundationCommon.h"


namespace ViewControllerAdapter {

void changeStatusBarStyle(platform::ui::ViewController& controller, platform::ui::StatusBarStyle style, bool hide) {
    auto& application = platform::ui::Application::shared();
    application.setStatusBarStyle(style);
    application.setStatusBarHidden(hide);
    if (TSRFoundationCommon::systemVersion() >= 7.0) {
        controller.setNeedsStatusBarAppearanceUpdate();
    }
}

}  // namespace ViewControllerAdapter
