#pragma once

#include "tests/core/CoreTest.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A screen test of one subsystem: the session user "100", a loopback server as the application
// server, a navigation stack under a plain root to push the screen on, and the screens of other
// subsystems it opens recorded in `opened_` instead of shown.
class NavigatingUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    NavigatingUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
    }

    // A maker that records "<kind>:<user id>" and gives a plain screen.
    TSRNavigation::UserScreenMaker recording(const char* kind) {
        return [this, kind](std::shared_ptr<TSRUserElement> target) -> std::shared_ptr<platform::ui::ViewController> {
            opened_.push_back(std::string(kind) + ":" + (target ? target->userId.value_or("?") : "?"));
            return std::make_shared<platform::ui::ViewController>();
        };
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

    // "title/text" of every message bar asked for so far. Bars show one after another, so the
    // clock moves on until every one has shown.
    std::vector<std::string> bars() {
        auto& manager = platform::ui::MessageBarManager::shared();
        for (int i = 0; i < 20 && manager.waitingCount() > 0; ++i) driver_.advance(3.5);
        std::vector<std::string> out;
        for (const auto& m : manager.shownMessages()) out.push_back(m.title + "/" + m.description);
        return out;
    }
    std::string lastBar() {
        const auto all = bars();
        return all.empty() ? std::string() : all.back();
    }
    // The name of a button's or image view's picture, "" for none.
    template <class T>
    static std::string imageName(const std::shared_ptr<const T>& image) {
        return image ? image->name() : std::string();
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::vector<std::string> opened_;
};
