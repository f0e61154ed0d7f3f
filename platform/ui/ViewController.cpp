/*
 * Carries a screen through lazy view loading, parent and child links, appearance calls and modal
 * presentation. A present or dismiss climbs to the outermost container, sends the will-calls
 * through beginAppearanceTransition() and hands a finish method to finishModalTransition(), which
 * runs it at once or from the main loop after the transition time; that method sends the did-calls
 * and posts the completion. In between, transitioning_, the appearance state and the forwarded
 * children record what is pending. Shared pointers hold children and presented screens, while the
 * links back to them are plain pointers that must be cleared by hand.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

ViewController::ViewController() = default;

// Clears the plain back pointers to this object. Each is compared first, since the view, child or
// presented screen may point to another controller by now.
ViewController::~ViewController() {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

// An override of loadView() must store its view with setView() and not ask view() for it: view_ is
// still null then, so loading would start again. By viewDidLoad() view_ is set and view() just
// returns it.
const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
        viewDidLoad();
    }
    return view_;
}

// The old view is unhooked unless another controller has claimed it. After a null view, the next
// view() loads again and calls viewDidLoad() once more.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(std::move(v));
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem().setTitle(title_);
    // A tab bar item not made yet needs no update: tabBarItem() gives it title_ on creation.
    if (tabBarItem_) tabBarItem_->setTitle(title_);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemPtr(); }

std::shared_ptr<NavigationItem> ViewController::navigationItemPtr() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    if (!isVisible()) return;
    Application::shared().setStatusBarStyle(preferredStatusBarStyle());
    Application::shared().setStatusBarHidden(prefersStatusBarHidden());
}

// Containment -------------------------------------------------------------------------------

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    // A child has one parent at a time. The argument keeps it alive while the old parent lets go,
    // and the will-move hook runs before parent_ changes.
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    // The parent's list may hold the last reference, so this one keeps the object alive through
    // the erase and the hook after it.
    auto keep = sharedController();
    parent_ = nullptr;
    p->children_.erase(std::remove_if(p->children_.begin(), p->children_.end(),
                                      [&](auto& c) { return c.get() == this; }),
                       p->children_.end());
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* n = dynamic_cast<NavigationController*>(p)) return n;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* t = dynamic_cast<TabBarController*>(p)) return t;
    return nullptr;
}

// Gives this controller itself when it has no parent. Presentations are stored on the result, so
// screens of one container tree share a single presentation slot.
ViewController* ViewController::rootAncestor() const {
    const ViewController* v = this;
    while (v->parent_) v = v->parent_;
    return const_cast<ViewController*>(v);
}

// Reads view_ rather than view(), so asking for a frame doesn't load this container's view.
Rect ViewController::frameForChild(const ViewController*) const {
    return view_ ? view_->bounds() : Screen::main().bounds();
}

// Applies the change since the last call, so insets the screen set itself survive. With its own
// top inset of 10, a coverage of 64 gives 74; a later coverage of 44 adds 44 - 64 = -20 and gives
// 54.
void ViewController::setBarsCoverage(double top, double bottom) {
    if (!adjustsInsets_ || !view_) return;
    // A container's first subview is its child's view: the child is inset on its own.
    if (dynamic_cast<NavigationController*>(this) || dynamic_cast<TabBarController*>(this)) return;
    auto* scroll = dynamic_cast<ScrollView*>(view_.get());
    if (!scroll && !view_->subviews().empty()) scroll = dynamic_cast<ScrollView*>(view_->subviews().front().get());
    if (!scroll) return;
    // The weak pointer yields null once the old scroll view is gone, so a new one at the same
    // address still counts as new.
    if (insetScrollView_.lock().get() != scroll) {
        // A new first scroll view starts from its own insets.
        insetScrollView_ = scroll->weak_from_this();
        insetsAdded_ = {};
    }
    const EdgeInsets wanted{std::max(0.0, top), 0, std::max(0.0, bottom), 0};
    if (wanted == insetsAdded_) return;
    const double dTop = wanted.top - insetsAdded_.top, dBottom = wanted.bottom - insetsAdded_.bottom;
    insetsAdded_ = wanted;
    EdgeInsets content = scroll->contentInset();
    // Must be read before content.top changes. With an inset of 10, content at its top has offset
    // -10; a coverage of 64 then moves it to -74.
    const bool atTop = scroll->contentOffset().y == -content.top;
    content.top += dTop;
    content.bottom += dBottom;
    scroll->setContentInset(content);
    EdgeInsets indicators = scroll->scrollIndicatorInsets();
    indicators.top += dTop;
    indicators.bottom += dBottom;
    scroll->setScrollIndicatorInsets(indicators);
    if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -content.top});
}

// Appearance -------------------------------------------------------------------------------

std::vector<ViewController*> ViewController::childrenForAppearance() const {
    std::vector<ViewController*> out;
    if (!view_) return out;
    for (auto& c : children_)
        if (c->isViewLoaded() && c->view_->isDescendantOf(view_.get())) out.push_back(c.get());
    return out;
}

// A call in the direction already taken does nothing. The opposite one is accepted midway: an
// Appearing screen told to disappear gets viewWillDisappear() without a viewDidAppear().
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        // The view must exist, and a container must have placed its child's view inside it, before
        // childrenForAppearance() searches below.
        view();
        prepareToAppear();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Remembers who got the will-call, so endAppearanceTransition() reaches the same children even
    // if the tree changes meanwhile; one destroyed in between is skipped.
    forwarded_.clear();
    for (ViewController* c : childrenForAppearance()) {
        forwarded_.push_back(std::static_pointer_cast<ViewController>(c->shared_from_this()));
        c->beginAppearanceTransition(appearing, animated);
    }
    if (appearing) placeVisibleChild();
}

void ViewController::endAppearanceTransition() {
    // A did-call may release this controller, yet forwarded_ is read afterwards.
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Taken out first, so a child's did-call that starts another transition here can refill
    // forwarded_ without disturbing this loop.
    auto list = std::move(forwarded_);
    forwarded_.clear();
    for (auto& w : list)
        if (auto c = w.lock()) c->endAppearanceTransition();
}

// Presentation ------------------------------------------------------------------------------

ViewController* ViewController::presentedViewController() const {
    // Walks up because a present is stored on the outermost container, not on the screen that
    // asked for it.
    for (const ViewController* v = this; v; v = v->parent_)
        if (v->presented_) return v->presented_.get();
    return nullptr;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* v = this; v; v = v->parent_)
        if (v->presenting_) return v->presenting_;
    return nullptr;
}

namespace {
// True for styles that send the presenter disappearance calls and take its view out of the window;
// the sheet styles count too.
bool coversPresenter(ModalPresentationStyle s) {
    return s != ModalPresentationStyle::OverFullScreen && s != ModalPresentationStyle::OverCurrentContext &&
           s != ModalPresentationStyle::Custom;
}

// Posted rather than called, so the finish method is done before the caller's code runs. Without a
// main loop the completion is dropped.
void postCompletion(std::function<void()> completion) {
    if (!completion) return;
    if (auto* loop = RunLoop::mainIfAny()) loop->post(std::move(completion));
}
}  // namespace

void ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc) return;
    ViewController* host = rootAncestor();
    if (host->presented_ || host->transitioning_) {
        logLine("ui", "present " + vc->className() + " from " + className() + " ignored: already presenting " +
                          (host->presented_ ? host->presented_->className() : std::string("(in transition)")));
        return;
    }
    Window* window = host->isViewLoaded() ? host->view_->window() : nullptr;
    if (!window) {
        logLine("ui", "present " + vc->className() + " from " + className() + " ignored: its view is not in a window");
        return;
    }
    if (vc->presenting_ || vc->parent_) {
        logLine("ui", "present " + vc->className() + " ignored: it is already shown elsewhere");
        return;
    }
    // Whatever is presented covers the edit menu, which goes.
    MenuController::hideShown();
    // Links and flags are set before the view loads, so viewDidLoad() can already see its
    // presenter, and a present made from a hook is refused.
    host->presented_ = vc;
    vc->presenting_ = host;
    vc->beingPresented_ = true;
    host->transitioning_ = true;
    auto& v = vc->view();
    v->setFrame(window->bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    // Goes into the window, not the presenter's view, so finishPresentation() can remove a covered
    // presenter's view without taking this one along.
    window->addSubview(v);
    // A presented container shows its screen from the start: that screen's view loads before
    // the presenter hears it is going away, as a presented screen's own view does.
    vc->prepareToAppear();
    bool covers = coversPresenter(vc->presentationStyle_);
    if (covers) host->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    host->finishModalTransition(animated, std::move(completion), &ViewController::finishPresentation);
}

void ViewController::finishPresentation() {
    auto keep = sharedController();
    // Cleared before the did-calls: beingPresented_ is off by then, and with this flag still on, a
    // dismissal from viewDidAppear() would be ignored.
    transitioning_ = false;
    auto vc = presented_;
    if (!vc) return;
    vc->beingPresented_ = false;
    vc->endAppearanceTransition();
    // The style is read again here and on dismissal, so it must not change while the screen is
    // shown. Going from FullScreen to Custom would keep the presenter's view from being put back.
    if (coversPresenter(vc->presentationStyle_)) {
        endAppearanceTransition();
        // The covered screen's view leaves the window until the dismissal.
        if (view_ && view_->window() && view_->superview() == view_->window()) view_->removeFromSuperview();
    }
    postCompletion(std::move(pendingCompletion_));
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    pendingCompletion_ = nullptr;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ViewController* host = rootAncestor();
    if (!host->presented_) {
        // Nothing presented here: ask the presenter to dismiss this screen.
        if (ViewController* presenter = host->presenting_) presenter->dismissViewController(animated, std::move(completion));
        return;
    }
    // A running presentation gets its did-calls early and is then dismissed; during a running
    // dismissal the call is ignored, completion included.
    if (host->transitioning_) {
        // Finish the running transition first; then dismiss.
        if (host->presented_->beingPresented_) host->finishPresentation();
        else return;
    }
    auto vc = host->presented_;
    // Anything the presented screen presents goes first, without its own transition.
    vc->closePresentedChain(ClearTransitionFlags::No);
    Window* window = vc->isViewLoaded() ? vc->view_->window() : nullptr;
    bool covers = coversPresenter(vc->presentationStyle_);
    host->transitioning_ = true;
    vc->beingDismissed_ = true;
    // Puts back the view finishPresentation() removed, below the outgoing one, which stays on top
    // until finishDismissal(). The frame is set anew in case the window's size changed.
    if (covers && window && host->view_ && !host->view_->window()) {
        host->view_->setFrame(window->bounds());
        window->insertSubviewBelow(host->view_, vc->view_.get());
    }
    vc->beginAppearanceTransition(false, animated);
    if (covers) host->beginAppearanceTransition(true, animated);
    host->finishModalTransition(animated, std::move(completion), &ViewController::finishDismissal);
}

void ViewController::finishModalTransition(bool animated, std::function<void()> completion,
                                           void (ViewController::*finish)()) {
    pendingCompletion_ = std::move(completion);
    if (!animated) {
        (this->*finish)();
        return;
    }
    // A later transition of this host outdates this one's end.
    std::uint64_t serial = ++transitionSerial_;
    // Suppose an animated present takes serial 1 and is dismissed after 0.1 s: the dismissal takes
    // serial 2, so the first timer at 0.35 s does nothing and the second ends the dismissal at
    // 0.45 s. The weak pointer lets the host die in between.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(kTransitionDuration), [weak, serial, finish] {
            auto h = weak.lock();
            if (h && h->transitioning_ && h->transitionSerial_ == serial) (h.get()->*finish)();
        });
}

void ViewController::finishDismissal() {
    auto keep = sharedController();
    transitioning_ = false;
    auto vc = presented_;
    if (!vc) return;
    if (vc->view_) vc->view_->removeFromSuperview();
    vc->beingDismissed_ = false;
    // The links are cut before the did-calls, so those already see nothing presented and may
    // present again; the local vc keeps the screen alive.
    presented_.reset();
    vc->presenting_ = nullptr;
    vc->endAppearanceTransition();
    if (coversPresenter(vc->presentationStyle_)) endAppearanceTransition();
    postCompletion(std::move(pendingCompletion_));
    pendingCompletion_ = nullptr;
}

void ViewController::closePresentedChain(ClearTransitionFlags clear) {
    // Collected up front, because the loop clears the links it would otherwise follow. If A
    // presents B and B presents C, a call on A gathers B, C and closes C, then B.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = presented_; p; p = p->presented_) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        c->beginAppearanceTransition(false, false);
        if (c->view_) c->view_->removeFromSuperview();
        c->endAppearanceTransition();
        if (c->presenting_) c->presenting_->presented_.reset();
        c->presenting_ = nullptr;
        if (clear == ClearTransitionFlags::Yes) c->beingPresented_ = c->beingDismissed_ = false;
    }
}

// A pending completion is discarded uncalled. A transition timer still waiting finds
// transitioning_ off and does nothing.
void ViewController::dropPresentations() {
    closePresentedChain(ClearTransitionFlags::Yes);
    presented_.reset();
    transitioning_ = false;
    pendingCompletion_ = nullptr;
}

Responder* ViewController::nextResponder() const {
    if (view_)
        if (View* s = view_->superview()) {
            // A presented view sits directly in the window, so the presenter is slipped in ahead
            // of it; otherwise events would bypass the presenter.
            if (presenting_ && dynamic_cast<Window*>(s)) return presenting_;
            return s;
        }
    if (parent_) return parent_;
    return presenting_;
}

}  // namespace platform::ui
