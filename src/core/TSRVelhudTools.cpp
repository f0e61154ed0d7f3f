#include "core/TSRVelhudTools.h"

#include "platform/ui/Image.h"

#include <mutex>

namespace {

std::mutex& hudLock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<TSRProgressHud> present(platform::ui::View& view, TSRProgressHud::Mode mode, const std::string& message,
                                        const std::string& detail) {
    auto hud = TSRProgressHud::initWithView(view);
    hud->setMode(mode);
    hud->setLabelText(message);
    hud->setDetailsLabelText(detail);
    hud->setSquare(true);
    view.addSubview(hud);
    view.bringSubviewToFront(hud.get());
    hud->show(true);
    return hud;
}

}  // namespace

std::shared_ptr<TSRProgressHud> TSRVelhudTools::showHUDInView(platform::ui::View& view, const std::string& message,
                                                              const std::string& detail, bool) {
    std::lock_guard lock(hudLock());
    return present(view, TSRProgressHud::Mode::Indeterminate, message, detail);
}

std::shared_ptr<TSRProgressHud> TSRVelhudTools::showOperationResultHUDInView(platform::ui::View& view,
                                                                             const std::string& message,
                                                                             bool succeedFlag) {
    std::lock_guard lock(hudLock());
    auto hud = present(view, TSRProgressHud::Mode::CustomView, message, "");
    auto icon = platform::ui::Image::named(succeedFlag ? "check-alt_32x32_inverse.png" : "cancel_32x32_inverse.png");
    auto iconView = std::make_shared<platform::ui::ImageView>(icon);
    iconView->setAccessibilityIdentifier(succeedFlag ? "check-alt_32x32_inverse.png" : "cancel_32x32_inverse.png");
    hud->setCustomView(iconView);
    return hud;
}

std::shared_ptr<TSRProgressHud> TSRVelhudTools::showProgressHUDInView(platform::ui::View& view, const std::string& message) {
    std::lock_guard lock(hudLock());
    auto hud = present(view, TSRProgressHud::Mode::Determinate, message, "");
    hud->setProgress(0);
    return hud;
}
