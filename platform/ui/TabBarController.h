#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform::ui {

class TabBarController;

// Decides whether a tapped tab may be selected and hears when one was.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) {}
};

// Screens side by side behind a tab bar: the selected one shows; a tap on a tab asks the
// delegate and switches (selectedIndex set from code switches without asking). The tab bar
// moves off screen while the selected navigation stack holds a screen that hides the bottom
// bar. Main thread.
class TabBarController : public ViewController {
public:
    TabBarController();

    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    std::size_t selectedIndex() const { return selected_; }
    virtual void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);
    TabBar* tabBar();

    void setDelegate(WeakRef<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
    // Whether the tab bar is shown over `child` (false while a pushed screen hides it).
    bool isTabBarVisibleFor(const ViewController* child) const;
    void updateTabBarVisibility();

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::vector<ViewController*> childrenForAppearance() const override;
    Rect frameForChild(const ViewController* child) const override;

protected:
    void prepareToAppear() override { installSelectedView(); }
    void placeVisibleChild() override;

private:
    void userSelected(std::size_t index);
    void installSelectedView();
    void reportBarsCoverage(ViewController* child);
    bool hiddenByPush() const;

    std::shared_ptr<TabBar> tabBar_;
    std::size_t selected_ = 0;
    WeakRef<TabBarControllerDelegate> delegate_;
};

}  // namespace platform::ui
