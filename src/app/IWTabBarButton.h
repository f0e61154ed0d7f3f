#pragma once

#include "core/IWBadgeButton.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"

#include <memory>

// One button of the custom tab bar: the image centred over a small title, grey or orange when
// selected, never taking the highlighted look, and the badge at the top right. It mirrors the
// tab item it is given (title, images, badge) for as long as it lives. Main thread.
class IWTabBarButton : public platform::ui::Button {
public:
    explicit IWTabBarButton(const platform::ui::Rect& frame = {});

    const std::shared_ptr<platform::ui::TabBarItem>& item() const { return item_; }
    void setItem(std::shared_ptr<platform::ui::TabBarItem> item);
    IWBadgeButton* badgeButton() const { return badgeButton_.lock().get(); }

    void setHighlighted(bool) override {}
    platform::ui::Rect imageRectForContentRect(const platform::ui::Rect& contentRect) const override;
    platform::ui::Rect titleRectForContentRect(const platform::ui::Rect& contentRect) const override;
    void layoutSubviews() override;

private:
    void applyItem();
    void placeBadge();

    std::shared_ptr<platform::ui::TabBarItem> item_;
    std::weak_ptr<IWBadgeButton> badgeButton_;
    platform::ObserverToken observation_;
};
