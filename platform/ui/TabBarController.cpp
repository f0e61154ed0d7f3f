/*
 * Switches between child controllers and fits the selected one's view around the tab bar. A tap
 * goes from the bar's callback to userSelected, which asks the delegate and then uses
 * setSelectedIndex, the same way in as for code. There the old view leaves, the new one goes in
 * below the bar and is sized, and appearance calls enclose the swap. selected_ indexes both the
 * children and the bar's items, so the two lists must keep the same order.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace platform::ui {

TabBarController::TabBarController() = default;

TabBar* TabBarController::tabBar() {
    // Made on first use, so the bar can be set up before the view is loaded. The screen gives a
    // first frame; updateTabBarVisibility later sets it from the view's bounds.
    if (!tabBar_) {
        Rect s = Screen::main().bounds();
        tabBar_ = std::make_shared<TabBar>(Rect{0, s.height() - TabBar::kHeight, s.width(), TabBar::kHeight});
        tabBar_->setOnSelect([this](std::size_t i) { userSelected(i); });
    }
    return tabBar_.get();
}

void TabBarController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(v);
    // Called to make sure tabBar_ exists, since the next line uses the member directly.
    tabBar();
    v->addSubview(tabBar_);
    updateTabBarVisibility();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list, bool) {
    // Looked up before the children change, and a raw pointer that relies on the child list to
    // keep it alive. That is why the old screen finishes disappearing before the children are
    // removed.
    ViewController* old = selectedViewController();
    bool showing = isViewLoaded() && isVisible();
    if (showing && old) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view().get())
        old->view()->removeFromSuperview();
    if (showing && old) old->endAppearanceTransition();
    while (!childViewControllers().empty()) childViewControllers().back()->removeFromParentViewController();
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : list) {
        addChildViewController(c);
        items.push_back(c->tabBarItem());
    }
    // The position is kept, not the controller: with index 2 selected, a new list of two falls
    // back to 0.
    if (selected_ >= list.size()) selected_ = 0;
    tabBar()->setItems(std::move(items));
    tabBar_->setSelectedIndex(selected_);
    // When nothing is showing, the view is left for prepareToAppear to install.
    if (showing) installSelectedView();
    updateTabBarVisibility();
    if (showing)
        if (ViewController* now = selectedViewController()) {
            now->beginAppearanceTransition(true, false);
            placeVisibleChild();
            now->endAppearanceTransition();
        }
}

ViewController* TabBarController::selectedViewController() const {
    const auto& c = childViewControllers();
    return selected_ < c.size() ? c[selected_].get() : nullptr;
}

void TabBarController::setSelectedViewController(const ViewController* vc) {
    const auto& c = childViewControllers();
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == vc) setSelectedIndex(i);
}

void TabBarController::setSelectedIndex(std::size_t index) {
    const auto& c = childViewControllers();
    if (index >= c.size()) return;
    // The same index alone is not enough to stop here: if the selected screen's view is not yet
    // inside this loaded view, the full path below must still install it.
    if (index == selected_ && (!isViewLoaded() || (selectedViewController() && selectedViewController()->isViewLoaded() &&
                                                   selectedViewController()->view()->superview() == view().get()))) {
        tabBar()->setSelectedIndex(index);
        return;
    }
    // Appearance calls run code of the screens, which may let go of this controller or of a child.
    // These strong references keep all three alive to the end.
    auto keep = sharedController();
    auto old = selectedViewController() ? std::static_pointer_cast<ViewController>(selectedViewController()->shared_from_this()) : nullptr;
    auto next = c[index];
    bool showing = isViewLoaded() && isVisible();
    if (showing) {
        if (old && old != next) old->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    if (old && old != next && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view().get())
        old->view()->removeFromSuperview();
    // Must come after the old view is removed and before the steps below, which find the new
    // screen through selected_.
    selected_ = index;
    tabBar()->setSelectedIndex(index);
    if (showing) {
        installSelectedView();
        placeVisibleChild();
    }
    updateTabBarVisibility();
    if (showing) {
        if (old && old != next) old->endAppearanceTransition();
        next->endAppearanceTransition();
    }
}

void TabBarController::userSelected(std::size_t index) {
    const auto& c = childViewControllers();
    if (index >= c.size()) return;
    // Shared ownership, because the delegate or the switch may change the children before the last
    // call uses the controller.
    auto vc = c[index];
    if (auto d = delegate_.lock(); d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) {
        // The tap was refused, so the bar's highlight is set to the tab that is still selected.
        tabBar()->setSelectedIndex(selected_);
        return;
    }
    if (index == selected_) {
        // A second tap on the selected tab of a navigation stack pops it to its root.
        if (auto* nav = dynamic_cast<NavigationController*>(vc.get())) nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    if (auto d = delegate_.lock()) d->tabBarControllerDidSelectViewController(*this, *vc);
}

void TabBarController::installSelectedView() {
    if (!isViewLoaded()) return;
    ViewController* vc = selectedViewController();
    if (!vc) return;
    auto& v = vc->view();
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    // Goes below the bar so that the bar stays on top. A view already in place is not inserted
    // again, so this can run on every appearance.
    if (v->superview() != view().get()) view()->insertSubviewBelow(v, tabBar_.get());
    // The selected screen may be a navigation stack: its top goes in too.
    vc->prepareToAppear();
}

void TabBarController::placeVisibleChild() {
    ViewController* vc = selectedViewController();
    if (!vc || !vc->isViewLoaded() || !isViewLoaded() || vc->view()->superview() != view().get()) return;
    // The frame comes first, since the coverage is measured from it.
    vc->view()->setFrame(frameForChild(vc));
    reportBarsCoverage(vc);
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const {
    if (ViewController* s = selectedViewController()) return {s};
    return {};
}

bool TabBarController::hiddenByPush() const {
    auto* nav = dynamic_cast<NavigationController*>(selectedViewController());
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // The root at index 0 was not pushed, so its flag is ignored. Any pushed screen counts, not
    // just the top one: if the second screen hides the bar, it stays away under a third that does
    // not ask for it.
    for (std::size_t i = 1; i < stack.size(); ++i)
        if (stack[i]->hidesBottomBarWhenPushed()) return true;
    return false;
}

// The argument is not looked at; the answer is for the selected screen.
bool TabBarController::isTabBarVisibleFor(const ViewController*) const {
    if (!tabBar_ || tabBar_->isHidden()) return false;
    return !hiddenByPush();
}

void TabBarController::updateTabBarVisibility() {
    if (!tabBar_ || !isViewLoaded()) return;
    Rect b = view()->bounds();
    // The bar is moved one width to the left rather than hidden, so isHidden stays free for the
    // app's own use and isTabBarVisibleFor checks both.
    double x = hiddenByPush() ? -b.width() : 0;
    tabBar_->setFrame({x, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController())) nav->layoutContent();
}

Rect TabBarController::frameForChild(const ViewController* child) const {
    Rect b = isViewLoaded() ? const_cast<TabBarController*>(this)->view()->bounds() : Screen::main().bounds();
    // A navigation stack gets the full bounds, as it deals with the bars for its own screens.
    if (dynamic_cast<const NavigationController*>(child)) return b;
    bool visible = isTabBarVisibleFor(child);
    bool under = (child->edgesForExtendedLayout() & RectEdge::Bottom) &&
                 (tabBar_ && (tabBar_->isTranslucent() || child->extendedLayoutIncludesOpaqueBars()));
    // With bounds 568 high, a screen that does not reach under the visible bar gets 568 - 49 =
    // 519. Under an opaque bar, a screen must extend its bottom edge and also include opaque bars
    // to get the full height.
    if (visible && !under) return {0, 0, b.width(), b.height() - TabBar::kHeight};
    return b;
}

void TabBarController::viewWillLayoutSubviews() {
    updateTabBarVisibility();
    placeVisibleChild();
}

void TabBarController::reportBarsCoverage(ViewController* child) {
    // A navigation stack reports for its own screens, with its bar and this tab bar.
    if (dynamic_cast<NavigationController*>(child)) return;
    double bottom = 0;
    // The part of the child below the bar's top edge: in a view 568 high, a child ending at 568
    // has 568 - 519 = 49 covered, and one ending at 519 has 0.
    if (isTabBarVisibleFor(child)) bottom = child->view()->frame().maxY() - (view()->bounds().height() - TabBar::kHeight);
    child->setBarsCoverage(0, bottom);
}

}  // namespace platform::ui
