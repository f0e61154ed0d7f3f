/*
 * Ties a top-level view to the application and to its root controller. The constructor registers
 * the window by raw pointer and the destructor takes it out again. Showing, hiding and changing
 * the root each attach or detach the root's view and send the controller its appearance calls,
 * which go out only while the window is visible or is changing between shown and hidden.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    // Calls the base version: Window's own would post a notification through sharedView(), and no
    // shared pointer owns the window during construction.
    View::setHidden(true);
    Application::shared().registerWindow(this);
}

Window::~Window() {
    if (auto* app = Application::sharedIfAny()) app->unregisterWindow(this);
}

void Window::setWindowLevel(double level) {
    level_ = level;
    markDisplayDirty();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setHidden(bool hidden) {
    bool was = isHidden();
    View::setHidden(hidden);
    if (was == hidden) return;
    if (!hidden) {
        // A window shown over the others (an alert, a sheet) puts the edit menu away.
        MenuController::hideShown();
        // A fresh serial on each showing brings a window shown again above its level: with A at 1
        // and B at 2, hiding and showing A gives it 3.
        orderSerial_ = Application::shared().nextWindowSerial();
        if (root_) {
            attachRootView();
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        }
        NotificationCenter::defaultCenter().post(kWindowDidBecomeVisibleNotification, sharedView());
    } else {
        if (root_) {
            root_->beginAppearanceTransition(false, false);
            root_->endAppearanceTransition();
        }
        if (isKeyWindow()) Application::shared().windowHidden(this);
        NotificationCenter::defaultCenter().post(kWindowDidBecomeHiddenNotification, sharedView());
    }
    setNeedsLayout();
}

void Window::attachRootView() {
    if (!root_) return;
    auto& v = root_->view();
    if (v->superview() != this) {
        v->setFrame(bounds());
        addSubview(v);
    }
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    // Keeps the old controller alive after root_ is replaced, until its view is out and its
    // disappearance has ended.
    auto old = root_;
    bool visible = !isHidden();
    if (old) {
        old->dropPresentations();
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (root_) {
        auto& v = root_->view();
        v->setAutoresizingMask(Autoresizing::FlexibleSize);
        if (visible) {
            attachRootView();
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        } else {
            attachRootView();
        }
    }
}

void Window::layoutSubviews() {
    // The view is resized only while it sits directly in this window; one moved under another
    // parent keeps its frame.
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) root_->view()->setFrame(bounds());
}

Responder* Window::nextResponder() const { return Application::sharedIfAny(); }

// Each window remembers the shared counter as it stood at its last markClean(): cleaned at 7, it
// is dirty once the counter reads 8, whichever window changed.
bool Window::isDirty() const { return cleanGeneration_ != displayGeneration(); }
void Window::markClean() { cleanGeneration_ = displayGeneration(); }

}  // namespace platform::ui
