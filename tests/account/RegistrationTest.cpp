/*
 * Walks through a registration as the person meets it: asking for a code by text message, filling
 * in the form, sending it and going on to the welcome page and the profile form. The number in the
 * form has to be the one the code was asked for, so fill() requests a code itself while it fills
 * in the fields. Replies are scripted ahead of the tap that sends the request. The last test loses
 * the server's answer and runs shared checks on what the person is then told.
 */
#include "tests/app/AppUiTestSupport.h"
#include "tests/core/OrderAnswerLostChecks.h"

#include "account/RegViewController.h"
#include "account/WelcomeViewController.h"
#include "core/TSRSystemInfoTool.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/ui/Screen.h"

using platform::testing::FixtureReply;

namespace {

class RegistrationTest : public AppUiTest {
protected:
    // Sixty seconds outlast the countdown of 59. The body runs before the members and the base are
    // destroyed, so driver_ and the screen are still there.
    ~RegistrationTest() override {
        // Countdowns keep their screen until they run out.
        driver_.advance(60);
    }
    std::shared_ptr<RegViewController> showReg() {
        auto reg = std::make_shared<RegViewController>();
        reg->setTitle("新用户注册");
        nav_ = std::make_shared<platform::ui::NavigationController>(reg);
        show(nav_);
        return reg;
    }
    // Fills the form with a code requested for the number. The code's reply shows a bar: it is
    // awaited, so that it cannot land in the middle of what the test does next.
    void fill(const std::string& mobile = "15912345678") {
        reply("member", "checkuid", {{"resultCode", "0"}});
        driver_.typeText("userNickNameTextField", "新朋友");
        driver_.typeText("phoneNumTextField", mobile);
        ASSERT_TRUE(driver_.tapId("l_timeButton"));
        ASSERT_TRUE(settleNetwork());   // the code request has been answered
        driver_.typeText("validateNumberTextField", "123456");
        driver_.typeText("pwdTextField", "secret1");
        driver_.typeText("confirmPwdTextField", "secret1");
        driver_.dismissKeyboard();
    }
    std::string codeTitle(const RegViewController& reg) const {
        return reg.l_timeButton()->title(platform::ui::ControlState::Normal).value_or("");
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace

TEST_F(RegistrationTest, TheCodeButtonCountsDownFiftyNineSecondsWhateverTheReply) {
    auto reg = showReg();
    ASSERT_TRUE(driver_.tapId("l_timeButton"));
    EXPECT_EQ(driver_.alert()->message, "手机号码不可为空");
    driver_.tapAlertButton("确定");
    // Eleven digits, as many as the accepted number below, and still refused: the check looks at
    // more than the count.
    driver_.typeText("phoneNumTextField", "12345678901");
    ASSERT_TRUE(driver_.tapId("l_timeButton"));
    EXPECT_EQ(driver_.alert()->message, "手机号码不合法");
    driver_.tapAlertButton("确定");
    settleNetwork();
    EXPECT_EQ(server_.requestCount(), 0u);

    driver_.typeText("phoneNumTextField", "");
    // Set directly, as typing would add to the refused number still in the field.
    reg->phoneNumTextField()->setText("15912345678");
    server_.replyOnce("/api/member.php", "checkuid", FixtureReply::withStatus(500));
    ASSERT_TRUE(driver_.tapId("l_timeButton"));
    driver_.settle();
    EXPECT_EQ(codeTitle(*reg), "59S");
    EXPECT_FALSE(reg->l_timeButton()->isUserInteractionEnabled());
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(lastRequest("member", "checkuid")->field("mobile"), "15912345678");
    EXPECT_EQ(barTexts(), std::vector<std::string>{"网络异常"});   // a failed request does not stop the countdown
    driver_.advance(1);
    EXPECT_EQ(codeTitle(*reg), "58S");
    // The title loses one a second and keeps two digits: 59 at the start, 58 after one second,
    // then 58 - 57 = 1 shown as "01S", and the second after that brings the request title back.
    // That makes 1 + 57 + 1 = 59 seconds.
    driver_.advance(57);
    EXPECT_EQ(codeTitle(*reg), "01S");
    driver_.advance(1);
    EXPECT_EQ(codeTitle(*reg), "索取      验证码    ");
    EXPECT_TRUE(reg->l_timeButton()->isUserInteractionEnabled());
    // The screen remembers the number the code was asked for, and the form is later compared with
    // it.
    EXPECT_EQ(reg->phoneNumberForValidate(), "15912345678");
}

TEST_F(RegistrationTest, CodeRepliesShowTheirMessages) {
    auto reg = showReg();
    reg->phoneNumTextField()->setText("15912345678");
    const std::pair<const char*, const char*> cases[] = {
        {"0", "发送验证码成功"}, {"1", "注册的手机号为空或无效"}, {"2", "短信验证码发送失败"}, {"3", "服务器处理异常"}};
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        reply("member", "checkuid", {{"resultCode", code}});
        reg->startTime();
        ASSERT_TRUE(waitFor([&] { return platform::ui::MessageBarManager::shared().visibleBar(); }));
        EXPECT_EQ(lastBar(), message);
        // Runs the countdown out, so the next code starts from an idle button; 60 seconds is one
        // more than it needs.
        driver_.advance(60);
    }
}

TEST_F(RegistrationTest, TheFormIsCheckedInOrderBeforeAnythingIsSent) {
    auto reg = showReg();
    // On an empty form the nickname is missing as well, yet the bar speaks of the code, so that
    // check comes first.
    ASSERT_TRUE(driver_.tapId("regBtn"));
    EXPECT_EQ(lastBar(), "需重新获取验证码");

    fill();
    reg->phoneNumTextField()->setText("15912345670");   // another number than the code's
    ASSERT_TRUE(driver_.tapId("regBtn"));
    EXPECT_EQ(lastBar(), "需重新获取验证码");

    reg->phoneNumTextField()->setText("15912345678");
    // The number is the code's again, so the form gets past the first check and stops at the
    // passwords.
    reg->confirmPwdTextField()->setText("other");
    ASSERT_TRUE(driver_.tapId("regBtn"));
    EXPECT_EQ(lastBar(), "密码输入不一致");
    EXPECT_TRUE(reg->regBtn()->isUserInteractionEnabled());

    reg->confirmPwdTextField()->setText("secret1");
    reg->userNickNameTextField()->setText("");
    ASSERT_TRUE(driver_.tapId("regBtn"));
    EXPECT_EQ(lastBar(), "昵称不可为空");
    EXPECT_TRUE(driver_.hudTexts().empty());
    EXPECT_TRUE(reg->regBtn()->isUserInteractionEnabled());
    // The nickname is stored under this key once a form passes the checks, as
    // ServerRefusalsAndTheSuccess shows; here no attempt got that far.
    EXPECT_FALSE(defaults().has("reg_userNickName_temp"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(server_.requestsTo("/api/member.php").size() == 1);   // only the code request
}

TEST_F(RegistrationTest, ServerRefusalsAndTheSuccess) {
    auto reg = showReg();
    fill();
    struct Case {
        nlohmann::json body;
        const char* message;
    };
    const Case cases[] = {
        {{{"resultCode", "1"}}, "不存在发起邀请的人"}, {{{"resultCode", "5"}}, "手机号已经存在,请重新输入"},
        {{{"resultCode", "8"}}, "验证码错误"},          {{{"resultCode", "9"}}, "服务器处理异常"},
        {{{"resultCode", "-1"}}, "服务器处理异常"},
        // A code that reads as success without the new id is no registration.
        {{{"resultCode", "0"}, {"ePwd", "x"}}, "服务器处理异常"},
        {nlohmann::json::object(), "服务器处理异常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        reply("member", "reg", c.body);
        // Taken anew in each round, because fill() has already sent the code request and every
        // attempt adds one more.
        const auto before = server_.requestCount();
        ASSERT_TRUE(driver_.tapId("regBtn"));
        ASSERT_TRUE(waitForRequests(before + 1));
        EXPECT_EQ(lastBar(), c.message);
        EXPECT_TRUE(reg->regBtn()->isUserInteractionEnabled());
        EXPECT_FALSE(defaults().has("login_status"));
    }
    EXPECT_EQ(defaults().string("reg_userNickName_temp"), "新朋友");
    EXPECT_EQ(defaults().string("reg_mobile_temp"), "15912345678");

    reply("member", "reg", {{"resultCode", "0"}, {"newTessaroId", "100777"}, {"ePwd", "imsecret"}});
    // The welcome page asks for the profile on its own once it opens, so this reply has to be
    // ready before the tap.
    reply("member", "getinfo", {{"resultCode", "1"}});
    ASSERT_TRUE(driver_.tapId("regBtn"));
    ASSERT_TRUE(waitFor([&] { return defaults().has("login_status"); }));
    driver_.advance(0.5);
    const auto request = server_.requestsTo("/api/member.php");
    EXPECT_EQ(defaults().string("login_status"), "1");
    EXPECT_EQ(defaults().string("login_userId"), "100777");
    EXPECT_EQ(defaults().string("recent_login_userId"), "100777");
    // The messaging password is read back in full through TSRSystemInfoTool, while the defaults
    // hold a marker that it is kept elsewhere.
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "imsecret");
    EXPECT_EQ(defaults().string("login_vexmo_pwd"), TSRSystemInfoTool::kEPwdKeptAside);
    // After a refusal the button works again; after the success it stays off, so the same form
    // cannot be tapped through twice.
    EXPECT_FALSE(reg->regBtn()->isUserInteractionEnabled());
    auto* welcome = dynamic_cast<WelcomeViewController*>(nav_->topViewController());
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->title(), "欢迎加入特萨罗");
    EXPECT_FALSE(platform::im::ImClient::shared().chatManager().isLoggedIn());

    // The welcome page loads the own profile once and opens the form in its first mode.
    ASSERT_TRUE(waitFor([&] { return lastRequest("member", "getinfo").has_value(); }));
    EXPECT_EQ(lastRequest("member", "getinfo")->field("targetUserId"), "100777");
    ASSERT_TRUE(driver_.tap("开始特萨罗"));
    driver_.advance(0.5);
    auto* form = dynamic_cast<TSRPersonInfoViewController*>(nav_->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "请完善个人资料");
    EXPECT_EQ(form->currentMode(), 0);
    EXPECT_EQ(form->targetUserElement()->userId, "100777");
}

TEST_F(RegistrationTest, FieldsStopAtElevenCharactersTyped) {
    auto reg = showReg();
    // Twelve digits are typed and the last is dropped; of the letters a to m below, k is the
    // eleventh, so l and m are lost.
    driver_.typeText("userNickNameTextField", "123456789012");
    EXPECT_EQ(reg->userNickNameTextField()->text(), "12345678901");
    driver_.typeText("inviterUserIdTextField", "abcdefghijklm");
    EXPECT_EQ(reg->inviterUserIdTextField()->text(), "abcdefghijk");
    // A paste at an earlier position is taken whatever its length.
    EXPECT_TRUE(reg->phoneNumTextField()->replaceRange({0, 0}, "1234567890123"));
    EXPECT_EQ(reg->phoneNumTextField()->text(), "1234567890123");
    driver_.dismissKeyboard();
}

TEST_F(RegistrationTest, EditingSomeFieldsMovesTheViewUp) {
    struct Case {
        int width, height;
        const char* field;
        double shift;   // while editing
    };
    // The lower screen needs the larger shift: the inviter field moves the view by 80 at a height
    // of 1136 and by 100 at 960, and the confirmation field moves it at 960 but not at 1136.
    const Case cases[] = {
        {640, 1136, "inviterUserIdTextField", -80}, {640, 960, "inviterUserIdTextField", -100},
        {640, 1136, "userNickNameTextField", -40},  {640, 1136, "validateNumberTextField", 0},
        {640, 960, "confirmPwdTextField", -50},     {640, 1136, "confirmPwdTextField", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.height));
        platform::ui::Screen::main().setPixelMode(c.width, c.height);
        auto reg = showReg();
        // The position before editing is the base, so the shift is measured without assuming where
        // the view starts.
        const double y = reg->view()->frame().y();
        driver_.typeText(c.field, "1");
        EXPECT_DOUBLE_EQ(reg->view()->frame().y() - y, c.shift);
        driver_.dismissKeyboard();
        EXPECT_DOUBLE_EQ(reg->view()->frame().y(), y);
    }
}

namespace {

// A registration whose answer was lost may have made the member: nobody is logged in to ask, so
// the person hears that it is not known and how to find out, never that it failed.
class RegistrationAnswerLostTest : public OrderAnswerLostChecks<RegistrationTest> {};

TEST_F(RegistrationAnswerLostTest, ALostRegistrationIsToldAsNotKnown) {
    // Declared outside the lambdas because one makes the screen and another looks at its button
    // after the answer is lost.
    std::shared_ptr<RegViewController> reg;
    // Alert title and message joined with a slash. The string has to outlive the call below, which
    // gets its c_str().
    const std::string notKnown = std::string("提示/") + RegViewController::kRegistrationNotKnownText;
    expectLostAnswerNotKnown({"a registration", [&] { reg = showReg(); },
                              [&] {
                                  // fill() waits for the answer to the code request, so the answer
                                  // that goes missing is the one to "reg".
                                  fill();
                                  ASSERT_TRUE(driver_.tapId("regBtn"));
                              },
                              "member", "reg", notKnown.c_str(),
                              "提示/服务器处理异常", nullptr,
                              [&] { EXPECT_TRUE(reg->regBtn()->isUserInteractionEnabled()); }});
}

}  // namespace
