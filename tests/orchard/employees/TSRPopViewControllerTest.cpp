/*
 * Checks how a hire's result code becomes a title, then follows the hire popup from the press
 * through the order to its alert. A clear answer gives one titled alert and leaves the popup open
 * for another order. A lost answer instead starts a check that reads the member's employees again
 * as the clock advances, and until it ends a further press sends nothing. The order count
 * therefore has to be read together with the alerts, each of which is dismissed before the next
 * press.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/TSRPopViewController.h"

#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

namespace {

using nlohmann::json;

TEST(HireResults, EveryCodeHasItsTitleAndTheRestAreTheServersFault) {
    const struct {
        // Held as json because the code may arrive as text or as a number; the last row expects 8
        // to read the same as "8".
        json code;
        const char* title;
    } cases[] = {
        {"0", "雇用成功"},
        {"1", "特萨罗不足"},
        {"2", "此用户已经达到当日买卖次数上线,请明天再来购买."},
        {"3", "长工最大数量不可超过5个"},
        {"4", "请勿重复购买"},
        {"5", "不能雇佣自己的老板"},
        {"6", "不能雇佣自己"},
        {"7", "解雇用户后24小时内不能再雇佣"},
        {"8", "该长工正在打工，暂时不能被雇佣"},
        {"9", "服务器处理异常"},
        {"499", "服务器处理异常"},
        {"500", "服务器处理异常"},
        {"-1", "服务器处理异常"},
        {8, "该长工正在打工，暂时不能被雇佣"},
    };
    for (const auto& c : cases) EXPECT_EQ(EmployeeRules::hireResultTitle({{"resultCode", c.code}}), c.title) << c.code;
}

// The hire popup over the orchard tab's screen, for the candidate 100004 worth 120.
class HirePopupTest : public OrchardHomeTest {
protected:
    // Registers the employee list before anything is shown, then hands the popup its candidate
    // before presenting it. The worth stays text, so a test can pass one that is no number.
    std::shared_ptr<TSRPopViewController> present(const std::string& worth = "120") {
        // The member's employees, which a hire reads before it goes out and after a lost answer.
        server_.setReply("/api/employ.php", "getemployee",
                         envelopeReply({{"resultCode", "0"}, {"employeeList", nlohmann::json::array()}}));
        showOrchard();
        driver_.advance(1.5);
        auto candidate = std::make_shared<TSREmployeeElement>();
        candidate->userId = "100004";
        candidate->userNickName = "阿香";
        candidate->userAvatar = "";
        candidate->sellingPriceOfSlave = worth;
        auto popup = std::make_shared<TSRPopViewController>();
        popup->setEmployeeElement(candidate);
        TSRPopViewController::presentFrom(*park_, popup);
        driver_.advance(0.5);
        return popup;
    }
};

TEST_F(HirePopupTest, EachPressSendsAnOrderOnceTheLastIsSettledAndEachShowsOneAlert) {
    auto popup = present();
    EXPECT_TRUE(driver_.isShowing("职员身价："));
    EXPECT_TRUE(driver_.isShowing("120个特萨罗"));
    EXPECT_EQ(popup->view()->frame().width(), 260);
    // The height is not a whole number of points, so it is compared within a hundredth.
    EXPECT_NEAR(popup->view()->frame().height(), 189.33, 0.01);

    const struct {
        const char* code;
        const char* title;
    } answers[] = {{"0", "雇用成功"}, {"4", "请勿重复购买"}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.code);
        // Used up by a single press, so each round has to queue its own answer before tapping.
        server_.replyOnce("/api/employ.php", "employ",
                          envelopeReply({{"resultCode", a.code}, {"userUsableFruitNumber", "1160"}}));
        ASSERT_TRUE(driver_.tap("购买"));
        ASSERT_TRUE(settleNetwork());
        auto alert = driver_.alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, a.title);
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        // The popup stays after any answer.
        EXPECT_TRUE(driver_.isShowing("职员身价："));
    }
    // Both presses sent an order, the refused one included.
    EXPECT_EQ(popup->ordersSent(), 2u);
    auto order = lastRequest("employ", "employ");
    ASSERT_TRUE(order);
    // The buyer is the member, 100200; the person hired travels separately as employeeUserId.
    EXPECT_EQ(order->field("userId"), "100200");
    EXPECT_EQ(order->field("employeeUserId"), "100004");
    EXPECT_EQ(order->field("purchaseAmount"), "120");
    EXPECT_EQ(events().back(), "tsr_longtermEmployeeMarketInfo_hire");

    // An answer that never came whole: the hire may have gone through, so the member's employees
    // are read again. The candidate is not among them, asked twice: the server may still act on
    // it, so it is not said to have failed but not found yet, and a press meanwhile asks first.
    server_.replyOnce("/api/employ.php", "employ", platform::testing::FixtureReply::withStatus(500));
    // The third order. Status 500 carries no result code, so no title from the table applies and
    // the alert's message is read instead.
    ASSERT_TRUE(driver_.tap("购买"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(driver_.alert()->message, UnsettledOrders::kBeingChecked);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // A press meanwhile sends nothing.
    ASSERT_TRUE(driver_.tap("购买"));
    ASSERT_TRUE(settleNetwork());
    // Two answered orders and the lost one make three; the press during the check added none.
    EXPECT_EQ(requestCount("employ", "employ"), 3u);
    EXPECT_EQ(driver_.alert()->message, UnsettledOrders::kBeingChecked);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Each turn moves the clock three seconds so that the next read falls due, then lets it be
    // answered. One turn would leave the check unfinished.
    for (int i = 0; i < 2; ++i) {
        driver_.advance(3);
        ASSERT_TRUE(settleNetwork());
    }
    ASSERT_TRUE(driver_.alert());
    EXPECT_NE(driver_.alert()->message.find("暂未查到您的雇用职员"), std::string::npos) << driver_.alert()->message;
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // The check is over but undecided, so this press brings up a question before any order.
    // Declining it must leave the count at three.
    ASSERT_TRUE(driver_.tap("购买"));
    ASSERT_TRUE(driver_.alert());
    EXPECT_NE(driver_.alert()->message.find("确定再次雇用吗"), std::string::npos) << driver_.alert()->message;
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestCount("employ", "employ"), 3u);
    EXPECT_EQ(popup->ordersSent(), 3u);

    // The popup's own button this time. The question's button has the same label, and it was
    // closed above.
    ASSERT_TRUE(driver_.tap("取消"));
    driver_.advance(0.5);
    EXPECT_FALSE(driver_.isShowing("职员身价："));
    // The presenter must have let go of the popup as well, not merely hidden it.
    EXPECT_FALSE(platform::ui::PopupPresenter::popupOf(*park_));
}

TEST_F(HirePopupTest, AWorthThatIsNoNumberBuysForNothingAndASmallScreenGetsALowerPopup) {
    // Set before present(), so that the popup is laid out for this screen: 200 high here, against
    // 189.33 above.
    platform::ui::Screen::main().setPixelMode(640, 960);
    auto popup = present("很多");
    EXPECT_EQ(popup->view()->frame().height(), 200);
    server_.replyOnce("/api/employ.php", "employ", envelopeReply({{"resultCode", "1"}}));
    ASSERT_TRUE(driver_.tap("购买"));
    ASSERT_TRUE(settleNetwork());
    // Text that cannot be read as a number becomes 0, and the order still goes out; it is the
    // server's code 1 that turns it down.
    EXPECT_EQ(server_.requestsTo("/api/employ.php").back().field("purchaseAmount"), "0");
    EXPECT_EQ(driver_.alert()->title, "特萨罗不足");
    // Screen::main() is shared by the whole process, so the mode is taken back for the tests that
    // run afterwards.
    platform::ui::Screen::main().setNoMode();
}

}  // namespace
