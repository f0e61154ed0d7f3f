#pragma once

#include "tests/core/FruitBasketHolds.h"
#include "tests/core/NavigatingUiTest.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A screen test of the pay tab and the mall: the screens of other subsystems they open are
// recorded ("wish:<id>", "basket:<id>", "vip", "fruit:<amount>/<count>").
class PayUiTest : public NavigatingUiTest {
protected:
    PayUiTest() {
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::WishList, recording("wish"));
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::FruitBasket, recording("basket"));
        TSRNavigation::setScreenMaker(TSRNavigation::Screen::OpenMember, [this] {
            opened_.push_back("vip");
            return std::make_shared<platform::ui::ViewController>();
        });
        TSRNavigation::setFruitPurchaseMaker([this](const std::string& amount, const std::string& count) {
            opened_.push_back("fruit:" + amount + "/" + count);
            return nullptr;
        });
    }

    // Lets every message bar shown or waiting run its course, so that nothing covers the screen.
    void waitOutBars() {
        auto& manager = platform::ui::MessageBarManager::shared();
        for (int i = 0; i < 20 && (manager.visibleBar() || manager.waitingCount() > 0); ++i) driver_.advance(3.5);
    }
    // "title/message" of the alert on screen, "" for none.
    std::string alertText() const {
        auto alert = driver_.alert();
        return alert ? alert->title + "/" + alert->message : std::string();
    }
    // The requests of one operation so far.
    std::vector<platform::testing::FixtureRequest> requests(const std::string& script, const std::string& mod) const {
        std::vector<platform::testing::FixtureRequest> out;
        for (const auto& r : server_.requestsTo("/api/" + script + ".php")) {
            if (r.mod() == mod) out.push_back(r);
        }
        return out;
    }
};
