/*
 * Walks through buying packs of super fertiliser on the orchard screen: the choice dialog, the
 * question, the count layer, the order and the booking sent to the server. The fixture's two
 * openers bring a test to the choice or to the count layer, and the tests go on from there with
 * taps, typing and settings. An order passes first through the payment client, and a booking goes
 * to the fruit endpoint once that client confirms. The payment client is a shared object, so tests
 * read pending orders from it and not from the screen. Server replies have to be queued before the
 * tap that causes the request.
 */
#include "OrchardHomeTest.h"

#include "tests/wallet/TestMerchant.h"

#include "platform/foundation/Settings.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/TextField.h"

namespace {

using nlohmann::json;

// Holds the steps shared by the purchase tests. Its openers use ASSERT macros, which return from
// the helper alone, so a failed step here does not by itself stop the test that called it.
class FertiliserDialogTest : public OrchardHomeTest {
protected:
    // Puts the number of held packs into the orchard's data before the screen is shown, then opens
    // the right menu and taps its third item. The number decides what a tap on the super
    // fertiliser does later: with "0" it asks whether to buy.
    void openChoice(const std::string& packsHeld) {
        json body = orchard();
        body["userSupperManureNumber"] = packsHeld;
        setOrchard(body);
        showOrchard();
        driver_.advance(1.5);
        ASSERT_TRUE(driver_.tap(&park_->florbMenuRight()->start()));
        // Items are addressed by position from zero, so a new item placed before the fertiliser
        // would change what is tapped here.
        ASSERT_TRUE(driver_.tap(park_->florbMenuRight()->items()[2].get()));
        EXPECT_TRUE(driver_.findById("square_ferti_bg.png"));
    }
    // The buy dialog, through the question asked with no pack held.
    void openBuyDialog() {
        openChoice("0");
        ASSERT_TRUE(driver_.tapId("fertiliser0"));
        ASSERT_TRUE(driver_.alert());
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
    }
    // Looks the field up afresh on each call, so no pointer to it outlives its layer. The cast
    // gives null both when the view is missing and when it is of another type.
    platform::ui::TextField* countField() const {
        return dynamic_cast<platform::ui::TextField*>(driver_.findById("numberTextField"));
    }
    std::string count() const { return countField() ? countField()->text() : "<none>"; }
    // Counts requests by their mod, because other orchard calls go to the same address and would
    // otherwise be counted as bookings.
    std::size_t bookings() const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) n += r.mod() == "buymanure";
        return n;
    }
};

TEST_F(FertiliserDialogTest, WithNoPackHeldTheSuperFertiliserAsksToBuyOne) {
    openChoice("0");
    EXPECT_EQ(labelText("fertiliser0"), "<none>");
    ASSERT_TRUE(driver_.tapId("fertiliser0"));
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "购买超级肥料");
    EXPECT_EQ(alert->message, "确定要购买超级肥料吗");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    // Refusing the question must leave the choice dialog open, since the same button is tapped
    // again below.
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    EXPECT_FALSE(driver_.findById("secondView"));
    EXPECT_TRUE(driver_.findById("fertiliserChoice"));

    ASSERT_TRUE(driver_.tapId("fertiliser0"));
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_TRUE(driver_.isShowing("特殊肥料"));
    EXPECT_TRUE(driver_.isShowing("每一包超级肥料可增长5的成长值"));
    EXPECT_TRUE(driver_.isShowing("购买包数:"));
    EXPECT_EQ(count(), "1");
    // One pack costs 5.0, so the price label starts at the price of the single pack preset in the
    // field.
    EXPECT_EQ(labelText("acountPriceLabel"), "5.0");
    // The second layer's close button leaves the choice beneath as it was.
    platform::ui::View* close = nullptr;
    for (const auto& v : park_->secondView()->subviews()) {
        if (v->accessibilityIdentifier() == "secondDeleteBtn") close = v.get();
    }
    ASSERT_TRUE(driver_.tap(close));
    EXPECT_FALSE(driver_.findById("secondView"));
    EXPECT_TRUE(driver_.findById("fertiliserChoice"));
}

TEST_F(FertiliserDialogTest, TheCountStaysBetweenOneAndAThousandAndThePriceFollows) {
    openBuyDialog();
    // The count already stands at its lower bound of 1, so taking one away changes nothing. Two
    // additions then give 3, and 3 packs at 5.0 make 15.0.
    ASSERT_TRUE(driver_.tapId("subButton"));
    EXPECT_EQ(count(), "1");
    ASSERT_TRUE(driver_.tapId("addButton"));
    ASSERT_TRUE(driver_.tapId("addButton"));
    EXPECT_EQ(count(), "3");
    EXPECT_EQ(labelText("acountPriceLabel"), "15.0");

    const struct {
        const char* typed;
        const char* shown;
    } typing[] = {
        {"999", "999"},   // three digits at most by typing
        {"9999", "999"},
        {"12a", "12"},    // letters are refused
        {"0", "1"},       // a count of nothing turns into one
    };
    for (const auto& t : typing) {
        SCOPED_TRACE(t.typed);
        // Each row starts from an empty field, so what is shown comes from this row's typing and
        // not from digits left by the row before.
        countField()->setText("");
        ASSERT_TRUE(driver_.typeText(countField(), t.typed));
        EXPECT_EQ(count(), t.shown);
    }
    // A zero typed before other digits stays; the count reads without it.
    countField()->setText("5");
    // An empty selection at position 0 puts the caret before the 5, so the typed zero gives "05".
    // The text keeps that zero while the price is worked out from 5 packs, 25.0.
    countField()->setSelectedRange({0, 0});
    ASSERT_TRUE(driver_.typeText(countField(), "0"));
    EXPECT_EQ(count(), "05");
    EXPECT_EQ(labelText("acountPriceLabel"), "25.0");
    // Typing stops at three digits, so the fourth is reached by the button: 999 plus one is 1000.
    // The next tap stays at that upper bound, and the price is 1000 times 5.0.
    countField()->setText("999");
    ASSERT_TRUE(driver_.tapId("addButton"));
    EXPECT_EQ(count(), "1000");
    ASSERT_TRUE(driver_.tapId("addButton"));
    EXPECT_EQ(count(), "1000");
    EXPECT_EQ(labelText("acountPriceLabel"), "5000.0");
}

TEST_F(FertiliserDialogTest, EditingLiftsTheCountLayerOutOfTheKeyboardsWay) {
    openBuyDialog();
    // Read before the field gets the focus, as both later positions are measured against it: 100
    // points higher while editing, and back at this value afterwards.
    const double top = park_->secondView()->frame().y();
    ASSERT_TRUE(driver_.tap(countField()));
    EXPECT_DOUBLE_EQ(park_->secondView()->frame().y(), top - 100);
    // A touch on the layer's background ends the entry.
    ASSERT_TRUE(driver_.tapAt({160, 150}));
    EXPECT_FALSE(countField()->isFirstResponder());
    EXPECT_DOUBLE_EQ(park_->secondView()->frame().y(), top);
}

TEST_F(FertiliserDialogTest, WithoutPartnerOrSellerNothingIsOrdered) {
    openBuyDialog();
    ASSERT_TRUE(driver_.tapId("buySuperFertisButton"));
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "缺少partner或者seller。");
    EXPECT_FALSE(platform::services::PaymentClient::shared().pendingOrder());
    // The tap is recorded as an event even though the order is refused before it reaches the
    // payment client.
    EXPECT_EQ(events().back(), "tsr_orchard_buySupperManure");
}

TEST_F(FertiliserDialogTest, AnOrderThatCannotBeSignedIsRefusedAloud) {
    TestMerchant::make().configure(home() / "merchant");
    // Set after the merchant is configured, so partner and seller are present and the order gets
    // as far as signing, where the missing key file stops it.
    platform::settings::set("payment.privateKeyFile", (home() / "no-such-key.txt").string());
    openBuyDialog();
    ASSERT_TRUE(driver_.tapId("buySuperFertisButton"));
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "订单签名失败，暂时无法支付");
    // Lets outstanding work finish first, so an order handed over late would still be noticed.
    driver_.settle();
    EXPECT_FALSE(platform::services::PaymentClient::shared().pendingOrder());
}

TEST_F(FertiliserDialogTest, APaidOrderIsBookedOnceWithWhatWasBoughtNotWithWhatTheControlsShowLater) {
    TestMerchant::make().configure(home() / "merchant");
    auto& payment = platform::services::PaymentClient::shared();
    // No application to come back to: the payment client answers through the completion.
    payment.setOpenApplicationUrl(nullptr);
    openBuyDialog();
    // The field starts at 1, so two taps make 3 packs and a fee of 15.0.
    ASSERT_TRUE(driver_.tapId("addButton"));
    ASSERT_TRUE(driver_.tapId("addButton"));
    ASSERT_TRUE(driver_.tapId("buySuperFertisButton"));
    driver_.settle();
    // Kept for the rest of the test: the booking must name this order's trade number, and the
    // second order must have another one.
    const auto order = payment.pendingOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->subject, "超级肥料购买");
    EXPECT_EQ(order->totalFee, "15.0");
    EXPECT_EQ(order->tradeNo.size(), 15u);

    // The count changes while the payment app is open; then the payment app's confirmation.
    countField()->setText("7");
    // Queued before the confirmation, because confirming is what sends the booking.
    replyFruit("buymanure", {{"resultCode", "0"}, {"userSupperManureNumber", "3"}});
    ASSERT_TRUE(driver_.tapAlertButton("确认支付"));
    ASSERT_TRUE(settleNetwork());
    ASSERT_EQ(bookings(), 1u);
    const auto booked = lastRequest("fruit", "buymanure");
    EXPECT_EQ(booked->field("manureNumber"), "3");
    EXPECT_EQ(booked->field("moneyAmount"), "15.0");
    EXPECT_EQ(booked->field("buyer"), order->tradeNo);
    EXPECT_EQ(booked->field("status"), "9000");
    EXPECT_EQ(booked->field("paymentMode"), "1");
    EXPECT_EQ(labelText("abnormalLabel"), "购买成功");

    // A payment the user cancels books nothing.
    ASSERT_TRUE(driver_.tapId("buySuperFertisButton"));
    driver_.settle();
    ASSERT_TRUE(payment.pendingOrder());
    EXPECT_NE(payment.pendingOrder()->tradeNo, order->tradeNo);
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    ASSERT_TRUE(settleNetwork());
    // The count is still the one from the paid order, so neither opening nor cancelling the second
    // order sent a booking.
    EXPECT_EQ(bookings(), 1u);
}

}  // namespace
