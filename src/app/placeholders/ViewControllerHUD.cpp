/*
 * Puts text hints and waiting HUDs on screen and remembers which waiting HUD belongs to which
 * controller. showHudInView records the HUD in a process-wide map and hideHud finds it there by
 * the controller's address, while showHint stays out of the map because its HUD hides itself. The
 * map holds weak references only, so an entry keeps neither a screen nor its HUD alive.
 */
#include "app/placeholders/ViewControllerHUD.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <map>
#include <memory>

namespace {

struct Shown {
    std::weak_ptr<void> owner;
    std::weak_ptr<platform::ui::ProgressHud> hud;
};

using ShownHuds = std::map<const platform::ui::ViewController*, Shown>;

ShownHuds& shownHuds() {
    static ShownHuds& kept =
        platform::ProcessState::keep("app.shownHuds", new ShownHuds, [](ShownHuds& h) { h.clear(); });
    return kept;
}

}  // namespace

void ViewControllerHUD::showHint(platform::ui::ViewController&, const std::string& hint) {
    auto* window = platform::ui::Application::shared().keyWindow();
    if (!window) return;
    auto hud = platform::ui::ProgressHud::showHudAddedTo(window, true);
    hud->setUserInteractionEnabled(false);
    hud->setMode(platform::ui::ProgressHudMode::Text);
    hud->setLabelText(hint);
    hud->setMargin(10);
    hud->setYOffset(180);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 2);
}

void ViewControllerHUD::showHudInView(platform::ui::ViewController& controller, const std::string& hint) {
    auto hud = platform::ui::ProgressHud::showHudAddedTo(controller.view().get(), true);
    hud->setLabelText(hint);
    hud->setRemoveFromSuperViewOnHide(true);
    shownHuds()[&controller] = {controller.lifeToken(), hud};
}

void ViewControllerHUD::hideHud(platform::ui::ViewController& controller) {
    auto& huds = shownHuds();
    // Entries of dead controllers go first: a new controller may be allocated at a dead one's
    // address, and the lookup by pointer below would then find the old entry.
    for (auto it = huds.begin(); it != huds.end();) {
        if (it->second.owner.expired()) it = huds.erase(it);
        else ++it;
    }
    auto it = huds.find(&controller);
    if (it == huds.end()) return;
    if (auto hud = it->second.hud.lock()) hud->hide(true);
    huds.erase(it);
}
