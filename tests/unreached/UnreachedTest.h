/*
 * Supplies the fixture for the tests in this folder, as a template so that model tests and screen
 * tests share it over different bases. Its constructor logs a user in and replaces several makers
 * of TSRNavigation with recorders, so a screen that opens another leaves an entry in opened_ and
 * gets a plain screen back. push() needs show() and driver_ from the base; as a template member it
 * is compiled only where it is called.
 */
#pragma once

#include "../core/CoreTest.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

// A test of the screens no road reaches: the session user "100", a loopback server as the
// application server, a navigation stack to push them on, and the screens of other
// subsystems they open recorded by name ("card:12", "own-card:100", "wish-list:100",
// "orchard", "mall").
template <class Base>
class UnreachedFixture : public platform::testing::ApiServerTest<Base> {
protected:
    UnreachedFixture() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        using S = TSRNavigation::UserScreen;
        recordUserScreen(S::NameCard, "card");
        recordUserScreen(S::OwnNameCard, "own-card");
        recordUserScreen(S::WishList, "wish-list");
        recordScreen(TSRNavigation::Screen::Orchard, "orchard");
        recordScreen(TSRNavigation::Screen::Mall, "mall");
    }

    // Shows `screen` pushed over a plain root in a navigation controller.
    template <class T>
    void push(const std::shared_ptr<T>& screen) {
        // A new root and controller for each call, so a test can push several screens in turn
        // without the earlier ones staying in the stack.
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        this->show(nav_);
        nav_->pushViewController(screen, false);
        this->driver_.settle();
    }

    // The shown message bars, each as "title/description", in the order the manager lists them.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) {
            out.push_back(m.title + "/" + m.description);
        }
        return out;
    }

    static std::shared_ptr<TSRUserElement> userWithId(const std::string& id, const std::string& nick = "",
                                                      const std::string& vip = "0") {
        auto u = std::make_shared<TSRUserElement>();
        u->userId = id;
        // Without a nickname one is derived from the id: "12" gives "nick12".
        u->userNickName = nick.empty() ? "nick" + id : nick;
        u->userVIPState = vip;
        return u;
    }

    std::vector<std::string> opened_;
    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;

private:
    void recordUserScreen(TSRNavigation::UserScreen screen, std::string name) {
        // The recorder stays registered in TSRNavigation and writes into this fixture, so it may
        // be called only while the fixture lives.
        TSRNavigation::setUserScreenMaker(screen, [this, name](std::shared_ptr<TSRUserElement> target) {
            // "-" stands for a call without a user, "?" for a user without an id.
            opened_.push_back(name + ":" + (target ? target->userId.value_or("?") : "-"));
            return std::make_shared<platform::ui::ViewController>();
        });
    }
    void recordScreen(TSRNavigation::Screen screen, std::string name) {
        TSRNavigation::setScreenMaker(screen, [this, name] {
            opened_.push_back(name);
            return std::make_shared<platform::ui::ViewController>();
        });
    }
};

using UnreachedTest = UnreachedFixture<CoreTest>;
using UnreachedUiTest = UnreachedFixture<CoreUiTest>;
