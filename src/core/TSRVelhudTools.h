#pragma once

#include "core/TSRProgressHud.h"

#include <memory>
#include <string>

// Puts a progress HUD on a view and returns it: a waiting HUD (busy indicator), an
// operation-result HUD (a check or a cancel icon) or a determinate progress HUD. None hides
// its HUD; the caller keeps it, sets a progress HUD's progress and removes it from its view.
// The three share one lock. Main thread.
class TSRVelhudTools {
public:
    // The flag changes nothing: the HUD always appears with its animation.
    static std::shared_ptr<TSRProgressHud> showHUDInView(platform::ui::View& view, const std::string& message,
                                                         const std::string& detail, bool useAnimation);
    static std::shared_ptr<TSRProgressHud> showOperationResultHUDInView(platform::ui::View& view,
                                                                        const std::string& message, bool succeedFlag);
    static std::shared_ptr<TSRProgressHud> showProgressHUDInView(platform::ui::View& view, const std::string& message);
};
