/*
 * Keeps one busy indicator per screen and one text hint for the whole application, both made with
 * ProgressHud. The indicators sit in a map keyed by the screen's address, which is reached through
 * screenHuds(), and that function first drops the entries of screens that have gone. For the hint
 * only a weak reference is kept, so that a newer hint can find and remove the one still up. Both
 * stores are handed to ProcessState along with a function that empties them.
 */
#include "chat/ViewControllerHUD.h"

#include "core/Prompts.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace ViewControllerHUD {

namespace {

constexpr double kHintMargin = 10;
constexpr double kTallScreenHeight = 568;
constexpr double kTallScreenHintOffset = 200;
constexpr double kHintOffset = 150;

// Each screen's busy indicator, held for as long as the screen lives.
struct ScreenHud {
    // Watches the screen without owning it; once this expires, the entry goes at the next call of
    // screenHuds().
    std::weak_ptr<void> screenLife;
    std::shared_ptr<platform::ui::ProgressHud> hud;
};

using ScreenHuds = std::map<const platform::ui::ViewController*, ScreenHud>;

ScreenHuds& screenHuds() {
    static ScreenHuds& huds =
        platform::ProcessState::keep("chat.screenHuds", new ScreenHuds, [](ScreenHuds& h) { h.clear(); });
    // A screen that has gone lets go of its indicator; its address may be reused.
    std::erase_if(huds, [](const auto& entry) { return entry.second.screenLife.expired(); });
    return huds;
}

// The text hint on screen, if any: a newer one takes its place at once.
std::weak_ptr<platform::ui::ProgressHud>& shownHint() {
    static auto& hint = platform::ProcessState::keep("chat.shownHint", new std::weak_ptr<platform::ui::ProgressHud>,
                                                     [](std::weak_ptr<platform::ui::ProgressHud>& h) { h.reset(); });
    return hint;
}

}  // namespace

std::shared_ptr<platform::ui::ProgressHud> HUD(const platform::ui::ViewController& controller) {
    auto& huds = screenHuds();
    auto it = huds.find(&controller);
    return it == huds.end() ? nullptr : it->second.hud;
}

void setHUD(platform::ui::ViewController& controller, std::shared_ptr<platform::ui::ProgressHud> hud) {
    screenHuds()[&controller] = {controller.lifeToken(), std::move(hud)};
}

void showHudInView(platform::ui::ViewController& controller, platform::ui::View& view, const std::string& hint) {
    if (auto earlier = HUD(controller)) {
        // Must come before hide(), so that the old indicator leaves its view as it hides instead
        // of staying there unseen.
        earlier->setRemoveFromSuperViewOnHide(true);
        earlier->hide(false);
    }
    auto hud = std::make_shared<platform::ui::ProgressHud>(&view);
    hud->setLabelText(hint);
    view.addSubview(hud);
    hud->show(true);
    setHUD(controller, hud);
}

void hideHud(platform::ui::ViewController& controller) {
    if (auto hud = HUD(controller)) hud->hide(true);
}

namespace {

double hintPlace() {
    // The tolerance is smaller than the gap between neighbouring doubles near 568, so only an
    // exact match counts as tall.
    const bool tallScreen =
        std::fabs(platform::ui::Screen::main().bounds().height() - kTallScreenHeight) < 2.220446049250313e-16;
    return tallScreen ? kTallScreenHintOffset : kHintOffset;
}

}  // namespace

void showHintAbove(platform::ui::ViewController& controller, const std::string& hint, double coveredFrom) {
    platform::ui::Window* window = Prompts::mainWindow();
    if (!window) return;
    // Where the hint's middle lands with no extra offset: in a 568-point window on a 568-point
    // screen, 284 + 200 = 484.
    const double middle = window->bounds().height() / 2 + hintPlace();
    // Never positive, so the hint can be lifted but not lowered. With the middle at 484 and the
    // cover from 315, the offset is 315 - 40 - 484 = -209 and the middle moves to 275; with the
    // cover from 560 the result of 36 is cut to 0.
    showHint(controller, hint, std::min(0.0, coveredFrom - kHintClearance - middle));
}

void showHint(platform::ui::ViewController&, const std::string& hint, double yOffset) {
    platform::ui::Window* window = Prompts::mainWindow();
    if (!window) return;
    if (auto earlier = shownHint().lock()) {
        earlier->setRemoveFromSuperViewOnHide(true);
        earlier->hide(false);
    }
    auto hud = platform::ui::ProgressHud::showHudAddedTo(window, true);
    shownHint() = hud;
    hud->setUserInteractionEnabled(false);
    hud->setMode(platform::ui::ProgressHudMode::Text);
    hud->setLabelText(hint);
    hud->setMargin(kHintMargin);
    hud->setYOffset(hintPlace() + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kHintDuration);
}

}  // namespace ViewControllerHUD
