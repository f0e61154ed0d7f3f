/*
 * Checks two money forms of the wallet through the simulated UI: the commission withdrawal and the
 * binding of the payout account. Both start from a profile cached for user 100, so a test that
 * wants filled fields caches it before opening the form. Replies are set before the button is
 * tapped, and the tests then compare the requests the server fixture recorded, the message bar,
 * the alerts and the screen left on top. The withdrawal form also reports to a delegate, whose
 * calls are kept in a log the fixture owns.
 */
#include "WalletTest.h"

#include "core/UnsettledOrder.h"

#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"

#include "platform/foundation/UserDefaults.h"

#include <optional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Writes to a log it does not own; the log has to outlive the listener.
class ApplyListener : public TSRWithdrawDepositeApplyViewControllerDelegate, public platform::LifeTracked {
public:
    explicit ApplyListener(std::vector<std::string>& log) : log_(log) {}
    void finishApplyWithDrawDeposit() override { log_.push_back("reload"); }

private:
    std::vector<std::string>& log_;
};

// The withdrawal form and the payout account binding, over the own cached profile.
class WithdrawalFormsTest : public WalletUiTest {
protected:
    // The profile has to be cached before this is called, as the form shows the account and name
    // it finds there.
    std::shared_ptr<TSRWithdrawDepositeApplyViewController> openApply() {
        auto apply = std::make_shared<TSRWithdrawDepositeApplyViewController>();
        apply->setDelegate(listener_);
        open(apply);
        commissionHolds("1800");
        return apply;
    }
    void submit(TSRWithdrawDepositeApplyViewController& apply, const std::string& amount) {
        // Emptied first so that the amounts of a loop do not run together: "600" after "600" would
        // read "600600".
        apply.withDrawDepositeTextField()->setText("");
        ASSERT_TRUE(driver_.typeText(apply.withDrawDepositeTextField().get(), amount));
        ASSERT_TRUE(driver_.tap(apply.submitBtn().get()));
    }

    // Declared before listener_, which binds a reference to it: members are made in this order and
    // destroyed in the reverse one.
    std::vector<std::string> log_;
    std::shared_ptr<ApplyListener> listener_ = std::make_shared<ApplyListener>(log_);
};

TEST_F(WithdrawalFormsTest, TheFormShowsTheBoundAccountReadOnlyAndSendsOnlyValidAmounts) {
    cacheOwnProfile("pay@example.com", "王小明");
    auto apply = openApply();
    EXPECT_EQ(apply->title(), "提现");
    EXPECT_EQ(apply->alipayAccountTextField()->text(), "pay@example.com");
    EXPECT_EQ(apply->alipayUserNameTextField()->text(), "王小明");
    // typeText() gives false for a field that takes no typing; the text is compared as well, to
    // see that nothing slipped in.
    EXPECT_FALSE(driver_.typeText(apply->alipayAccountTextField().get(), "x"));
    EXPECT_EQ(apply->alipayAccountTextField()->text(), "pay@example.com");
    EXPECT_TRUE(driver_.isShowing(TSRWithdrawDepositeApplyViewController::kNotice));

    // Code "2" is a refusal that leaves the form open, so the cases can share one form.
    server_.setReply("/api/fruit.php", "deposit", envelopeReply({{"resultCode", "2"}}));
    const struct {
        const char* typed;
        const char* bar;
        const char* sent;   // "" when nothing is sent
    } cases[] = {
        {"599", "提示/提现金额必须大于等于600RMB", ""},
        {"1000", "提示/提现金额必须能被600整除", ""},
        {"abc", "提示/提现金额必须大于等于600RMB", ""},
        {"600", "提示/佣金不够", "600"},
        {"1200abc", "提示/佣金不够", "1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        server_.clearRequests();
        // The leading number of the text counts. "599" is below 600; "1000" leaves 400 when
        // divided by 600; "abc" has no number and gets the minimum's message; "1200abc" is sent as
        // 1200.
        submit(*apply, c.typed);
        settleNetwork();
        EXPECT_EQ(lastBar(), c.bar);
        std::vector<platform::testing::FixtureRequest> sent;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) {
            if (r.mod() == "deposit") sent.push_back(r);
        }
        if (*c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].field("amount"), c.sent);
            // The request carries the id of the user whose profile was cached.
            EXPECT_EQ(sent[0].field("uid"), "100");
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // A refused amount stays in the field.
        EXPECT_EQ(apply->withDrawDepositeTextField()->text(), c.typed);
    }
    // An empty field has a message of its own, unlike "abc" above, which is told the minimum.
    apply->withDrawDepositeTextField()->setText("");
    ASSERT_TRUE(driver_.tap(apply->submitBtn().get()));
    EXPECT_EQ(lastBar(), "提示/请输入有效的提现金额");
}

TEST_F(WithdrawalFormsTest, TheButtonIgnoresTouchesWhileAnApplicationIsOut) {
    cacheOwnProfile("pay@example.com", "王小明");
    auto apply = openApply();
    // Held, then answered with an error status: the application may have gone through.
    server_.replyOnce("/api/fruit.php", "deposit",
                      platform::testing::FixtureReply::heldUntilReleased(platform::testing::FixtureReply::withStatus(500)));
    submit(*apply, "600");
    // The second tap is worth testing once the first request is at the server and its answer is
    // held back.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    driver_.tap(apply->submitBtn().get());
    driver_.settle();
    EXPECT_EQ(requestCount("fruit", "deposit"), 1u);
    // No answer: the button comes back and the amount stays; the withdrawals the server records
    // tell what became of the application, and a press meanwhile sends nothing.
    server_.releaseHeld();
    settleNetwork();
    EXPECT_TRUE(apply->submitBtn()->isUserInteractionEnabled());
    EXPECT_EQ(apply->withDrawDepositeTextField()->text(), "600");
    // The button takes touches again, yet the press sends nothing: the unsettled application holds
    // it back, not the button's state.
    ASSERT_TRUE(driver_.tap(apply->submitBtn().get()));
    settleNetwork();
    EXPECT_EQ(requestCount("fruit", "deposit"), 1u);
    EXPECT_EQ(lastBar(), std::string("提示/") + UnsettledOrders::kBeingChecked);
    // Not among them, read twice: not known yet (the server may still act on it), never told
    // failed; the form stays.
    driver_.advance(3);
    // Three seconds of clock time bring the second reading of the recorded withdrawals, after
    // which the alert comes.
    settleNetwork();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "网络不给力，暂未查到您的佣金提现。服务器可能稍后才处理它，查到后会告诉您；"
                                        "您也可以查看佣金提现记录。");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Neither the readings nor the alert's button sent the application again.
    EXPECT_EQ(requestCount("fruit", "deposit"), 1u);
    EXPECT_EQ(top(), apply.get());
}

TEST_F(WithdrawalFormsTest, EachReplyIsToldAndSuccessReloadsTheWalletBeforeLeaving) {
    cacheOwnProfile("pay@example.com", "王小明");
    auto apply = openApply();
    // The refusals come first and in one loop, since they leave the form on top; success further
    // down takes it away.
    for (const auto& [code, bar] : std::vector<std::pair<const char*, const char*>>{
             {"1", "提示/提现佣金应为600的整数倍"}, {"2", "提示/佣金不够"}, {"9", "提示/提交失败"}}) {
        SCOPED_TRACE(code);
        reply("fruit", "deposit", {{"resultCode", code}});
        submit(*apply, "600");
        settleNetwork();
        EXPECT_EQ(lastBar(), bar);
        EXPECT_EQ(top(), apply.get());
    }
    // None of the three refusals made the wallet reload.
    EXPECT_TRUE(log_.empty());
    reply("fruit", "deposit", {{"resultCode", "0"}});
    submit(*apply, "1200");
    settleNetwork();
    EXPECT_EQ(lastBar(), "提示/提交成功");
    // One reload for one success, and the form has left the stack by then.
    EXPECT_EQ(log_, std::vector<std::string>{"reload"});
    EXPECT_EQ(top(), root_.get());
}

TEST_F(WithdrawalFormsTest, TheBindingIsPrefilledSavedAsTypedAndKeptOnlyMasked) {
    cacheOwnProfile("old@example.com", "王小明");
    auto own = std::make_shared<TSRUserElement>();
    own->userId = "100";
    auto binding = std::make_shared<TSRBankCardViewController>();
    binding->setTargerUserElement(own);
    open(binding);
    EXPECT_EQ(binding->title(), "支付宝信息");
    EXPECT_EQ(binding->alpayNumTextField()->text(), "old@example.com");
    EXPECT_EQ(binding->userRealNameTextField()->text(), "王小明");

    binding->userRealNameTextField()->setText("");
    ASSERT_TRUE(driver_.tap("保存"));
    EXPECT_EQ(alertText(), "支付账号或真实姓名不能为空/");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    settleNetwork();
    // The empty name stopped the save before any request.
    EXPECT_TRUE(server_.requestsTo("/api/member.php").empty());

    // Sent with its leading blank: the form does not trim what was typed.
    binding->alpayNumTextField()->setText(" new@example.com");
    binding->userRealNameTextField()->setText("  ");   // blanks are not empty
    EXPECT_EQ(sendByTapping("保存", "member", "setalipay", json{{"resultCode", "0"}},
                            {"userId", "alipay", "alipayRealName"}),
              (Fields{{"userId", "100"}, {"alipay", " new@example.com"}, {"alipayRealName", "  "}}));
    EXPECT_EQ(lastBar(), "提示/保存成功");
    EXPECT_EQ(top(), binding.get());
    // The account itself is not kept in the defaults.
    EXPECT_EQ(platform::UserDefaults::standard().string("100_alipay_account"), std::optional<std::string>(" n****om"));

    // A refusal, and an answer whole without a body (the save cannot have been made).
    for (const std::optional<json>& answer : {std::optional<json>(json{{"resultCode", "1"}}), std::optional<json>()}) {
        // Both answers end in the same message, so the person cannot tell a refusal from an answer
        // without a body.
        if (answer) reply("member", "setalipay", *answer);
        else replyWithoutBody("member", "setalipay");
        ASSERT_TRUE(driver_.tap("保存"));
        settleNetwork();
        EXPECT_EQ(lastBar(), "提示/网络异常");
    }
}

TEST_F(WithdrawalFormsTest, ABindingWithoutACachedProfileStartsEmpty) {
    auto binding = std::make_shared<TSRBankCardViewController>();
    auto own = std::make_shared<TSRUserElement>();
    own->userId = "100";
    binding->setTargerUserElement(own);
    open(binding);
    // With nothing cached the fields hold no text, which is also why their placeholders show
    // below.
    EXPECT_EQ(binding->alpayNumTextField()->text(), "");
    EXPECT_TRUE(driver_.isShowing("请输入支付宝账号"));
    EXPECT_TRUE(driver_.isShowing("请输入账户真实姓名"));
}

}  // namespace
