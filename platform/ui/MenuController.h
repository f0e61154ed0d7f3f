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
// runs the item's action. Main thread.
class MenuController {
public:
    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    void setTargetRect(const Rect& rect, View* view);
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const { return bool(menuView_); }
    // The strip while visible (tests tap its buttons).
    View* menuView() const { return menuView_.get(); }
    void reset();

private:
    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<void> targetLife_;
    View* targetView_ = nullptr;
    std::shared_ptr<View> menuView_;
};

}  // namespace platform::ui
