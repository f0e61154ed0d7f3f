#include "app/TSRNavigationViewController.h"

#include "core/BarButtonItemQv.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

void TSRNavigationViewController::pushViewController(std::shared_ptr<platform::ui::ViewController> controller,
                                                     bool animated) {
    if (controller && !viewControllers().empty()) {
        controller->setHidesBottomBarWhenPushed(true);
        auto item = BarButtonItemQv::itemWithIcon("navigationBar_backBtn_normal", "navigationBar_backBtn_selected",
                                                  [this] { back(); });
        if (item->customView()) item->customView()->setAccessibilityIdentifier("navigationBackButton");
        controller->navigationItem().setLeftBarButtonItem(item);
    }
    NavigationController::pushViewController(std::move(controller), animated);
}

void TSRNavigationViewController::back() { popViewController(true); }
