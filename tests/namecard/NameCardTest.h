#pragma once

#include "../core/CoreTest.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

// A screen test of the name cards and the profile form: the session user "100", a navigation
// stack with a plain root and a loopback server as the application server.
class NameCardUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    NameCardUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
    }

    // A whole profile reply body of `id`, with `extra` over it.
    static nlohmann::json profile(const std::string& id, const nlohmann::json& extra = nlohmann::json::object()) {
        return wholeProfile(id, extra);
    }
    static void store(const nlohmann::json& body) { ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(body)); }

    void push(std::shared_ptr<platform::ui::ViewController> screen) {
        nav_->pushViewController(std::move(screen), false);
        driver_.settle();
    }

    // The message bars asked for so far, each "title/text", after letting the queue run.
    std::vector<std::string> messages() { return messageBarsShown(driver_); }
    std::string lastMessage() {
        auto all = messages();
        return all.empty() ? std::string() : all.back();
    }
    std::size_t requestsOf(const std::string& mod) const { return requestCount("member", mod); }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
};
