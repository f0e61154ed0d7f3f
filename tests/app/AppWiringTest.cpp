#include "AppUiTestSupport.h"

#include "core/TSRFriendStore.h"
#include "core/TSRNavigation.h"
#include "friends/TSRSaroletFriendStore.h"

#include "platform/services/PaymentClient.h"
#include "platform/ui/NavigationController.h"

#include <functional>
#include <memory>

namespace {

class AppWiringTest : public AppUiTest {};

// The launch goes through the wiring, so every seam and hook is in place in a screen test as in
// the programs; resetAll() takes every one of them out again.
TEST_F(AppWiringTest, TheLaunchSetsEverySeamAndResetAllTakesThemOut) {
    notFirstLaunch();
    launch();
    auto nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    show(nav);
    auto from = [&]() -> platform::ui::ViewController& { return *nav->viewControllers().front(); };
    // Each row holds while the wiring is in place.
    auto unless = [](std::function<bool()> inPlace) { return [inPlace] { return !inPlace(); }; };
    platform::testing::expectResetAllPutsBack(
        {
            {"chat screen maker", {}, unless([&] {
                 return TSRNavigation::pushChat(from(), "200", false, nullptr) && nav->viewControllers().size() == 2;
             })},
            {"name card maker", {}, unless([&] {
                 return TSRNavigation::pushNameCard(from(), std::make_shared<TSRUserElement>()) &&
                        nav->viewControllers().size() == 2;
             })},
            {"friend store", {},
             unless([] { return dynamic_cast<TSRSaroletFriendStore*>(TSRFriendStore::sharedIfAny()) != nullptr; })},
            // Without a handler the application takes any address; the wiring's refuses what is
            // neither its own scheme nor the web.
            {"URL handler", {}, unless([] { return !platform::ui::Application::shared().openURL("other://x"); })},
            {"payment confirmation", {},
             unless([] { return bool(platform::services::PaymentClient::shared().onConfirmation); })},
        },
        [&] {
            nav->popToRootViewController(false);
            driver_.settle();
        });
}

}  // namespace
