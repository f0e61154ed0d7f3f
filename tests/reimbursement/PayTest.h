#pragma once

#include "../core/CoreTest.h"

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

// A screen test of the pay tab and the mall: the session user "100", a loopback server as the
// application server, a navigation stack under a plain root, and the screens of other
// subsystems they open recorded ("wish:<id>", "basket:<id>", "vip", "fruit:<amount>/<count>")
// instead of shown.
class PayUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    PayUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
        auto record = [this](const char* kind) {
            return [this, kind](std::shared_ptr<TSRUserElement> target) -> std::shared_ptr<platform::ui::ViewController> {
                opened_.push_back(std::string(kind) + ":" + (target ? target->userId.value_or("?") : "?"));
                return std::make_shared<platform::ui::ViewController>();
            };
        };
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::WishList, record("wish"));
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::FruitBasket, record("basket"));
        TSRNavigation::setScreenMaker(TSRNavigation::Screen::OpenMember, [this] {
            opened_.push_back("vip");
            return std::make_shared<platform::ui::ViewController>();
        });
        TSRNavigation::setFruitPurchaseMaker([this](const std::string& amount, const std::string& count) {
            opened_.push_back("fruit:" + amount + "/" + count);
            return nullptr;
        });
    }

    // Pushes the screen and lets its first requests go out and come back.
    void open(std::shared_ptr<platform::ui::ViewController> screen, bool animated = false) {
        nav_->pushViewController(std::move(screen), animated);
        driver_.settle();
        settleNetwork();
    }

    // The next reply of an operation: a successful envelope around `body`, or for nullopt a
    // failed transfer (HTTP 500).
    void replyOrFail(const std::string& script, const std::string& mod, const std::optional<nlohmann::json>& body) {
        if (body) reply(script, mod, *body);
        else server_.replyOnce("/api/" + script + ".php", mod, platform::testing::FixtureReply::withStatus(500, ""));
    }

    // "title/text" of every message bar asked for so far; the clock moves on until each has shown.
    std::vector<std::string> bars() {
        auto& manager = platform::ui::MessageBarManager::shared();
        for (int i = 0; i < 20 && manager.waitingCount() > 0; ++i) driver_.advance(3.5);
        std::vector<std::string> out;
        for (const auto& m : manager.shownMessages()) out.push_back(m.title + "/" + m.description);
        return out;
    }
    // Lets every message bar shown or waiting run its course, so that nothing covers the screen.
    void waitOutBars() {
        auto& manager = platform::ui::MessageBarManager::shared();
        for (int i = 0; i < 20 && (manager.visibleBar() || manager.waitingCount() > 0); ++i) driver_.advance(3.5);
    }
    std::string lastBar() {
        const auto all = bars();
        return all.empty() ? std::string() : all.back();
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
    template <class T>
    static std::string imageName(const std::shared_ptr<const T>& image) {
        return image ? image->name() : std::string();
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::vector<std::string> opened_;
};
