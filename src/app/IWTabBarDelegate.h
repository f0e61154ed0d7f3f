#pragma once

class IWTabBar;

// The owner of the custom tab bar: told which button was touched (by position). Both methods
// may be left as they are. Main thread.
class IWTabBarDelegate {
public:
    virtual ~IWTabBarDelegate() = default;
    virtual void tabBarDidSelectedButtonFrom(IWTabBar& tabBar, int from, int to) {}
    virtual void tabBarDidClickedPlusButton(IWTabBar& tabBar) {}
};
