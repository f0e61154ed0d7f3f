#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/DynamicAnimator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class FlorbMenu;
class FlorbMenuRight;

// Hears a left round-button menu: the start button tapped (before the menu opens or folds)
// and an item chosen (its index in the order of the item images, before the menu folds).
class FlorbMenuDelegate {
public:
    virtual ~FlorbMenuDelegate() = default;
    virtual void florbDidSelected(int index) {}
    virtual void startTapped(FlorbMenu& menu) {}
};

// The same for a right round-button menu.
class FlorbMenuRightDelegate {
public:
    virtual ~FlorbMenuRightDelegate() = default;
    virtual void florbDidSelectedRight(int index) {}
    virtual void startTapped(FlorbMenuRight& menu) {}
};

// A pop-out menu of round buttons: a start button that springs its item buttons out along an
// arc around it and folds them back. The item views are siblings of the menu in its superview,
// beneath it, made when the menu is placed in a view (their open positions are fixed then) and
// removed with it. Opening snaps each item to its position at once; folding snaps them back to
// the start button's centre within a 1.0 s animation whose end hides them. Taps only: a tap on
// an item reports it and folds the menu. FlorbMenu and FlorbMenuRight differ only in their arc
// and their delegate. Make with std::make_shared, set the delegate, then add it to a view.
// Main thread.
class RoundButtonMenu : public platform::ui::View {
public:
    static constexpr double kImageScale = 0.45;
    static constexpr double kSnapDamping = 0.6;
    static constexpr double kFoldDuration = 1.0;
    static constexpr int kFirstItemTag = 1001;

    // Folds the items back (animated); `expanded` is false at once.
    void shrinkSubmenu();
    // Sends every item to its position.
    void expandSubmenu();

    bool isExpanded() const { return expanded_; }
    std::uint32_t count() const { return count_; }
    platform::ui::ImageView& start() const { return *start_; }
    const std::vector<std::shared_ptr<platform::ui::ImageView>>& items() const { return items_; }
    const std::vector<platform::ui::Point>& positions() const { return positions_; }
    const std::vector<std::shared_ptr<platform::ui::SnapBehavior>>& snaps() const { return snaps_; }
    platform::ui::DynamicAnimator* animator() const { return animator_.get(); }

    // The open centre of item `index` in the superview, from the menu's centre now.
    platform::ui::Point centerForFlorbAtIndex(int index) const;

    void didMoveToSuperview() override;
    void removeFromSuperview() override;

protected:
    // The start point is the top-left corner of the start button.
    RoundButtonMenu(platform::ui::Point startPoint, std::shared_ptr<const platform::ui::Image> startImage,
                    std::vector<std::shared_ptr<const platform::ui::Image>> submenuImages);

    // How far item `index` lies from the menu's centre when open.
    virtual platform::ui::Point arcOffset(int index) const = 0;
    virtual void tellStartTapped() = 0;
    virtual void tellSelected(int index) = 0;

private:
    void commonSetup();
    void snapToStartWithIndex(std::size_t index);
    void snapToPostionsWithIndex(std::size_t index);
    void snapTo(std::size_t index, platform::ui::Point point);
    void removeSnapBehaviors();
    void tapped(platform::ui::GestureRecognizer& recognizer);
    void startTapped(platform::ui::GestureRecognizer& recognizer);

    std::uint32_t count_ = 0;
    std::shared_ptr<platform::ui::ImageView> start_;
    std::vector<std::shared_ptr<const platform::ui::Image>> images_;
    std::vector<std::shared_ptr<platform::ui::ImageView>> items_;
    std::vector<platform::ui::Point> positions_;
    std::unique_ptr<platform::ui::DynamicAnimator> animator_;
    std::vector<std::shared_ptr<platform::ui::SnapBehavior>> snaps_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapOnStart_;
    bool expanded_ = false;
};

// The left menu: items on an ellipse (half-axes 81 and 79 points) centred 21 points above the
// start button's centre, from about 116 degrees in steps of 45.
class FlorbMenu final : public RoundButtonMenu {
public:
    FlorbMenu(platform::ui::Point startPoint, std::shared_ptr<const platform::ui::Image> startImage,
              std::vector<std::shared_ptr<const platform::ui::Image>> submenuImages)
        : RoundButtonMenu(startPoint, std::move(startImage), std::move(submenuImages)) {}

    void setDelegate(platform::WeakRef<FlorbMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    FlorbMenuDelegate* delegate() const { return delegate_.get(); }

protected:
    platform::ui::Point arcOffset(int index) const override;
    void tellStartTapped() override;
    void tellSelected(int index) override;

private:
    platform::WeakRef<FlorbMenuDelegate> delegate_;
};

// The right menu: items on a circle of 80 points around the start button's centre, from
// about 179 degrees in steps of 45.
class FlorbMenuRight final : public RoundButtonMenu {
public:
    FlorbMenuRight(platform::ui::Point startPoint, std::shared_ptr<const platform::ui::Image> startImage,
                   std::vector<std::shared_ptr<const platform::ui::Image>> submenuImages)
        : RoundButtonMenu(startPoint, std::move(startImage), std::move(submenuImages)) {}

    void setDelegate(platform::WeakRef<FlorbMenuRightDelegate> delegate) { delegate_ = std::move(delegate); }
    FlorbMenuRightDelegate* delegate() const { return delegate_.get(); }

protected:
    platform::ui::Point arcOffset(int index) const override;
    void tellStartTapped() override;
    void tellSelected(int index) override;

private:
    platform::WeakRef<FlorbMenuRightDelegate> delegate_;
};

// The friend's garden knows the same two menus by these names.
using SphereMenu = FlorbMenu;
using SphereMenuRight = FlorbMenuRight;
using SphereMenuDelegate = FlorbMenuDelegate;
using SphereMenuRightDelegate = FlorbMenuRightDelegate;
