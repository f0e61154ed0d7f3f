#pragma once

#include "platform/ui/ProgressHud.h"

#include <memory>
#include <string>

// Puts the platform's progress HUD on a view, square and in front, and returns it: a waiting
// HUD (busy indicator), an operation-result HUD (a check or a cancel icon) or a determinate
// progress HUD. None hides its HUD; the caller keeps it, sets a progress HUD's progress and
// removes it from its view. Main thread.
class TSRVelhudTools {
public:
    // The flag changes nothing: the HUD always appears with its animation.
    static std::shared_ptr<platform::ui::ProgressHud> showHUDInView(platform::ui::View& view, const std::string& message,
                                                                    const std::string& detail, bool useAnimation);
    static std::shared_ptr<platform::ui::ProgressHud> showOperationResultHUDInView(platform::ui::View& view,
                                                                                   const std::string& message,
                                                                                   bool succeedFlag);
    static std::shared_ptr<platform::ui::ProgressHud> showProgressHUDInView(platform::ui::View& view,
                                                                            const std::string& message);
};
