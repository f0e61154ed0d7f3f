/*
 * Keeps a stack of screens under a bar and hands the display from the old top to the new one.
 * Push, pop and replacing the stack finish any running transition, change the child list, then
 * pass the old top to transitionTo, which reads the new top from that list, so this order matters.
 * On screen, it installs the new view and begins the appearance calls; completeTransition, at once
 * or from a timer, removes the old view and ends them. Off screen, the new top's view waits for
 * prepareToAppear.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace platform::ui {

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) addChildViewController(std::move(root));
}

// Creates the bar on first use, so it can be styled before the view is loaded; loadView reuses the
// same bar. Back taps go through the virtual popViewController, so a subclass's override handles
// them too.
NavigationBar* NavigationController::navigationBar() {
    if (!bar_) {
        Rect s = Screen::main().bounds();
        bar_ = std::make_shared<NavigationBar>(Rect{0, 20, s.width(), NavigationBar::kHeight});
        bar_->setOnBack([this] { popViewController(true); });
    }
    return bar_.get();
}

void NavigationController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(v);
    navigationBar();
    // The bar may have been made earlier at screen width, or hidden before it existed, so frame
    // and hidden state are applied here.
    bar_->setFrame({0, 20, v->bounds().width(), NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    v->addSubview(bar_);
    // Brings in the screens pushed before the bar existed, when updateBar returned early.
    updateBar();
}

ViewController* NavigationController::topViewController() const {
    const auto& c = childViewControllers();
    return c.empty() ? nullptr : c.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* p = ownPresentedViewController()) return p;
    return topViewController();
}

// Empty during a transition, because transitionTo and completeTransition send the appearance calls
// to the old and new top themselves.
std::vector<ViewController*> NavigationController::childrenForAppearance() const {
    if (transition_) return {};
    if (ViewController* top = topViewController()) return {top};
    return {};
}

bool NavigationController::isShowing() const {
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

// Starts from the full bounds and cuts off each showing bar that the child does not extend under.
// The navigation bar sits at y 20 and is 44 high, so a child kept below it starts at 64 and gets
// 416 of a 480-high view when no tab bar shows.
Rect NavigationController::frameForChild(const ViewController* child) const {
    Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Screen::main().bounds();
    double top = 0, bottom = b.height();
    if (!barHidden_ && bar_) {
        bool under = (child->edgesForExtendedLayout() & RectEdge::Top) &&
                     (bar_->isTranslucent() || child->extendedLayoutIncludesOpaqueBars());
        if (!under) top = bar_->frame().maxY();
    }
    if (TabBarController* tbc = tabBarController(); tbc && tbc->isTabBarVisibleFor(this)) {
        bool under = (child->edgesForExtendedLayout() & RectEdge::Bottom) &&
                     (tbc->tabBar()->isTranslucent() || child->extendedLayoutIncludesOpaqueBars());
        if (!under) bottom -= TabBar::kHeight;
    }
    return {0, top, b.width(), std::max(0.0, bottom - top)};
}

// Skips a top view that is not yet inside this controller's view, so installTopView has to come
// first.
void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    if (bar_) bar_->setFrame({0, 20, view()->bounds().width(), NavigationBar::kHeight});
    if (ViewController* top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view().get()) {
        top->view()->setFrame(frameForChild(top));
        reportBarsCoverage(top);
    }
}

// Measures how far each bar overlaps the child's frame, so the frame must be set first. With the
// bar ending at 64, a child starting at 0 reports 64 and one starting at 64 reports 0.
void NavigationController::reportBarsCoverage(ViewController* child) {
    const Rect f = child->view()->frame();
    double top = 0, bottom = 0;
    if (!barHidden_ && bar_) top = bar_->frame().maxY() - f.minY();
    if (TabBarController* tbc = tabBarController(); tbc && tbc->isTabBarVisibleFor(this))
        bottom = f.maxY() - (view()->bounds().height() - TabBar::kHeight);
    child->setBarsCoverage(top, bottom);
}

void NavigationController::viewWillLayoutSubviews() { layoutContent(); }

void NavigationController::installTopView() {
    if (!isViewLoaded()) return;
    ViewController* top = topViewController();
    if (!top) return;
    auto& v = top->view();
    if (v->superview() != view().get()) view()->insertSubviewBelow(v, bar_.get());
    // A container on top puts its own visible screen in too.
    top->prepareToAppear();
}

// Rebuilds the items from the whole child list, root first, so it must run after the list changes.
// The tab bar is asked again because a screen on the stack can hide it.
void NavigationController::updateBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : childViewControllers()) items.push_back(c->navigationItemPtr());
    bar_->setItems(std::move(items));
    if (TabBarController* tbc = tabBarController()) tbc->updateTabBarVisibility();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    layoutContent();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
    if (!vc) return;
    if (std::find(childViewControllers().begin(), childViewControllers().end(), vc) != childViewControllers().end()) return;
    if (transition_) completeTransition();
    auto from = childViewControllers().empty() ? nullptr : childViewControllers().back();
    vc->movingTo_ = true;
    addChildViewController(vc);
    if (isViewLoaded() && isShowing()) vc->view();   // loads it (viewDidLoad) before the old screen hears anything
    transitionTo(from, {}, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (transition_) completeTransition();
    if (childViewControllers().size() < 2) return nullptr;
    auto top = childViewControllers().back();
    top->movingFrom_ = true;
    top->removeFromParentViewController();
    transitionTo(top, {top}, animated);
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                        bool animated) {
    if (transition_) completeTransition();
    // A copy, because removing children changes the original list. With A, B, C, D and target B,
    // popped is C, D and only D, the old top, takes part in the transition's appearance calls.
    auto list = childViewControllers();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == target; });
    if (it == list.end() || it + 1 == list.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, list.end());
    auto top = list.back();
    top->movingFrom_ = true;
    for (auto& c : popped) c->removeFromParentViewController();
    transitionTo(top, popped, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (childViewControllers().empty()) return {};
    return popToViewController(childViewControllers().front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list, bool animated) {
    if (transition_) completeTransition();
    auto from = childViewControllers().empty() ? nullptr : childViewControllers().back();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& c : childViewControllers())
        if (std::find(list.begin(), list.end(), c) == list.end()) leaving.push_back(c);
    // A separate loop, because removing a child while walking the child list would change it under
    // the iterator.
    for (auto& c : leaving) c->removeFromParentViewController();
    // Reorder to the new list.
    for (auto& c : list) {
        // Taking out and re-adding each kept child moves it to the end, which yields the new
        // order: A, B, C set to A, C first loses B, then becomes C, A and finally A, C.
        if (c->parentViewController() == this) c->removeFromParentViewController();
        addChildViewController(c);
    }
    // The same screen stays on top, so no transition runs and the delegate hears nothing.
    if (!list.empty() && list.back() == from) {
        updateBar();
        installTopView();
        layoutContent();
        return;
    }
    if (from && std::find(leaving.begin(), leaving.end(), from) == leaving.end()) leaving.push_back(from);
    transitionTo(from, leaving, animated);
}

void NavigationController::transitionTo(std::shared_ptr<ViewController> from,
                                        std::vector<std::shared_ptr<ViewController>> leaving, bool animated) {
    auto to = childViewControllers().empty() ? nullptr : childViewControllers().back();
    updateBar();
    if (!isViewLoaded() || !isShowing()) {
        // Not on screen: only the stack and the views change; appearance comes when shown.
        if (from && from->isViewLoaded() && from->view()->superview() == (isViewLoaded() ? view().get() : nullptr))
            from->view()->removeFromSuperview();
        // The new top's view loads when the stack is shown.
        for (auto& c : leaving) c->movingFrom_ = false;
        // No completeTransition follows on this path, so the moving flags are cleared here.
        if (to) to->movingTo_ = false;
        return;
    }
    if (to && to != from) {
        auto d = delegate_.lock();
        if (d) d->navigationControllerWillShowViewControllerAnimated(*this, *to, animated);
    }
    transition_ = std::make_unique<Transition>();
    transition_->leaving = std::move(leaving);
    transition_->from = from;
    transition_->to = to;
    transition_->animated = animated;
    transition_->serial = ++serial_;
    if (from && from != to) from->beginAppearanceTransition(false, animated);
    if (to && to != from) {
        to->view();
        installTopView();
        to->beginAppearanceTransition(true, animated);
        layoutContent();
    }
    if (animated) {
        std::uint64_t serial = transition_->serial;
        // The timer holds a weak reference and a serial. If a second push finishes transition 1
        // early and starts 2, the timer of 1 finds serial 2 and does nothing, so 2 runs its full
        // time.
        std::weak_ptr<Responder> weak = weak_from_this();
        if (auto* loop = RunLoop::mainIfAny())
            loop->schedule(seconds(kTransitionDuration), [weak, serial] {
                auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock());
                if (self && self->transition_ && self->transition_->serial == serial) self->completeTransition();
            });
    } else {
        completeTransition();
    }
}

void NavigationController::completeTransition() {
    if (!transition_) return;
    // Moved out first, so that code run by the calls below finds no transition to finish a second
    // time and can start a new one.
    auto t = std::move(transition_);
    transition_.reset();
    // Keeps the controller alive through the callbacks, which could drop its last other owner.
    auto keep = sharedController();
    if (t->from && t->from != t->to) {
        if (t->from->isViewLoaded() && t->from->view()->superview() == view().get()) t->from->view()->removeFromSuperview();
        t->from->endAppearanceTransition();
    }
    for (auto& c : t->leaving)
        if (c != t->from && c->isViewLoaded() && c->view()->superview() == view().get()) c->view()->removeFromSuperview();
    if (t->to && t->to != t->from) t->to->endAppearanceTransition();
    // Cleared after both endAppearanceTransition calls, so the flags still hold while those run.
    for (auto& c : t->leaving) c->movingFrom_ = false;
    if (t->from) t->from->movingFrom_ = false;
    if (t->to) {
        t->to->movingTo_ = false;
        if (auto d = delegate_.lock()) d->navigationControllerDidShowViewControllerAnimated(*this, *t->to, t->animated);
    }
}

}  // namespace platform::ui
