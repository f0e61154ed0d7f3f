#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// A pop-up menu of captioned round buttons: a dark backdrop over the whole window of a view
// (everything under it dimmed, its bars too) with the items' icons (round pictures) in a row near
// the view's foot, each captioned below. A tap on an item closes the menu and runs the item's
// action once the closing animation has ended; a tap anywhere else only closes it. The window
// holds the menu while it shows. Main thread.
class RoundButtonMenu : public View {
public:
    struct Item {
        std::string title;
        std::shared_ptr<const Image> icon;
        std::function<void()> action;
    };
    static constexpr double kDuration = 0.25;
    static constexpr double kIconSide = 60;
    static constexpr double kDimAlpha = 0.7;

    explicit RoundButtonMenu(std::vector<Item> items);

    void showInView(View& view);
    // Closes the menu (the backdrop fades, the items shrink), then runs `then`.
    void dismiss(std::function<void()> then = {});
    bool isShowing() const { return showing_; }

    void layoutSubviews() override;

private:
    std::vector<Item> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    bool showing_ = false;
    Rect itemsArea_;   // the view shown over, in the menu's coordinates
};

}  // namespace platform::ui
