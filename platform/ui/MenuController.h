#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;

// One entry of the edit menu: its title and what a tap on it does.
struct MenuItem {
    std::string title;
    std::function<void()> action;
};

// The shared edit menu (copy, delete, ... as the screen lists them): shown as a strip of
// buttons above a target rectangle in the key window; a tap on an item hides the menu and
// runs the item's action. Like the phone's, it goes away by itself: a touch anywhere outside
// it, its target view leaving the window (its screen popped or another tab chosen), a screen
// presented or another window shown (an alert, a sheet) each hide it. Main thread.
class MenuController {
public:
    static MenuController& shared();
    // Hides the shared menu when one shows; makes none.
    static void hideShown();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    void setTargetRect(const Rect& rect, View* view);
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const { return bool(menuView_); }
    // The strip while visible (tests tap its buttons).
    View* menuView() const { return menuView_.get(); }
    void reset();

    // Told by the application and the view system.
    static void touchBeganOn(const View* hit);
    static void viewLeavingWindow(const View* view);

private:
    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<void> targetLife_;
    View* targetView_ = nullptr;
    std::shared_ptr<View> menuView_;
};

}  // namespace platform::ui
