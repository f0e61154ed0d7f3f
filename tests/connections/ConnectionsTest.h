#pragma once

#include "tests/core/NavigatingUiTest.h"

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

// A screen test of the connection lists: the name cards and chats the lists open are recorded
// ("card:<id>", "own:<id>", "chat:<id>").
class ConnectionsUiTest : public NavigatingUiTest {
protected:
    ConnectionsUiTest() {
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, recording("card"));
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard, recording("own"));
        TSRNavigation::setChatScreenMaker([this](const std::string& chatter, bool, std::shared_ptr<TSRUserElement>) {
            opened_.push_back("chat:" + chatter);
            return std::make_shared<platform::ui::ViewController>();
        });
    }

    // The next reply of a member operation: a successful envelope around `body`, or for nullopt
    // a failed transfer (HTTP 500).
    using NavigatingUiTest::replyOrFail;
    void replyOrFail(const std::string& mod, const std::optional<nlohmann::json>& body) {
        replyOrFail("member", mod, body);
    }
    // The next reply of a member operation: a successful envelope around `body`, or for nullopt
    // an answer without a body, which the server cannot have carried out.
    void replyOrRefuse(const std::string& mod, const std::optional<nlohmann::json>& body) {
        if (body) reply("member", mod, *body);
        else server_.replyOnce("/api/member.php", mod, refusalReply());
    }
};
