#pragma once

#include "tests/core/CoreTest.h"

#include "app/AppDelegate.h"
#include "app/AppWiring.h"
#include "app/TSRTabBarViewController.h"

#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/services/ShareClient.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/ImTestBed.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

// A screen test of the application: a loopback server for the API, the SMS gateway and the
// shortener, an in-process IM service the shared IM client talks to (with other devices for
// the test to drive), and helpers to launch the application delegate.
class AppUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    AppUiTest() : bed_(home() / "im-bed") {
        platform::settings::set("shortener.baseUrl", server_.url("/short/"));
        platform::settings::set("sms.baseUrl", server_.url("/gw/"));
        platform::im::ImClient::shared().setService(bed_.servicePtr());
    }
    ~AppUiTest() override {
        if (app_ && app_->window()) app_->window()->setRootViewController(nullptr);
        platform::ui::Application::shared().setDelegate(nullptr);
        app_.reset();
    }

    std::shared_ptr<AppDelegate> launch(const nlohmann::json& options = nullptr) {
        app_ = AppWiring::launch(options);
        driver_.settle();
        return app_;
    }
    platform::ui::ViewController* root() const { return app_ ? app_->window()->rootViewController().get() : nullptr; }
    template <class T>
    T* rootAs() const { return dynamic_cast<T*>(root()); }
    // The screen on top of the root navigation controller.
    template <class T>
    T* topAs() const {
        auto* nav = rootAs<platform::ui::NavigationController>();
        return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
    }

    std::vector<std::string> barTexts() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }
    // The last message bar asked for. Bars show one after another over the navigation bar, so
    // the clock moves on until every one has shown and gone.
    std::string lastBar() {
        auto& bars = platform::ui::MessageBarManager::shared();
        for (int i = 0; i < 20 && bars.waitingCount() > 0; ++i) driver_.advance(3.5);
        const auto& shown = bars.shownMessages();
        std::string last = shown.empty() ? std::string() : shown.back().description;
        for (int i = 0; i < 4 && bars.visibleBar(); ++i) driver_.advance(1);
        return last;
    }

    // The session a member login stores.
    void storeSession(const std::string& userId, const std::string& ePwd) {
        defaults().setString("login_userId", userId);
        defaults().setString("recent_login_userId", userId);
        defaults().setString("login_status", "1");
        defaults().setString("login_vexmo_pwd", ePwd);
    }
    // The installed version has run before, so the launch is no upgrade.
    void notFirstLaunch() { defaults().setString("client_version_before_upgrade", "1.0.0"); }

    // The shared IM client logged in as "me", and a tab bar on screen.
    std::shared_ptr<TSRTabBarViewController> showLoggedInTabBar() {
        (void)bed_.service().createAccount("me", "pw");
        bool done = false;
        platform::im::ImClient::shared().chatManager().asyncLoginWithUsername(
            "me", "pw", [&](const nlohmann::json&, const auto&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        platform::ui::Application::shared().becomeActive();
        auto tabBar = TSRTabBarViewController::create();
        show(tabBar);
        return tabBar;
    }
    // `peer` (logged in on another device the first time) sends "me" `text`, and it has arrived.
    void peerSends(const std::string& peer, const std::string& text) {
        if (!bed_.service().hasAccount(peer)) {
            ASSERT_TRUE(bed_.login(peer, peer));
        }
        bed_.sendText(peer, "me", text);
        bed_.settle();
        driver_.settle();
    }
    // How many times the IM client was asked to `call` (a sound, a vibration).
    static int imCalls(const char* call) {
        int n = 0;
        for (const auto& c : platform::im::ImClient::shared().calls()) n += c == call;
        return n;
    }

    platform::testing::ImTestBed bed_;
    std::shared_ptr<AppDelegate> app_;
};
