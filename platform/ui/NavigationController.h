#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform::ui {

class NavigationController;

// Hears when a navigation controller is about to show, and has shown, a screen.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
    virtual void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
};

// A stack of screens under a navigation bar: push, pop, pop to a screen or to the root, the
// stack itself (root first), a bar whose tint, style and translucency persist for the screens
// that follow, and the tab bar hidden while a screen that asks for it is on the stack.
// Pushing or popping while a transition runs finishes that transition first. Screens are
// owned by the stack; a popped screen lives until its transition ends. Main thread.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // nullptr when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The screens popped (empty when `controller` is not on the stack or already on top).
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    ViewController* topViewController() const;
    // The presented screen when there is one, else the top screen.
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void setDelegate(WeakRef<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
    bool isTransitioning() const { return bool(transition_); }

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::vector<ViewController*> childrenForAppearance() const override;
    Rect frameForChild(const ViewController* child) const override;
    // Where the top screen's view goes now.
    void layoutContent();

protected:
    void prepareToAppear() override { installTopView(); }
    void placeVisibleChild() override { layoutContent(); }

private:
    struct Transition {
        std::vector<std::shared_ptr<ViewController>> leaving;   // kept alive until the end
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        bool animated = false;
        std::uint64_t serial = 0;
    };
    void transitionTo(std::shared_ptr<ViewController> from, std::vector<std::shared_ptr<ViewController>> leaving,
                      bool animated);
    void completeTransition();
    void updateBar();
    void installTopView();
    void reportBarsCoverage(ViewController* child);
    bool isShowing() const;

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    WeakRef<NavigationControllerDelegate> delegate_;
    std::unique_ptr<Transition> transition_;
    std::uint64_t serial_ = 0;
};

}  // namespace platform::ui
