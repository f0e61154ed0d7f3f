/*
 * Drives the exchange popup with simulated taps and typing and checks three outcomes: what reaches
 * /api/fruit.php, what the message bar says and which delegate calls are made. A test opens the
 * popup with showPopup(), sets the server fixture's reply before the step that sends, and reads
 * what depends on a reply after settleNetwork(). Popup, listener and recorded requests live as
 * long as one test, so the looping tests clear the requests or compare with an earlier count.
 */
#include "WalletTest.h"

#include "wallet/TSRWithdrawMineDepositView.h"
#include "wallet/WalletViews.h"

#include "platform/ui/Window.h"

#include <optional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Keeps the delegate calls in the order they came, so comparing the whole list also catches a call
// made twice.
class Listener : public TSRWithdrawMineDepositDelegate, public platform::LifeTracked {
public:
    void finishWithDrawMineDeposit() override { calls.push_back("finish"); }
    void toRechareVC() override { calls.push_back("recharge"); }
    std::vector<std::string> calls;
};

class WithdrawMineDepositViewTest : public WalletUiTest {
protected:
    void showPopup(std::optional<std::string> usable) {
        popup_ = std::make_shared<TSRWithdrawMineDepositView>();
        popup_->setUserUsableTessaroNumber(std::move(usable));
        popup_->setDelegate(listener_);
        popup_->show();
        driver_.settle();
        basketHolds("1280");
    }
    void type(const std::string& text) {
        // Emptied first, since the driver types at the caret: without this "30" typed after "0"
        // would read "030".
        popup_->numTextField()->setText("");
        ASSERT_TRUE(driver_.typeText(popup_->numTextField().get(), text));
    }
    // Goes by the card in the view tree, because popup_ still holds the object after the popup has
    // closed.
    bool isOpen() const { return driver_.findById("exchangeCard") != nullptr; }
    // The script serves several operations, so the requests are told apart by their mod. The
    // amounts are those sent since the last clearRequests(), in order.
    std::vector<std::string> amountsSent() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) {
            if (r.mod() == "exchange") out.push_back(r.field("amount"));
        }
        return out;
    }

    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::shared_ptr<TSRWithdrawMineDepositView> popup_;
};

// The limit is inclusive: with 30 usable, 31 is refused and 30 is sent. An empty field and "0" get
// the same prompt, and "007" is checked and sent as the number 7.
TEST_F(WithdrawMineDepositViewTest, TheAmountIsCheckedAgainstTheUsableFruitAndSentAsTheNumberChecked) {
    showPopup("30");
    EXPECT_EQ(popup_->userUsableTessaroNumberLabel()->text(), "可用特萨：30个");
    EXPECT_EQ(popup_->tessaroNumLabel()->text(), "应付：0个特萨");
    const struct {
        const char* typed;
        const char* bar;     // the refusal, or "" when it is sent
        const char* sent;
    } cases[] = {
        {"31", "提示/超过可用特萨个数", ""},
        {"", "提示/请输入数量", ""},
        {"0", "提示/请输入数量", ""},
        {"30", "", "30"},
        {"007", "", "7"},
    };
    // Code "1" is a refusal that leaves the popup open, so one popup and one reply serve the whole
    // table.
    server_.setReply("/api/fruit.php", "exchange", envelopeReply({{"resultCode", "1"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this the last case would find {"30", "7"} instead of its own amount.
        server_.clearRequests();
        type(c.typed);
        ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get()));
        settleNetwork();
        if (*c.bar) {
            EXPECT_EQ(lastBar(), c.bar);
            EXPECT_TRUE(amountsSent().empty());
        } else {
            EXPECT_EQ(amountsSent(), std::vector<std::string>{c.sent});
            EXPECT_EQ(lastBar(), "提示/特萨不足");
        }
        EXPECT_TRUE(isOpen());
    }
    // The label shows the amount as typed, zeros and all, in three colours.
    type("007");
    EXPECT_EQ(popup_->tessaroNumLabel()->text(), "应付：007个特萨");
    const auto runs = popup_->tessaroNumLabel()->attributedText()->runs();
    ASSERT_EQ(runs.size(), 3u);
    // Ranges count characters, not bytes: "应付：" is 3 characters long, so the amount starts at 3
    // and "007" is 3 long.
    EXPECT_EQ(runs[1].range, (platform::ui::Range{3, 3}));
    EXPECT_EQ(runs[1].attributes.foreground, WalletViews::orange());
}

// A missing count is read as "0", so the smallest amount, 1, is already over it.
TEST_F(WithdrawMineDepositViewTest, WithoutAUsableCountEveryAmountIsTooMuch) {
    showPopup(std::nullopt);
    EXPECT_EQ(popup_->userUsableTessaroNumberLabel()->text(), "可用特萨：0个");
    EXPECT_EQ(popup_->userUsableTessaroNumber(), "0");
    type("1");
    ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get()));
    // Read without settling the network: the refusal is made on the spot.
    EXPECT_EQ(lastBar(), "提示/超过可用特萨个数");
}

TEST_F(WithdrawMineDepositViewTest, MinusStopsAtZeroAndPlusHasNoUpperBound) {
    showPopup("2");
    ASSERT_TRUE(driver_.tapId("minusButton"));
    // Minus on an empty field leaves it empty; it writes neither "0" nor "-1".
    EXPECT_EQ(popup_->numTextField()->text(), "");
    EXPECT_EQ(popup_->tessaroNumLabel()->text(), "应付：0个特萨");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_.tapId("plusButton"));
    // 3 is more than the 2 usable. The buttons do not look at the limit; the exchange button does.
    EXPECT_EQ(popup_->numTextField()->text(), "3");
    EXPECT_EQ(popup_->tessaroNumLabel()->text(), "应付：3个特萨");
    ASSERT_TRUE(driver_.tapId("minusButton"));
    EXPECT_EQ(popup_->numTextField()->text(), "2");
    // The number pad types no minus sign: a negative amount gets in only pasted.
    popup_->numTextField()->setText("");
    ASSERT_TRUE(driver_.paste(popup_->numTextField().get(), "-3"));
    // Minus changes nothing at zero or below, so -3 stays, while plus still counts up from it, to
    // -2.
    ASSERT_TRUE(driver_.tapId("minusButton"));
    EXPECT_EQ(popup_->numTextField()->text(), "-3");
    ASSERT_TRUE(driver_.tapId("plusButton"));
    EXPECT_EQ(popup_->numTextField()->text(), "-2");
}

TEST_F(WithdrawMineDepositViewTest, EachReplyIsToldAndOnlySuccessClosesAndReloadsTheWallet) {
    showPopup("100");
    const struct {
        std::optional<json> reply;
        const char* bar;   // "" for none
        bool open;
        std::vector<std::string> calls;
    } cases[] = {
        {json{{"resultCode", "1"}}, "提示/特萨不足", true, {}},
        {json{{"resultCode", "7"}}, "提示/兑换失败", true, {}},
        // An answer without a body: the exchange cannot have gone through, and nothing is said.
        {std::nullopt, "", true, {}},
        {json{{"resultCode", "0"}}, "提示/兑换成功", false, {"finish"}},
    };
    // Success stands last in the table because it closes the popup the cases share.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply->dump() : "no body");
        // A silent answer cannot be told by lastBar(), which would still give the text of the case
        // before; the count tells it.
        const auto barsBefore = barCount();
        type("10");
        if (c.reply) reply("fruit", "exchange", *c.reply);
        else replyWithoutBody("fruit", "exchange");
        ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get()));
        settleNetwork();
        if (*c.bar) EXPECT_EQ(lastBar(), c.bar);
        else EXPECT_EQ(barCount(), barsBefore);
        EXPECT_EQ(isOpen(), c.open);
        // The listener is not emptied between cases, so this is the whole list so far.
        EXPECT_EQ(listener_->calls, c.calls);
    }
}

// Each tap would spend fruit: a second one while the exchange is out sends nothing.
TEST_F(WithdrawMineDepositViewTest, OneExchangeIsOutAtATime) {
    showPopup("100");
    type("10");
    server_.replyOnce("/api/fruit.php", "exchange",
                      platform::testing::FixtureReply::heldUntilReleased(platform::testing::FixtureReply::withStatus(500)));
    ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get()));
    // The second tap must come while the first request is at the server, not before it got there.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    driver_.tap(popup_->exchangeBtn().get());
    driver_.settle();
    EXPECT_EQ(requestCount("fruit", "exchange"), 1u);
    // Its answer lost and the exchange records not showing it, asked twice, it is not known yet
    // (the server may still act on it), never told failed; "兑换" works again once the person says
    // to exchange again.
    server_.releaseHeld();
    settleNetwork();
    // Time has to pass for the second reading of the records; settling the network alone does not
    // move the clock.
    driver_.advance(3);
    settleNetwork();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "网络不给力，暂未查到您的矿券兑换。服务器可能稍后才处理它，查到后会告诉您；"
                                        "您也可以查看矿券兑换的兑换记录。");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Closing the notice sends nothing by itself.
    EXPECT_EQ(requestCount("fruit", "exchange"), 1u);
    reply("fruit", "exchange", {{"resultCode", "1"}});
    ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get()));
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "上一笔矿券兑换的结果还未确认，确定再次兑换吗？");
    // The tap has only asked the question; the second request goes out after "确定".
    EXPECT_EQ(requestCount("fruit", "exchange"), 1u);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    settleNetwork();
    EXPECT_EQ(requestCount("fruit", "exchange"), 2u);
    EXPECT_EQ(lastBar(), "提示/特萨不足");
}

// The exchange outlives the popup: closed while it is out, its answer is told over the wallet,
// which loads again.
TEST_F(WithdrawMineDepositViewTest, ClosingWhileTheExchangeIsOutLeavesItsReplyToldElsewhere) {
    showPopup("100");
    type("10");
    reply("fruit", "exchange", {{"resultCode", "0"}});
    // Sent and closed on one turn, before any reply can be handled.
    popup_->confirmAction();
    popup_->removeSelf();
    EXPECT_FALSE(isOpen());
    settleNetwork();
    EXPECT_EQ(requestCount("fruit", "exchange"), 1u);
    // The fixture holds the listener, so the call can still arrive after the popup has gone.
    EXPECT_EQ(listener_->calls, std::vector<std::string>{"finish"});
    EXPECT_EQ(lastBar(), "提示/兑换成功");
    // Exactly one bar: the answer is not told twice.
    EXPECT_EQ(barCount(), 1u);
}

TEST_F(WithdrawMineDepositViewTest, ATapOutsideTheCardClosesAndInsideOnlyEndsEditing) {
    showPopup("100");
    ASSERT_TRUE(driver_.tap(popup_->numTextField().get()));
    EXPECT_TRUE(popup_->numTextField()->isFirstResponder());
    // Taken while the card is on screen; the last tap lands 40 points below its bottom edge,
    // halfway across.
    const auto card = popup_->fieldBg()->frame();
    ASSERT_TRUE(driver_.tapIn(popup_->fieldBg().get(), {5, 5}));
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(popup_->numTextField()->isFirstResponder());
    ASSERT_TRUE(driver_.tapAt({card.x() + card.width() / 2, card.maxY() + 40}));
    EXPECT_FALSE(isOpen());
}

TEST_F(WithdrawMineDepositViewTest, RechargeAsksTheWalletForTheFruitPurchaseAndCloses) {
    showPopup("100");
    ASSERT_TRUE(driver_.tap(popup_->rechargeBtn().get()));
    // Recharge makes this one call and no "finish", since nothing was exchanged.
    EXPECT_EQ(listener_->calls, std::vector<std::string>{"recharge"});
    EXPECT_FALSE(isOpen());
}

}  // namespace
