#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A screen's one progress HUD: each operation first takes away the HUD on display, so at most
// one is up at a time. A result HUD goes by itself after the duration given, unless that is
// -1 (it then stays until the next operation); a HUD shown meanwhile cancels that removal. A
// member of the screen it serves. Main thread.
class TSRSingleHud {
public:
    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return HUD_; }
    // Removes the HUD on display; nothing when there is none.
    void removeHUD();
    // `keepAlive` (the screen holding this) lives until the pending removal has run.
    void showOperationResultHUDInView(platform::ui::View& view, const std::string& message, bool succeedFlag,
                                      double duration, std::shared_ptr<void> keepAlive);
    void showLoadingHUDInView(platform::ui::View& view, const std::string& message);
    void showProgressHUDInView(platform::ui::View& view, const std::string& message);
    void updateProgressHUD(double progress);

private:
    std::shared_ptr<platform::ui::ProgressHud> HUD_;
    platform::PerformToken pendingRemoval_;
};
