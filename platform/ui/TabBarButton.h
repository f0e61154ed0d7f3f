#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

#include <memory>

namespace platform::ui {

// One tab in a tab bar: the item's image (selected image when selected), its title under it
// and a red badge with the badge value. Images in the original rendering mode show as they
// are; others are shapes in the bar's selected image tint (else its tint) when selected and
// grey otherwise. A control, so a custom tab bar can find and hide the standard tabs among
// its subviews. Main thread.
class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    void refresh();
    Label* badgeLabel() const { return badge_.get(); }

    // The colour of an unselected tab's icon and title.
    static Color unselectedColor();

    void layoutSubviews() override;
    void tintColorDidChange() override { refresh(); }

protected:
    void stateDidChange() override { refresh(); }

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<const Image> templateSource_;   // the item image last shown as a shape
    std::shared_ptr<const Image> template_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> badge_;
    ObserverToken observation_;
};

}  // namespace platform::ui
