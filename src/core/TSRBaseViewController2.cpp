#include "core/TSRBaseViewController2.h"

#include "core/TSRVelhudTools.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"

TSRBaseViewController2::TSRBaseViewController2() {
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(platform::ui::RectEdge::Left | platform::ui::RectEdge::Bottom |
                              platform::ui::RectEdge::Right);
}

void TSRBaseViewController2::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
}

void TSRBaseViewController2::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    setNeedsStatusBarAppearanceUpdate();
}

void TSRBaseViewController2::backToParentAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRBaseViewController2::unselectCellOfTableView(platform::ui::TableView& tableView) {
    if (auto selected = tableView.indexPathForSelectedRow()) tableView.deselectRowAtIndexPath(*selected, true);
}

void TSRBaseViewController2::removeHUD() {
    if (!HUD_) return;
    HUD_->removeFromSuperview();
    HUD_.reset();
}

void TSRBaseViewController2::showOperationResultHUDInView(platform::ui::View& view, const std::string& message,
                                                          bool succeedFlag, double duration) {
    removeHUD();
    HUD_ = TSRVelhudTools::showOperationResultHUDInView(view, message, succeedFlag);
    if (duration == -1) return;
    // A later HUD cancels this removal, so a loading HUD shown meanwhile stays up while its
    // work runs. The pending removal keeps the screen alive until it has run.
    pendingRemoval_.cancel();
    auto self = std::static_pointer_cast<TSRBaseViewController2>(sharedController());
    std::weak_ptr<TSRProgressHud> shown = HUD_;
    pendingRemoval_ = platform::performAfterDelay(duration, [self, shown] {
        if (self->HUD_ && self->HUD_ == shown.lock()) self->removeHUD();
    });
}

void TSRBaseViewController2::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    removeHUD();
    pendingRemoval_.cancel();
    HUD_ = TSRVelhudTools::showHUDInView(view, message, "", true);
}

void TSRBaseViewController2::showProgressHUDInView(platform::ui::View& view, const std::string& message) {
    removeHUD();
    pendingRemoval_.cancel();
    HUD_ = TSRVelhudTools::showProgressHUDInView(view, message);
}

void TSRBaseViewController2::updateProgressHUD(double progress) {
    if (HUD_) HUD_->setProgress(progress);
}
