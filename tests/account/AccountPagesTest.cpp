/*
 * Drives the account screens through taps and typing against a fixture server: password recovery,
 * password change, rebinding a phone number and the about page. A test first puts its screens on a
 * navigation stack, then sets a reply before the tap that asks for it, waits for the request or
 * for the next screen, and reads the last message bar, the alert or the posted fields. State runs
 * on through a test: bars stay until replaced or reset, and request counts keep rising. The steps
 * therefore depend on their order.
 */
#include "tests/app/AppUiTestSupport.h"

#include "account/LoginViewController.h"
#include "account/TSRBindPhoneNumViewController.h"
#include "account/TSRChangeBindNumViewController.h"
#include "account/TSRForgetPassWordViewController.h"
#include "account/TSRInputNewPasswordViewController.h"
#include "account/TSRIntroduceViewController.h"
#include "account/AccountUi.h"
#include "account/TSRPwdChangeViewController.h"
#include "account/TSRValidateViewController.h"
#include "account/userLoginViewController.h"
#include "app/TSRNavigationViewController.h"
#include "core/TSRSystemInfoTool.h"
#include "core/XDAlertView.h"
#include "me/TSRMeViewController.h"

#include "platform/ui/Application.h"

using platform::testing::FixtureReply;

namespace {

// Keeps the navigation stack of the running test. stack() must come before top(), which follows
// nav_ without a null check.
class AccountPagesTest : public AppUiTest {
protected:
    // Runs the clock on by 60 while the screens still exist, since this body executes before nav_
    // is destroyed. The resend countdowns, which start at 59, get to run out.
    ~AccountPagesTest() override { driver_.advance(60); }

    // A navigation stack with the given screens, the last on top.
    std::shared_ptr<platform::ui::NavigationController> stack(
        std::vector<std::shared_ptr<platform::ui::ViewController>> screens, bool tabStack = false) {
        // The first screen becomes the root, so the list must not be empty. tabStack picks the
        // app's own navigation class, used by the tests that have the me tab at the bottom.
        nav_ = tabStack ? std::make_shared<TSRNavigationViewController>(screens.front())
                        : std::make_shared<platform::ui::NavigationController>(screens.front());
        show(nav_);
        for (std::size_t i = 1; i < screens.size(); ++i) {
            nav_->pushViewController(screens[i], false);
            // Each push settles before the next, so the screens arrive one after another.
            driver_.settle();
        }
        return nav_;
    }
    platform::ui::ViewController* top() const { return nav_->topViewController(); }
    // The me tab at the bottom of a stack asks for the own profile and the sign-in state each
    // time it shows: both get a standing answer, the profile with `profile`.
    void answerTheMeTab(const nlohmann::json& profile = {{"resultCode", "0"}}) {
        server_.setReply("/api/member.php", "getinfo", envelopeReply(profile));
        server_.setReply("/api/friend.php", "signin", envelopeReply({{"resultCode", "1"}}));
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace

// Walks the whole recovery: ask for a code, prove it, set a password, and land on the quick
// screen. Three screens are stacked so that the end has to skip the account screen between them.
TEST_F(AccountPagesTest, RecoveryProvesTheNumberThenSetsThePasswordAndReturnsToTheQuickScreen) {
    auto quick = std::make_shared<userLoginViewController>();
    auto account = std::make_shared<LoginViewController>();
    auto step1 = std::make_shared<TSRForgetPassWordViewController>();
    stack({quick, account, step1});

    // Digits only in both fields; a paste of "12a" is refused whole.
    driver_.typeText("mobileNumField", "15a9");
    EXPECT_EQ(step1->mobileNumField()->text(), "159");
    EXPECT_FALSE(step1->validateNumField()->replaceRange({0, 0}, "12a"));
    // Emptied again, because the next steps check what the page says when no number is given.
    step1->mobileNumField()->setText("");

    // Confirming before a code was ever requested asks for one, whatever else is missing. Asking
    // for a code without a number then brings an alert and not a bar.
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    EXPECT_EQ(lastBar(), "需重新获取验证码");
    ASSERT_TRUE(driver_.tapId("getCodeButton"));
    EXPECT_EQ(driver_.alert()->message, "手机号不可为空");
    driver_.tapAlertButton("确定");

    reply("member", "checkuid", {{"resultCode", "0"}});
    driver_.typeText("mobileNumField", "15912345678");
    ASSERT_TRUE(driver_.tapId("getCodeButton"));
    // Read before the reply is awaited: the countdown starts with the tap, not with the server's
    // answer.
    EXPECT_EQ(step1->getCodeButton()->title(platform::ui::ControlState::Normal), "59S");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastBar(), "发送验证码成功");

    // A code has been sent by now, so the same button complains about the empty code field
    // instead.
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    EXPECT_EQ(lastBar(), "请输入验证码");
    driver_.typeText("validateNumField", "4321");
    // The refusal carries a uid too, which shows that the page goes by the result code: it must
    // stay on step 1.
    reply("member", "checkuidandverify", {{"resultCode", "1"}, {"uid", "100200"}});
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(lastBar(), "验证码输入不正确");
    EXPECT_EQ(top(), step1.get());

    // The number and code are left as they were; only the server's answer changes, and the same
    // press now goes through.
    reply("member", "checkuidandverify", {{"resultCode", "0"}, {"uid", "100200"}});
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    ASSERT_TRUE(waitForRequests(3));
    driver_.advance(0.5);
    auto* step2 = dynamic_cast<TSRInputNewPasswordViewController*>(top());
    ASSERT_TRUE(step2);
    // Step 2 has to receive all three values, because the password request further down posts
    // them.
    EXPECT_EQ(step2->targetUserId(), "100200");
    EXPECT_EQ(step2->phoneNumberForValidate(), "15912345678");
    EXPECT_EQ(step2->validateNum(), "4321");

    driver_.typeText("anewPassword", "newpass");
    driver_.typeText("confirmNewPassword", "newpasx");
    ASSERT_TRUE(driver_.tap("确定"));
    // Two different passwords are caught on the phone, with a message of their own.
    EXPECT_EQ(lastBar(), "两次密码输入不一致");

    driver_.typeText("confirmNewPassword", "");
    step2->confirmNewPassword()->setText("newpass");
    // Code "7" stands for one the page has no words for, so no bar is expected; the other two have
    // their own texts.
    for (const auto& [code, shown] : std::vector<std::pair<std::string, std::string>>{
             {"7", ""}, {"500", "服务器处理异常"}, {"1", "密码最少6个字符"}}) {
        SCOPED_TRACE(code);
        // Without the reset, the bar of the mismatch above would still be the last one and the
        // case expecting no text would fail.
        platform::ui::MessageBarManager::shared().reset();
        reply("member", "editpwd", {{"resultCode", code}});
        // Counted just before the tap, so that the wait is for this round's request and not for an
        // earlier one.
        const auto before = server_.requestCount();
        ASSERT_TRUE(driver_.tap("确定"));
        ASSERT_TRUE(waitForRequests(before + 1));
        EXPECT_EQ(lastBar(), shown);
    }
    // An answer without a body cannot hide a change; one that never came whole may: nobody is
    // logged in to ask, so the person hears that the new password may already be the one.
    platform::ui::MessageBarManager::shared().reset();
    // The same kind of reply is used in the settings test below, where the page words it
    // differently.
    server_.replyOnce("/api/member.php", "editpwd", refusalReply());
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "网络异常，请检查网络状况");
    server_.replyOnce("/api/member.php", "editpwd", FixtureReply::withStatus(502));
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(settleNetwork());
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, AccountUi::kPasswordNotKnownText);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // The old password reads as empty here: the user id, number and code gathered in step 1 take
    // its place.
    const auto editpwd = *lastRequest("member", "editpwd");
    EXPECT_EQ(editpwd.field("oldPwd"), "");
    EXPECT_EQ(editpwd.field("newPwd"), "newpass");
    EXPECT_EQ(editpwd.field("userId"), "100200");
    EXPECT_EQ(editpwd.field("mobile"), "15912345678");
    EXPECT_EQ(editpwd.field("verifycode"), "4321");

    reply("member", "editpwd", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap("确定"));
    // Success jumps straight to the quick screen, past both recovery steps and the account screen.
    ASSERT_TRUE(waitFor([&] { return top() == quick.get(); }));
    EXPECT_EQ(nav_->viewControllers().size(), 1u);   // the quick screen at the bottom, alone
    EXPECT_EQ(lastBar(), "密码修改成功");
}

// Covers the change by a logged-in member, who gives the old password, through a wrong password, a
// refusal, a lost answer and at last a success.
TEST_F(AccountPagesTest, TheChangeFromTheSettingsPopsOnSuccessAndSaysWhyNot) {
    // The page takes the user id from the login, as the posted "userId" shows below.
    TSRSystemInfoTool::setCurrentLoginUserId("100200");
    auto root = std::make_shared<TSRMeViewController>();
    auto change = std::make_shared<TSRPwdChangeViewController>();
    // Has to precede stack(), since the me tab sends its requests as soon as it shows.
    answerTheMeTab();
    stack({root, change}, true);
    change->oldPwdFiled()->setText("old");
    change->PwdFiled()->setText("newpass");
    change->validatePwdFiled()->setText("newpass");
    reply("member", "editpwd", {{"resultCode", "3"}});
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastBar(), "原密码输入错误");
    const auto r = *lastRequest("member", "editpwd");
    EXPECT_EQ(r.field("oldPwd"), "old");
    EXPECT_EQ(r.field("userId"), "100200");
    // The number is sent only on the recovery path; here the old password is the proof.
    EXPECT_EQ(r.field("mobile"), "");

    server_.replyOnce("/api/member.php", "editpwd", refusalReply());
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(lastBar(), "服务器处理异常");

    // An answer that never came whole: the new password may have taken, and nothing can tell.
    server_.replyOnce("/api/member.php", "editpwd", FixtureReply::withStatus(502));
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(waitForRequests(3));
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, AccountUi::kPasswordNotKnownText);
    // The bars are not reset in between, so this text is the one left over from the refusal above.
    EXPECT_EQ(lastBar(), "服务器处理异常") << "nothing says it failed";
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // With the outcome unknown the page stays open, and the next attempt uses the same fields.
    EXPECT_EQ(top(), change.get());

    reply("member", "editpwd", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(waitFor([&] { return top() == root.get(); }));
    ASSERT_TRUE(settleNetwork());   // the me tab's own requests, as it shows again
}

// Follows a rebind over two screens: prove the old number, then enter and prove the new one. The
// codes are compared on the phone, so the test reads the expected code from the screen object.
TEST_F(AccountPagesTest, RebindingUsesCodesMadeOnThePhoneAndReturnsToTheMeTab) {
    TSRSystemInfoTool::setCurrentLoginUserId("100200");
    // A standing answer for every text message of this test, the resends included.
    server_.setReply("/gw/webservice/sms.php", FixtureReply::text("<r><code>2</code></r>", "text/xml"));
    auto root = std::make_shared<TSRMeViewController>();
    auto bound = std::make_shared<TSRBindPhoneNumViewController>();
    answerTheMeTab({{"resultCode", "0"}, {"mobileNumber", "13800138000"}});
    stack({root, bound}, true);
    // The number comes with the profile reply, so the page has nothing to show until that arrives.
    ASSERT_TRUE(waitFor([&] { return bound->mobilePhone().has_value(); }));
    EXPECT_EQ(bound->bindNum()->text(), "13800138000");

    // Step 1 texts a first code when it opens; only the newest code counts.
    ASSERT_TRUE(driver_.tap("更换手机号"));
    driver_.advance(0.5);
    auto* step1 = dynamic_cast<TSRChangeBindNumViewController*>(top());
    ASSERT_TRUE(step1);
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/gw/webservice/sms.php").size() >= 1; }));
    EXPECT_EQ(nav_->viewControllers().size(), 3u);
    // The wait above ends at one message or more; this adds that opening the step sent exactly
    // one.
    EXPECT_EQ(server_.requestsTo("/gw/webservice/sms.php").size(), 1u);
    const std::string first = step1->validateNumberStr();
    // Other screens' requests may arrive after the text: read the gateway's own.
    EXPECT_EQ(server_.requestsTo("/gw/webservice/sms.php").back().field("mobile"), "13800138000");
    EXPECT_NE(server_.requestsTo("/gw/webservice/sms.php").back().field("content").find(first), std::string::npos);
    ASSERT_TRUE(driver_.tapId("l_timeButton"));
    EXPECT_EQ(step1->l_timeButton()->title(platform::ui::ControlState::Normal), "重发验证码（59）");
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/gw/webservice/sms.php").size() == 2; }));
    const std::string second = step1->validateNumberStr();
    // Two generated codes can be equal, and then the first would be accepted. In that case "0000"
    // is typed, so the wrong-code check still has a wrong code.
    driver_.typeText("validateNumTextField", first == second ? "0000" : first);
    ASSERT_TRUE(driver_.tap("确定"));
    EXPECT_EQ(lastBar(), "验证码输入错误");
    step1->validateNumTextField()->setText("");
    driver_.typeText("validateNumTextField", second);
    ASSERT_TRUE(driver_.tap("确定"));
    driver_.advance(0.5);
    auto* step2 = dynamic_cast<TSRValidateViewController*>(top());
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->title(), "绑定手机号");

    // The second step starts afresh: the code proved in step 1 does not count for the new number.
    ASSERT_TRUE(driver_.tap("确定"));
    EXPECT_EQ(lastBar(), "需重新获取验证码");
    // A number that is too short is refused before anything is sent, which is why the total below
    // is three messages: two from step 1 and one from here.
    driver_.typeText("mobileNumTextField", "12345");
    ASSERT_TRUE(driver_.tap("发送验证码"));
    EXPECT_EQ(lastBar(), "手机号码不合法");
    step2->mobileNumTextField()->setText("");
    driver_.typeText("mobileNumTextField", "18600001111");
    ASSERT_TRUE(driver_.tapId("l_timeButton"));
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/gw/webservice/sms.php").size() == 3; }));
    EXPECT_EQ(server_.requestsTo("/gw/webservice/sms.php").back().field("mobile"), "18600001111");
    step2->validateNumTextField()->setText("");
    // Read after the gateway has the request, so it is the code that was texted to the new number.
    driver_.typeText("validateNumTextField", step2->validateNumberStr());
    reply("member", "updatemobile", {{"resultCode", "2"}});
    ASSERT_TRUE(driver_.tap("确定"));
    // The bar shows once the reply is back, which is after the server has the request.
    ASSERT_TRUE(waitFor([&] { return lastBar() == "手机号码已存在"; })) << lastBar();
    const auto rebind = lastRequest("member", "updatemobile");
    // Checked before use, because lastRequest() may come back empty and the lines below
    // dereference it.
    ASSERT_TRUE(rebind);
    EXPECT_EQ(rebind->field("userId"), "100200");
    EXPECT_EQ(rebind->field("mobileNumber"), "18600001111");
    // The server gets no code, since the phone has compared it already.
    EXPECT_FALSE(rebind->hasField("verifycode"));

    reply("member", "updatemobile", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(waitFor([&] { return top() == root.get(); }));
    EXPECT_EQ(lastBar(), "更换成功");
    ASSERT_TRUE(settleNetwork());   // the me tab's own requests, as it shows again
}

// Takes the update check through its result codes, "0" for up to date, "2" for no dialog and "1"
// for a new version, then tries addresses that must not open.
TEST_F(AccountPagesTest, TheAboutPageChecksForUpdatesAndOpensOnlyWebAddresses) {
    auto root = std::make_shared<TSRMeViewController>();
    auto about = std::make_shared<TSRIntroduceViewController>();
    answerTheMeTab();
    stack({root, about}, true);
    EXPECT_TRUE(driver_.isShowing("特萨罗1.0.0"));

    reply("member", "version", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap("检查更新"));
    ASSERT_TRUE(waitForRequests(1));
    // The version posted is the one the page displays.
    EXPECT_EQ(lastRequest("member", "version")->field("version"), "1.0.0");
    EXPECT_EQ(lastRequest("member", "version")->field("platformType"), "1");
    EXPECT_EQ(lastBar(), "已是最新版本");

    reply("member", "version", {{"resultCode", "2"}});
    ASSERT_TRUE(driver_.tap("检查更新"));
    ASSERT_TRUE(waitForRequests(2));
    // The request has been waited for, so an early look is not the reason that no dialog is there.
    EXPECT_TRUE(driver_.findByClass("XDAlertView").empty());

    reply("member", "version",
          {{"resultCode", "1"}, {"newVersionNo", "2.0"}, {"newFeatures", "更快"}, {"newVersionUrl", "https://dl.test/a"}});
    ASSERT_TRUE(driver_.tap("检查更新"));
    ASSERT_TRUE(waitForRequests(3));
    // Gives the dialog time to appear before its texts are looked for.
    driver_.advance(1);
    EXPECT_TRUE(driver_.isShowing("IOS 特萨罗客户端2.0"));
    EXPECT_TRUE(driver_.isShowing("更快"));
    ASSERT_TRUE(driver_.tap("立即更新"));
    driver_.advance(1);
    // Comparing the whole list also proves that the address was opened only once.
    EXPECT_EQ(platform::ui::Application::shared().openedURLs(), std::vector<std::string>{"https://dl.test/a"});

    // A script address, an app scheme and an empty text are each turned down; the count after them
    // shows that none reached the application.
    EXPECT_FALSE(TSRIntroduceViewController::openUpdateUrl("javascript:alert(1)"));
    EXPECT_FALSE(TSRIntroduceViewController::openUpdateUrl("tessaro://safepay/?x"));
    EXPECT_FALSE(TSRIntroduceViewController::openUpdateUrl(""));
    EXPECT_EQ(platform::ui::Application::shared().openedURLs().size(), 1u);

    // A swipe to the right goes back.
    ASSERT_TRUE(driver_.swipe(about->view().get(), platform::testing::UiDriver::Direction::Right));
    driver_.advance(0.5);
    EXPECT_EQ(top(), root.get());
    ASSERT_TRUE(settleNetwork());   // the me tab's own requests, as it shows again
}
