/*
 * Drives the two login screens through a simulated user interface and a scripted server, and
 * checks what the person is shown, what is sent and what stays stored. The quick screen is the
 * root of a navigation controller and the account screen is reached from it by a tap, so
 * showAccount() runs showQuick() first. A login has two stages, the member request and then the
 * instant messaging login with the password from its reply. The fixture records the values of
 * "loginStateChange" in switches_, which the tests read as the sign that a login went through
 * whole.
 */
#include "tests/app/AppUiTestSupport.h"

#include "core/AppStrings.h"

#include "account/LoginViewController.h"
#include "account/userLoginViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using platform::testing::FixtureReply;

namespace {

class LoginScreensTest : public AppUiTest {
protected:
    LoginScreensTest() {
        // The callback writes to switches_, so the token is declared after it and is destroyed
        // first. The value must hold a bool, since std::any_cast throws std::bad_any_cast on
        // another type.
        switchToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            "loginStateChange", [this](const platform::Notification& n) { switches_.push_back(std::any_cast<bool>(n.value)); });
    }
    std::shared_ptr<userLoginViewController> showQuick() {
        auto quick = std::make_shared<userLoginViewController>();
        quick->setTitle("账户登录");
        nav_ = std::make_shared<platform::ui::NavigationController>(quick);
        show(nav_);
        return quick;
    }
    // Uses EXPECT because ASSERT needs a function returning void. The last controller on the stack
    // is taken after time has moved on from the tap; the result is null when that controller is
    // not a LoginViewController.
    std::shared_ptr<LoginViewController> showAccount() {
        showQuick();
        EXPECT_TRUE(driver_.tap("切换账号"));
        driver_.advance(0.5);
        return std::static_pointer_cast<LoginViewController>(
            std::dynamic_pointer_cast<LoginViewController>(nav_->viewControllers().back()));
    }
    void accountLogin(const std::string& account, const std::string& password) {
        driver_.typeText("userField", account);
        driver_.typeText("pwdField", password);
        EXPECT_TRUE(driver_.tap("登录"));
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::vector<bool> switches_;
    platform::ObserverToken switchToken_;
};

}  // namespace

TEST_F(LoginScreensTest, TheQuickScreenNeedsARecentUserAndAPassword) {
    auto quick = showQuick();
    EXPECT_EQ(quick->userName()->text(), "");
    EXPECT_EQ(quick->userName()->frame().size, (platform::ui::Size{0, 0}));
    ASSERT_TRUE(driver_.tap("登录"));
    EXPECT_EQ(lastBar(), "未登录过系统，请点击右上方到切换账户界面进行登录");
    EXPECT_TRUE(driver_.hudTexts().empty());
    app_.reset();

    // Stored before the next screen is made, as that screen shows the id as soon as it opens.
    defaults().setString("recent_login_userId", "100321");
    auto again = showQuick();
    EXPECT_EQ(again->userName()->text(), "100321");
    ASSERT_TRUE(driver_.tap("登录"));
    EXPECT_EQ(lastBar(), "密码不可为空");
    // Lets requests that are still on their way arrive, so that a count of zero covers both taps.
    settleNetwork();
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(LoginScreensTest, QuickScreenRefusalsShowInAlerts) {
    defaults().setString("recent_login_userId", "100321");
    showQuick();
    struct Case {
        const char* name;
        FixtureReply reply;
        const char* message;
    };
    // Code 9, a reply without a code and status 500 share one message; codes 1 and 2 have words of
    // their own.
    const Case cases[] = {
        {"wrong password", envelopeReply({{"resultCode", "1"}}), "用户名或密码输入错误！"},
        {"locked", envelopeReply({{"resultCode", "2"}}), "您已被锁定，请联系管理员"},
        {"other code", envelopeReply({{"resultCode", "9"}}), "请在网络良好的环境下登录！"},
        {"no code", envelopeReply(nlohmann::json::object()), "请在网络良好的环境下登录！"},
        {"server down", FixtureReply::withStatus(500), "请在网络良好的环境下登录！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.replyOnce("/api/member.php", "login", c.reply);
        driver_.typeText("pwdField", "x");
        ASSERT_TRUE(driver_.tap("登录"));
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        EXPECT_EQ(driver_.alert()->title, "提示");
        EXPECT_EQ(driver_.alert()->message, c.message);
        EXPECT_TRUE(driver_.hudTexts().empty());
        // The alert has to go before the next round, or waitFor would be satisfied at once by the
        // old one.
        driver_.tapAlertButton("确定");
    }
    // After five refusals there has been no switch and no login_status has been stored.
    EXPECT_TRUE(switches_.empty());
    EXPECT_FALSE(defaults().has("login_status"));
}

TEST_F(LoginScreensTest, TheAccountScreenRefusesEmptyFieldsAndAllChineseAccounts) {
    showAccount();
    ASSERT_TRUE(driver_.tap("登录"));
    EXPECT_EQ(lastBar(), "账号密码不可为空");
    accountLogin("张三", "pw");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, AppStrings::text("login.nameNotSupportZh"));
    driver_.tapAlertButton(AppStrings::text("ok"));
    settleNetwork();
    EXPECT_EQ(server_.requestCount(), 0u);

    // Mixed text is sent.
    reply("member", "login", {{"resultCode", "1"}});
    // Typing adds to the field, which still holds "张三", so the account becomes "张三1" and is no
    // longer Chinese throughout. The password typed before is still in place.
    driver_.typeText("userField", "1");
    ASSERT_TRUE(driver_.tap("登录"));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastRequest("member", "login")->field("userAccount"), "张三1");
    EXPECT_EQ(lastBar(), "用户名或密码输入错误");
}

TEST_F(LoginScreensTest, AReplyWithoutACodeIsNoLoginOnTheAccountScreen) {
    showAccount();
    // An earlier login's id and password lie in the defaults, so there would be something to fall
    // back on; the checks below show that no login comes of it.
    defaults().setString("login_userId", "old");
    defaults().setString("login_vexmo_pwd", "oldpw");
    reply("member", "login", nlohmann::json::object());
    accountLogin("100200", "pw");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastBar(), "请在网络良好的环境下登录！");
    EXPECT_TRUE(switches_.empty());
    EXPECT_FALSE(platform::im::ImClient::shared().chatManager().isLoggedIn());
}

TEST_F(LoginScreensTest, BothStagesLogTheMemberInAndSwitchToTheTabBar) {
    // The messaging account must exist with the password that the member reply returns as ePwd, or
    // the second stage would be refused.
    ASSERT_TRUE(bed_.service().createAccount("100200", "impw"));
    showAccount();
    reply("member", "login", {{"resultCode", "0"}, {"userId", "100200"}, {"ePwd", "impw"}});
    accountLogin("13800000000", "secret");
    ASSERT_TRUE(waitFor([&] { return !switches_.empty(); }));
    EXPECT_EQ(switches_, std::vector<bool>{true});
    EXPECT_TRUE(platform::im::ImClient::shared().chatManager().isAutoLoginEnabled());
    // What goes to the server is a string of 32 hex digits, not the typed "secret".
    EXPECT_EQ(lastRequest("member", "login")->field("password"), "5eb65d433a752f20d1da4eb86c784c8a");
}

TEST_F(LoginScreensTest, InstantMessagingFailuresShowWhyAndKeepTheMemberOut) {
    ASSERT_TRUE(bed_.service().createAccount("100200", "impw"));
    defaults().setString("recent_login_userId", "100200");
    showQuick();
    struct Case {
        int code;
        const char* shown;
    };
    // Code 1005 shows the text the service sent. For the other codes the second column is a key
    // for AppStrings, so 1004 shows the words stored under "error.connectServerTimeout" although
    // the service sent the same text with it.
    const Case cases[] = {{1005, "密码错了"}, {1004, "error.connectServerTimeout"}, {1003, "error.connectServerFail"},
                          {1010, "login.fail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        bed_.service().failNextLogin(c.code, "密码错了");
        reply("member", "login", {{"resultCode", "0"}, {"userId", "100200"}, {"ePwd", "impw"}});
        driver_.typeText("pwdField", "x");
        ASSERT_TRUE(driver_.tap("登录"));
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        EXPECT_EQ(driver_.alert()->title, "");
        EXPECT_EQ(driver_.alert()->message, c.code == 1005 ? std::string(c.shown) : AppStrings::text(c.shown));
        driver_.tapAlertButton("OK");
    }
    EXPECT_TRUE(switches_.empty());
    EXPECT_FALSE(platform::im::ImClient::shared().chatManager().isAutoLoginEnabled());
    EXPECT_EQ(defaults().string("login_status"), "1");   // the member stage stays stored
}

// The IM client holds an earlier member's session (an automatic login the defaults did not name):
// a login as another member logs it off first and goes through whole as that member, or, when the
// log-off is refused, fails and leaves the earlier session as it was.
TEST_F(LoginScreensTest, ALoginAsAnotherMemberEndsTheEarlierSessionFirstOrLeavesItAsItWas) {
    ASSERT_TRUE(bed_.login("friend", "friend"));
    ASSERT_TRUE(bed_.service().createAccount("100200", "earlier"));
    ASSERT_TRUE(bed_.service().createAccount("100201", "impw"));
    auto& chat = platform::im::ImClient::shared().chatManager();
    bool done = false;
    chat.asyncLoginWithUsername("100200", "earlier", [&](const nlohmann::json&, const auto&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    chat.setIsAutoLoginEnabled(true);
    showAccount();

    // Refuses one log-off. The first attempt meets it, and the second attempt further down finds
    // the log-off working.
    bed_.service().failNextLogoff(1010, "不让退出");
    reply("member", "login", {{"resultCode", "0"}, {"userId", "100201"}, {"ePwd", "impw"}});
    accountLogin("100201", "secret");
    ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
    EXPECT_EQ(driver_.alert()->message, AppStrings::text("login.fail"));
    driver_.tapAlertButton("OK");
    EXPECT_TRUE(switches_.empty());
    // The client still has the earlier member, logged in and with automatic login on, although the
    // member stage for 100201 had succeeded.
    EXPECT_EQ(chat.username(), "100200");
    EXPECT_TRUE(chat.isLoggedIn());
    EXPECT_TRUE(chat.isAutoLoginEnabled());

    reply("member", "login", {{"resultCode", "0"}, {"userId", "100201"}, {"ePwd", "impw"}});
    accountLogin("100201", "secret");
    ASSERT_TRUE(waitFor([&] { return !switches_.empty(); }));
    EXPECT_EQ(switches_, std::vector<bool>{true});
    EXPECT_EQ(chat.username(), "100201");
    EXPECT_TRUE(chat.isAutoLoginEnabled());
    // The earlier member's messages no longer reach this device.
    bed_.sendText("friend", "100200", "给一百二百的");
    bed_.sendText("friend", "100201", "给一百二百零一的");
    // Both sides must settle before the conversation is read, or a text to 100200 that was merely
    // late would look like one that is not delivered.
    bed_.settle();
    driver_.settle();
    std::vector<std::string> received;
    for (const auto& m : chat.conversationForChatter("friend", false)->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max()))
        received.push_back(m->messageBodies().front()->text());
    EXPECT_EQ(received, std::vector<std::string>{"给一百二百零一的"});
}

TEST_F(LoginScreensTest, TheAddressBookGoesUpOnlyForAStoredMemberUntilTheFlagIsSet) {
    showQuick();
    settleNetwork();
    EXPECT_EQ(server_.requestCount(), 0u);   // nobody logged in: no upload under a fallback id

    defaults().setString("login_userId", "100200");
    auto quick = showQuick();
    ASSERT_TRUE(quick->meetHttpRequest());
    // Nothing has been sent so far in this test, so the count of one is the upload itself.
    ASSERT_TRUE(waitForRequests(1));
    const auto upload = lastRequest("member", "contactupload");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->field("userId"), "100200");
    EXPECT_EQ(upload->field("contacts"), "[]");   // access refused: the empty list

    // The flag alone turns the condition off: the member is still stored, yet meetHttpRequest()
    // gives false on a new screen.
    defaults().setBool("addressBook_connections_has_uploaded", true);
    EXPECT_FALSE(showQuick()->meetHttpRequest());
}
