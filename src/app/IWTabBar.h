#pragma once

#include "app/IWTabBarButton.h"
#include "app/IWTabBarDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// The tab bar the main screen lays over the system one: one button per tab item, equally wide,
// selected on touch down, the third one selected as soon as it is added. It has no background
// of its own. Main thread.
class IWTabBar : public platform::ui::View {
public:
    explicit IWTabBar(const platform::ui::Rect& frame = {});

    void setDelegate(platform::WeakRef<IWTabBarDelegate> d) { delegate_ = std::move(d); }
    IWTabBarDelegate* delegate() const { return delegate_.get(); }
    const std::vector<std::shared_ptr<IWTabBarButton>>& tabBarButtons() const { return tabBarButtons_; }
    IWTabBarButton* selectedButton() const { return selectedButton_.lock().get(); }

    void addTabBarButtonWithItem(std::shared_ptr<platform::ui::TabBarItem> item);
    void buttonClick(IWTabBarButton& button);
    void plusButtonClick();
    void layoutSubviews() override;

private:
    platform::WeakRef<IWTabBarDelegate> delegate_;
    std::vector<std::shared_ptr<IWTabBarButton>> tabBarButtons_;
    std::weak_ptr<IWTabBarButton> selectedButton_;
};
