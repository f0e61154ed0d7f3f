#include "tests/orchard/gardens/GardenTest.h"
#include "tests/orchard/OrchardTestData.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/service/TSRSquareDao.h"
#include "orchard/wishes/WishHangPanel.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

using nlohmann::json;
using platform::testing::UiDriver;

TEST(WishHangPanelRules, TheMeterShowsTheFirstBandHoldingTheLevel) {
    const struct {
        double level;
        std::optional<std::string> image;
    } cases[] = {
        {0.0, "sarolet_chat_peak001"}, {0.1, "sarolet_chat_peak001"}, {0.15, "sarolet_chat_peak002"},
        {0.25, std::nullopt},          {0.3, "sarolet_chat_peak003"}, {0.6, "sarolet_chat_peak005"},
        {0.65, std::nullopt},          {0.7, "sarolet_chat_peak006"}, {0.95, "sarolet_chat_peak008"},
        {1.0, "sarolet_chat_peak008"},
    };
    for (const auto& c : cases) EXPECT_EQ(WishHangPanel::meterImageForLevel(c.level), c.image) << c.level;
}

// The hang panel as a friend's garden hosts it (item 1 of the left menu), recording from the
// test's voice file.
class WishHangPanelTest : public GardenTest {
protected:
    WishHangPanelTest() { platform::settings::set("audio.inputWav", recordedWishVoicePath().string()); }

    WishHangPanel& openPanel() {
        openGarden();
        chooseLeft(1);
        EXPECT_TRUE(garden_->hangPanel()->isOpen());
        return *garden_->hangPanel();
    }
    std::size_t hangs() const { return requestsOf("mall", "handle"); }
    // Types the wish, then puts the keyboard away with a touch on the dim backdrop above the
    // card, as a person must before the bar below it can be reached.
    void write(WishHangPanel& panel, const std::string& wish) {
        ASSERT_TRUE(driver_.typeText(panel.textView(), wish));
        ASSERT_TRUE(driver_.tapIn(panel.backdrop(), {160, 80}));
        EXPECT_FALSE(panel.textView()->isFirstResponder());
    }
};

TEST_F(WishHangPanelTest, ATextBottleGoesUpAsTypedAndAnyReplyClosesThePanel) {
    auto& panel = openPanel();
    EXPECT_TRUE(driver_.isVisible(panel.hangButton()));
    EXPECT_FALSE(driver_.isVisible(panel.talkButton()));
    write(panel, "愿老王的果子年年丰收");

    // An answer that came whole without a body says so and keeps the panel with its text.
    server_.replyOnce("/api/mall.php", "handle", noBody());
    ASSERT_TRUE(driver_.tap(panel.hangButton()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(garden_->messageRemainLabel()->text(), "网络异常");
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(events().back(), "tsr_orchard_hangWishBottle");

    // One that never came whole may have hung the bottle, and no list of a tree's bottles can
    // tell: the person is told so, never that it failed, and the panel keeps its text. While it
    // is out a second press sends nothing, and says nothing untrue (no answer was lost yet).
    driver_.advance(3.0);
    server_.replyOnce("/api/mall.php", "handle",
                      platform::testing::FixtureReply::heldUntilReleased(platform::testing::FixtureReply::withStatus(500)));
    ASSERT_TRUE(driver_.tap(panel.hangButton()));
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    ASSERT_TRUE(driver_.tap(panel.hangButton()));
    driver_.settle();
    EXPECT_NE(lastBar(), UnsettledOrders::kBeingChecked);
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(hangs(), 2u);
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, WishHangPanel::kHangNotKnown);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_FALSE(driver_.isVisible(garden_->messageRemainLabel()));
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.textView()->text(), "愿老王的果子年年丰收");

    const struct {
        const char* code;
        const char* message;
    } cases[] = {{"0", "成功挂好瓶子"}, {"2", "服务器处理异常"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (!panel.isOpen()) chooseLeft(1);
        if (panel.textView()->text().empty()) {
            write(panel, "愿老王的果子年年丰收");
        }
        replyMall("handle", {{"resultCode", c.code}, {"wishBottleId", "3100"}, {"pubTime", "1"}});
        ASSERT_TRUE(driver_.tap(panel.hangButton()));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(garden_->messageRemainLabel()->text(), c.message);
        EXPECT_FALSE(panel.isOpen());
        auto sent = lastRequest("mall", "handle");
        EXPECT_EQ(sent->field("userId"), "100200");
        EXPECT_EQ(sent->field("targetUserId"), "100002");
        EXPECT_EQ(sent->field("contentType"), "1");
        EXPECT_EQ(sent->field("wishContent"), "愿老王的果子年年丰收");
        EXPECT_TRUE(sent->files.empty());
    }
    // A bottle hung on a friend's tree is not kept among the own ones.
    EXPECT_TRUE(TSRSquareDao::getAllOfMyWishBottles().empty());
    // The message goes three seconds after it came.
    driver_.advance(3.0);
    EXPECT_FALSE(driver_.isVisible(garden_->messageRemainLabel()));
}

TEST_F(WishHangPanelTest, VoiceModeDropsTheTextAndSwitchingBackLeavesItEmpty) {
    auto& panel = openPanel();
    write(panel, "写了一半");
    ASSERT_TRUE(driver_.tap(panel.switchButton()));
    EXPECT_TRUE(panel.switchButton()->isSelected());
    EXPECT_EQ(panel.switchButton()->currentBackgroundImage()->name(), "square_gardenwishbottle_keyboard");
    EXPECT_TRUE(driver_.isVisible(panel.talkButton()));
    EXPECT_FALSE(driver_.isVisible(panel.hangButton()));
    EXPECT_EQ(panel.textView()->text(), "");
    EXPECT_FALSE(panel.textView()->isUserInteractionEnabled());
    ASSERT_TRUE(driver_.tap(panel.switchButton()));
    EXPECT_TRUE(driver_.isVisible(panel.hangButton()));
    EXPECT_TRUE(panel.textView()->isUserInteractionEnabled());
    EXPECT_EQ(panel.textView()->text(), "");
}

TEST_F(WishHangPanelTest, ASecondOfVoiceIsSentAndLessIsRefused) {
    auto& panel = openPanel();
    ASSERT_TRUE(driver_.tap(panel.switchButton()));

    // Under the minimum: the toast, no request, the bubble gone.
    ASSERT_TRUE(driver_.hold(panel.talkButton(), 0.99));
    EXPECT_EQ(hangs(), 0u);
    EXPECT_FALSE(panel.bubble());
    EXPECT_FALSE(driver_.isVisible(panel.overlay()));
    EXPECT_TRUE(driver_.isShowing("录音时间太短"));
    driver_.advance(1.0);
    EXPECT_FALSE(driver_.isShowing("录音时间太短"));

    // Slid off the button: cancelled.
    ASSERT_TRUE(driver_.hold(panel.talkButton(), 2.0, UiDriver::Release::OutsideAbove));
    EXPECT_EQ(hangs(), 0u);
    EXPECT_TRUE(driver_.isShowing("松开手指，取消发送"));
    EXPECT_FALSE(panel.bubble());
    driver_.advance(1.0);

    // A second: the meter ticked and the AMR goes up.
    replyMall("handle", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.hold(panel.talkButton(), 1.0));
    EXPECT_TRUE(panel.meter()->image());
    ASSERT_TRUE(settleNetwork());
    auto sent = lastRequest("mall", "handle");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("contentType"), "3");
    EXPECT_EQ(sent->field("wishContent"), "");
    ASSERT_EQ(sent->files.size(), 1u);
    EXPECT_EQ(sent->files[0].fileName, "wishFile.amr");
    EXPECT_EQ(sent->files[0].data.substr(0, 6), "#!AMR\n");
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(garden_->messageRemainLabel()->text(), "成功挂好瓶子");
}

TEST_F(WishHangPanelTest, TheGardensPanelLiesOnTheDarkVeilAndItsCloseButtonTakesItAway) {
    auto& panel = openPanel();
    EXPECT_EQ(panel.backdrop()->backgroundColor(), OrchardRules::darkVeil());
    auto* close = dynamic_cast<platform::ui::Button*>(driver_.findById("deleteButton"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->frame(), platform::ui::Rect(320 - 30, 75, 30, 30));
    EXPECT_EQ(close->currentBackgroundImage()->name(), "square_gardenwishbottle_deletebg");
    // It lies on top of the card and the bar.
    EXPECT_EQ(panel.backdrop()->subviews().back().get(), close);
    ASSERT_TRUE(driver_.tapId("deleteButton"));
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FALSE(driver_.findById("wishTextView"));
}

}  // namespace
