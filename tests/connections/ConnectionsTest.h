#pragma once

#include "../core/CoreTest.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

// A screen test of the connection lists: the session user "100", a loopback server as the
// application server, a navigation stack to push the list on, and the name cards and chats the
// lists open recorded ("card:<id>", "own:<id>", "chat:<id>") instead of shown.
class ConnectionsUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    ConnectionsUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
        auto record = [this](const char* kind) {
            return
                [this, kind](std::shared_ptr<TSRUserElement> target) -> std::shared_ptr<platform::ui::ViewController> {
                    opened_.push_back(std::string(kind) + ":" + target->userId.value_or("?"));
                    return std::make_shared<platform::ui::ViewController>();
                };
        };
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, record("card"));
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard, record("own"));
        TSRNavigation::setChatScreenMaker([this](const std::string& chatter, bool, std::shared_ptr<TSRUserElement>) {
            opened_.push_back("chat:" + chatter);
            return std::make_shared<platform::ui::ViewController>();
        });
    }

    // Pushes the list and lets its first requests go out and come back.
    void open(std::shared_ptr<platform::ui::ViewController> screen) {
        nav_->pushViewController(std::move(screen), false);
        driver_.settle();
        settleNetwork();
    }

    // The next reply of a member operation: a successful envelope around `body`, or for nullopt
    // a failed transfer (HTTP 500).
    void replyOrFail(const std::string& mod, const std::optional<nlohmann::json>& body) {
        if (body) reply("member", mod, *body);
        else server_.replyOnce("/api/member.php", mod, platform::testing::FixtureReply::withStatus(500, ""));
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
