#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class NavigationController;
class TabBarController;

// Edges of a screen that may extend under bars.
struct RectEdge {
    static constexpr unsigned None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15;
};

// Orientations a screen supports (bits).
struct InterfaceOrientationMask {
    static constexpr unsigned Portrait = 1 << 1, PortraitUpsideDown = 1 << 2, LandscapeLeft = 1 << 4,
                              LandscapeRight = 1 << 3, Landscape = LandscapeLeft | LandscapeRight,
                              All = Portrait | PortraitUpsideDown | Landscape, AllButUpsideDown = Portrait | Landscape;
};

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, Custom, OverFullScreen, OverCurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// A screen: owns a root view (loaded on first use through loadView(), then viewDidLoad()),
// gets the appearance calls in the platform's order as it is pushed, popped, switched to or
// presented, and may present another screen modally. Held by std::shared_ptr (create with
// make_shared); containers and presenters own their children. Main thread.
//
// Order of the appearance calls:
// - push B over A: B viewDidLoad, A willDisappear, B willAppear, A didDisappear, B didAppear
//   (the did-calls after the 0.35 s transition when animated);
// - pop B back to A: B willDisappear, A willAppear, B didDisappear, A didAppear;
// - present B from A: B viewDidLoad, A willDisappear, B willAppear, B didAppear, A didDisappear,
//   then the completion (a present while one is already shown does nothing); dismissal mirrors it;
// - tab switch from A to B: A willDisappear, B willAppear, A didDisappear, B didAppear.
// A screen builds its views at the size its view was loaded with (the screen's, unless it loads a
// view of its own). Its container places the view once the screen has heard it will appear (below
// an opaque navigation bar, above a tab bar, by the bars as the screen left them), and again
// whenever the bars change; the views the screen built follow their own autoresizing rules.
class ViewController : public Responder {
public:
    static constexpr double kTransitionDuration = 0.35;

    ViewController();
    ~ViewController() override;

    // The root view, loaded when first asked for.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return bool(view_); }
    void setView(std::shared_ptr<View> view);
    // Builds the root view: the default makes a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    // Also titles the navigation item and the tab bar item.
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> navigationItemPtr();
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool b) { includesOpaqueBars_ = b; }
    // While set (the default), a navigation or tab bar controller insets this screen's first
    // scroll view (its view, or else the view's first subview) by how far the bars cover the
    // screen: content and scroll indicator insets grow by the covered amount and content at
    // its top edge moves to the new top (an offset of minus the inset).
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool b) { adjustsInsets_ = b; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate();
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::AllButUpsideDown; }
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool d) { definesContext_ = d; }

    // Containment.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation. Presenting while this screen (or its container) already presents
    // one, while a presentation is in progress, or while its view is not in a window does
    // nothing. The completion runs on a later turn once the transition is over.
    virtual void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                       std::function<void()> completion = {});
    // Dismisses what this screen presents, or, when it presents nothing, this screen itself
    // (asking its presenter).
    virtual void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;
    // What this exact controller presents (no walk up its containers).
    ViewController* ownPresentedViewController() const { return presented_.get(); }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingTo_; }
    bool isMovingFromParentViewController() const { return movingFrom_; }

    // Appearance plumbing (containers and windows call these).
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children that get this controller's appearance calls: by default those whose view
    // is in this controller's view; a navigation controller forwards to its top, a tab bar
    // controller to its selected child.
    virtual std::vector<ViewController*> childrenForAppearance() const;

    // Responder chain: the view's superview (the presenter for a presented screen).
    Responder* nextResponder() const override;

    // The rectangle a child's view gets in this container (containers override).
    virtual Rect frameForChild(const ViewController* child) const;

    // Takes down everything this screen presents, without transitions (the window is getting
    // a new root).
    void dropPresentations();

protected:
    friend class NavigationController;
    friend class TabBarController;
    friend class View;
    friend class Window;
    void setParent(ViewController* parent) { parent_ = parent; }
    // Containers put their visible child's view into theirs here, just before they appear.
    virtual void prepareToAppear() {}
    // Containers give their visible child's view its frame here, once the child has heard it
    // will appear: a screen may change the bars in its viewWillAppear, and its view is placed
    // by the bars as they stand then. Until then the view keeps the frame it was built with.
    virtual void placeVisibleChild() {}
    // Containers report how far their bars cover this screen's view (points from its top and
    // bottom edges) whenever they place it.
    void setBarsCoverage(double top, double bottom);
    ViewController* rootAncestor() const;
    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

private:
    enum class ClearTransitionFlags { No, Yes };

    void finishPresentation();
    void finishDismissal();
    // Closes every screen presented above this one, the topmost first, without transitions.
    void closePresentedChain(ClearTransitionFlags clear);
    // Ends a present or dismiss now, or after the transition time when animated.
    void finishModalTransition(bool animated, std::function<void()> completion, void (ViewController::*finish)());

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    unsigned edges_ = RectEdge::All;
    bool includesOpaqueBars_ = false;
    bool adjustsInsets_ = true;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    bool definesContext_ = false;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingTo_ = false;
    bool movingFrom_ = false;
    bool transitioning_ = false;
    std::function<void()> pendingCompletion_;
    bool pendingAnimated_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    std::vector<std::weak_ptr<ViewController>> forwarded_;
    std::weak_ptr<Responder> insetScrollView_;   // the scroll view the insets were added to
    EdgeInsets insetsAdded_;
    std::uint64_t transitionSerial_ = 0;
};

}  // namespace platform::ui
