/*
 * Follows a logout from the settings screen through the IM service to the login screen.
 * launchToSettings() starts the application with a stored session and walks to the settings; the
 * tests then quit and watch the service's state, the stored defaults and the root screen. A
 * log-off that succeeds, or finds no account, ends the session, while a refused one leaves
 * everything in place for another try. The answer arrives later, so the tests wait for the login
 * screen before they check what is left.
 */
#include "MeTest.h"

#include "account/userLoginViewController.h"
#include "chat/ViewControllerHUD.h"
#include "core/TSRSystemInfoTool.h"
#include "me/TSRSetTableViewController.h"

#include "platform/services/ImError.h"
#include "platform/ui/ProgressHud.h"

#include <algorithm>

using platform::ui::IndexPath;

namespace {

// Logout from the settings of a member whom the launch took straight to the main tab bar.
class LogoutTest : public MeUiTest {
protected:
    // The stored session, the first-launch mark and the IM login must all be set before launch(),
    // which picks the first screen from them. The result is null if the main controller or the
    // settings did not appear, so callers assert on it before use.
    std::shared_ptr<TSRSetTableViewController> launchToSettings() {
        storeSession(kUser, "pw");
        notFirstLaunch();
        loginIm();
        chat().setIsAutoLoginEnabled(true);
        launch();
        auto tabBar = app_->mainController();
        EXPECT_TRUE(tabBar);
        if (!tabBar) return nullptr;
        EXPECT_TRUE(driver_.tap("我"));
        EXPECT_TRUE(settleNetwork());
        EXPECT_TRUE(driver_.selectRow(tabBar->me()->tableView().get(), IndexPath{2, 6}));
        driver_.advance(0.5);
        // topViewController() gives a plain pointer; shared_from_this() turns it into a share in
        // the screen, and the cast yields null if another screen is on top.
        auto settings = std::dynamic_pointer_cast<TSRSetTableViewController>(
            tabBar->vcArray().back()->topViewController()->shared_from_this());
        EXPECT_TRUE(settings);
        return settings;
    }
    static platform::im::ImChatManager& chat() { return platform::im::ImClient::shared().chatManager(); }
    // The login screen must be at the bottom of the root navigation stack; any other kind of root
    // gives false.
    bool onLoginScreen() const {
        auto* nav = rootAs<platform::ui::NavigationController>();
        return nav && dynamic_cast<userLoginViewController*>(nav->viewControllers().front().get());
    }
};

}  // namespace

TEST_F(LogoutTest, ALogoffThatSucceedsOrFindsNoAccountEndsTheSessionAndShowsTheLogin) {
    for (bool alreadyOff : {false, true}) {
        SCOPED_TRACE(alreadyOff ? "1002: not logged in" : "logged off");
        auto settings = launchToSettings();
        ASSERT_TRUE(settings);
        if (alreadyOff) {
            // The service lost the account without a word to the tab bar (told, it would show
            // the login screen at once); automatic login is still on.
            chat().removeDelegate(app_->mainController().get());
            // Passing false keeps this log-off from being the unbinding one that the test looks
            // for later.
            chat().asyncLogoffWithUnbindDeviceToken(false, nullptr);
            driver_.settle();
            chat().setIsAutoLoginEnabled(true);
        }
        // The call log still holds earlier log-offs, from the previous round for instance.
        // Remembering its length lets the search below cover just the calls made after the tap.
        const auto calls = platform::im::ImClient::shared().calls().size();
        ASSERT_TRUE(driver_.tap("退出"));
        auto hud = ViewControllerHUD::HUD(*settings);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->labelText(), "正在退出...");
        ASSERT_TRUE(waitFor([&] { return onLoginScreen(); }));
        const auto& made = platform::im::ImClient::shared().calls();
        EXPECT_NE(std::find(made.begin() + static_cast<long>(calls), made.end(), "logoff unbind"), made.end());
        EXPECT_FALSE(chat().isLoggedIn());
        EXPECT_FALSE(chat().isAutoLoginEnabled());
        // The tab bar must be released as well, not merely covered by the login screen.
        EXPECT_FALSE(app_->mainController());
        // The secrets of the session are gone; the login screen still offers the last user.
        for (const char* key : {"login_vexmo_pwd", "login_status", "login_userVIPState", "login_userNickName"}) {
            EXPECT_FALSE(defaults().has(key)) << key;
        }
        EXPECT_FALSE(TSRSystemInfoTool::storedUserEPwd());
        EXPECT_EQ(defaults().string("recent_login_userId"), kUser);
        EXPECT_TRUE(driver_.isShowing(kUser));
        EXPECT_EQ(bed_.service().deviceToken(kUser), "");
    }
}

TEST_F(LogoutTest, ALogoffTheServiceRefusesKeepsTheMemberLoggedInAndSaysWhy) {
    struct Case {
        int code;
        const char* description;
        const char* shown;
    };
    // The second case has no description from the service, so the hint falls back to a text for
    // the error code.
    for (const auto& c : {Case{1300, "服务忙，请稍后再试", "服务忙，请稍后再试"},
                          Case{platform::im::kImErrorSendFailed, "", "Failed to send the message"}}) {
        SCOPED_TRACE(c.code);
        auto settings = launchToSettings();
        ASSERT_TRUE(settings);
        // The refusal applies to one log-off, which is why the second tap at the end of the round
        // can succeed.
        bed_.service().failNextLogoff(c.code, c.description);
        ASSERT_TRUE(driver_.tap("退出"));
        driver_.settle();
        EXPECT_TRUE(driver_.findContaining(c.shown));
        driver_.advance(1);   // the busy indicator fades
        EXPECT_FALSE(driver_.isVisible(ViewControllerHUD::HUD(*settings).get()));
        EXPECT_TRUE(app_->mainController());
        // The member must still be on the same settings screen, not on a rebuilt one.
        EXPECT_EQ(app_->mainController()->vcArray().back()->topViewController(), settings.get());
        EXPECT_TRUE(chat().isLoggedIn());
        EXPECT_TRUE(chat().isAutoLoginEnabled());
        EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "pw");
        EXPECT_EQ(defaults().string("login_status"), "1");
        driver_.advance(3);   // the hint goes
        EXPECT_FALSE(driver_.findContaining(c.shown));
        // Once the service takes the log-off, the member leaves.
        ASSERT_TRUE(driver_.tap("退出"));
        ASSERT_TRUE(waitFor([&] { return onLoginScreen(); }));
    }
}

TEST_F(LogoutTest, TheLogoutCompletesAfterTheSettingsHaveGone) {
    auto settings = launchToSettings();
    ASSERT_TRUE(settings);
    // The action is called directly and the event loop is not run afterwards, so the log-off is
    // still pending when the screen is popped.
    settings->quitAction();
    // The member backs out at once; the settings are released before the log-off answers.
    std::weak_ptr<TSRSetTableViewController> gone = settings;
    app_->mainController()->vcArray().back()->popViewController(false);
    settings.reset();
    // The pop and the reset drop the stack's and the test's shares. If the pending log-off kept a
    // strong reference to the settings, this would fail.
    EXPECT_TRUE(gone.expired());
    ASSERT_TRUE(waitFor([&] { return onLoginScreen(); }));
    EXPECT_FALSE(chat().isLoggedIn());
    EXPECT_FALSE(defaults().has("login_vexmo_pwd"));
}
