/*
 * Builds the three kinds of HUD through one shared helper that configures, attaches and shows
 * them. Each public method picks the mode and adds what its kind needs, such as an icon or a
 * starting progress.
 */
#include "core/TSRVelhudTools.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

// Mode and texts are set before show, so the HUD does not appear half configured. It has to be a
// subview before it can be brought to the front.
std::shared_ptr<platform::ui::ProgressHud> presentVelhud(platform::ui::View& view, platform::ui::ProgressHudMode mode,
                                                         const std::string& message, const std::string& detail) {
    auto hud = std::make_shared<platform::ui::ProgressHud>(&view);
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

std::shared_ptr<platform::ui::ProgressHud> TSRVelhudTools::showHUDInView(platform::ui::View& view,
                                                                         const std::string& message,
                                                                         const std::string& detail, bool) {
    return presentVelhud(view, platform::ui::ProgressHudMode::Indeterminate, message, detail);
}

std::shared_ptr<platform::ui::ProgressHud> TSRVelhudTools::showOperationResultHUDInView(platform::ui::View& view,
                                                                                        const std::string& message,
                                                                                        bool succeedFlag) {
    const char* iconName = succeedFlag ? "check-alt_32x32_inverse.png" : "cancel_32x32_inverse.png";
    auto icon = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named(iconName));
    // The file name doubles as the identifier, so the check and the cancel icon can be told apart
    // without looking at the image.
    icon->setAccessibilityIdentifier(iconName);
    auto hud = presentVelhud(view, platform::ui::ProgressHudMode::CustomView, message, "");
    hud->setCustomView(icon);
    return hud;
}

std::shared_ptr<platform::ui::ProgressHud> TSRVelhudTools::showProgressHUDInView(platform::ui::View& view,
                                                                                 const std::string& message) {
    auto hud = presentVelhud(view, platform::ui::ProgressHudMode::Determinate, message, "");
    // Starts the bar empty; the caller moves it through the returned HUD.
    hud->setProgress(0);
    return hud;
}
