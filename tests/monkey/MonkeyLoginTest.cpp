#include "tools/monkey/Monkey.h"

#include "platform/net/HttpClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using Fault = sandbox::SandboxServer::Fault;

// The monkey logged in, then pushed out by another device, at the login screen with the alert
// answered; `stage` queues what the next login meets.
struct PushedOut {
    std::ostringstream out;
    monkey::Monkey monkey{1, out};

    void start(const std::function<void(sandbox::SandboxServer&)>& stage) {
        ASSERT_TRUE(monkey.start()) << out.str();
        ASSERT_TRUE(platform::im::ImClient::shared().chatManager().isLoggedIn());
        stage(*monkey.runner().host().sandbox());
        ASSERT_TRUE(monkey.runner().run(std::string("im login-elsewhere ") + sandbox::SandboxServer::kDemoUserId +
                                        "\nalert-button 确定\n"))
            << out.str();
    }
};

TEST(MonkeyLogins, ALoginIsWaitedForWhileItsReplyWaitsBehindOneAFaultHolds) {
    PushedOut m;
    // The login screen's upload of the address book is held until the client gives it up; one
    // request at a time, the login's waits behind it.
    m.start([](sandbox::SandboxServer& s) { s.faultNext("member", "contactupload", Fault::TimeOut); });
    auto* sandbox = m.monkey.runner().host().sandbox();
    ASSERT_EQ(sandbox->faultsWaiting(), 0u) << "the login screen sent no upload";
    ASSERT_GT(sandbox->server().heldCount(), 0u);
    ASSERT_TRUE(m.monkey.logInAgain()) << m.out.str();
    EXPECT_TRUE(platform::im::ImClient::shared().chatManager().isLoggedIn()) << m.out.str();
    // The first login and this one (the other device's was staged, not the monkey's): both ended
    // logged in.
    EXPECT_EQ(m.monkey.logins(), 2);
    EXPECT_EQ(m.monkey.failedLogins(), 0) << m.out.str();
}

TEST(MonkeyLogins, AFailedLoginCountsAsMeetingNoFaultOnlyWhenNoneWasMet) {
    struct Case {
        const char* name;
        std::function<void(sandbox::SandboxServer&)> stage;
        long withNoFault;
    };
    const Case cases[] = {
        {"the login's reply fails on purpose",
         [](sandbox::SandboxServer& s) { s.faultNext("member", "login", Fault::ServerError); }, 0},
        {"the login's reply never comes",
         [](sandbox::SandboxServer& s) { s.faultNext("member", "login", Fault::TimeOut); }, 0},
        // The service refuses the chat login of its own: no fault of the monkey's.
        {"the chat login is refused",
         [](sandbox::SandboxServer& s) { s.imService()->failNextLogin(1005, "refused"); }, 1},
        // Nor is a fault another request meets while the login goes on, though the login waits
        // behind it, one request at a time.
        {"the chat login is refused beside another request's fault",
         [](sandbox::SandboxServer& s) {
             s.imService()->failNextLogin(1005, "refused");
             s.faultNext("employ", "getemployee", Fault::TimeOut);
             platform::net::HttpClient::create(s.url("/api/"))
                 ->postForm(
                     "employ.php", {{"mod", "getemployee"}, {"userId", sandbox::SandboxServer::kDemoUserId}},
                     [](const auto&, const nlohmann::json&) {}, [](const platform::Error&) {});
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PushedOut m;
        m.start([](sandbox::SandboxServer&) {});
        c.stage(*m.monkey.runner().host().sandbox());
        ASSERT_TRUE(m.monkey.logInAgain()) << m.out.str();
        EXPECT_EQ(m.monkey.failedLogins(), 1) << m.out.str();
        EXPECT_EQ(m.monkey.failedLoginsWithNoFault(), c.withNoFault) << m.out.str();
    }
}

}  // namespace
