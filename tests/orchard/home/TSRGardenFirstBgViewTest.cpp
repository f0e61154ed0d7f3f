#include "OrchardHomeTest.h"

#include "orchard/home/TSRGardenFirstBgView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <cmath>
#include <map>

namespace {

using nlohmann::json;
using platform::ui::Rect;

class WateringDialogTest : public OrchardHomeTest {
protected:
    void openDialog(const json& body = orchard()) {
        setOrchard(body);
        showOrchard();
        driver_.advance(1.5);
        ASSERT_TRUE(driver_.tap(&park_->florbMenuRight()->start()));
        ASSERT_TRUE(driver_.tap(park_->florbMenuRight()->items()[1].get()));
        dialog_ = driver_.first<TSRGardenFirstBgView>();
        ASSERT_TRUE(dialog_);
        driver_.advance(1.5);   // the toast's first hide has run
    }
    // Slides the bottle to the middle of the strip, as a finger would, and taps it.
    void tapBottle(int index) {
        dialog_->strip()->select(static_cast<std::size_t>(index), false);
        driver_.settle();
        ASSERT_TRUE(driver_.tapId("bottle" + std::to_string(index)));
    }
    platform::ui::TextField* countField() const { return dialog_->numberTextField(); }
    std::size_t requestsOf(const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) n += r.mod() == mod;
        return n;
    }
    std::string toast() const {
        auto* label = dialog_->messageRemainLabel();
        return driver_.isVisible(label) ? label->text() : "<hidden>";
    }
    // The buttons of the confirm layer by title, as frames relative to the dialog box.
    std::map<std::string, Rect> confirmButtons() const {
        std::map<std::string, Rect> out;
        const Rect box = TSRGardenFirstBgView::dialogBox(320, 568);
        for (const auto& v : dialog_->thirdView()->subviews()) {
            if (auto* b = dynamic_cast<platform::ui::Button*>(v.get()); b && !b->currentTitle().empty()) {
                const Rect f = b->frame();
                out[b->currentTitle()] = {f.x() - (f.width() > 0 ? box.x() : 0), f.y() - (f.width() > 0 ? box.y() : 0),
                                          f.width(), f.height()};
            }
        }
        return out;
    }
    void confirm(int bottle, const std::string& count) {
        tapBottle(bottle);
        countField()->setText(count);
        ASSERT_TRUE(driver_.tapId("determineButton"));
    }

    TSRGardenFirstBgView* dialog_ = nullptr;
};

TEST_F(WateringDialogTest, TheWhiteBottleWatersAtOnceWithOneBottleWhateverItsType) {
    for (const char* vip : {"0", "3"}) {
        SCOPED_TRACE(vip);
        json body = orchard();
        body["userVIPState"] = vip;
        openDialog(body);
        EXPECT_EQ(dialog_->strip()->views().size(), 9u);
        const auto loads = requestsOf("getorchard");
        replyFruit("water", {{"resultCode", "0"}});
        tapBottle(0);
        ASSERT_TRUE(settleNetwork());
        const auto sent = lastRequest("fruit", "water");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("bottleType"), "-1");
        EXPECT_EQ(sent->field("bottleQuantity"), "1");
        EXPECT_EQ(toast(), std::string(vip) == "0" ? "成长值+1" : "成长值+2");
        EXPECT_FALSE(dialog_->fourthView());
        // The orchard is read before the watering goes out (a check would read it again), and
        // the owner reloads it after; the dialog stays.
        EXPECT_EQ(requestsOf("getorchard"), loads + 2);
        EXPECT_TRUE(driver_.isVisible(dialog_));
        driver_.advance(1.5);
        EXPECT_EQ(toast(), "<hidden>");
    }
    EXPECT_EQ(events(), (std::vector<std::string>{"tsr_orchard_main", "tsr_orchard_watering", "tsr_orchard_main",
                                                  "tsr_orchard_watering"}));
}

TEST_F(WateringDialogTest, TheCountStaysBetweenNothingAndTheBottlesHeld) {
    openDialog();
    tapBottle(1);   // red: 3 held, 44 fruit each
    ASSERT_TRUE(dialog_->secondView());
    EXPECT_EQ(countField()->text(), "0");
    EXPECT_TRUE(driver_.isShowing("浇灌后可以结出44颗人特萨罗"));
    EXPECT_TRUE(driver_.isShowing("赤色圣水瓶"));
    ASSERT_TRUE(driver_.tapId("subButton"));
    EXPECT_EQ(countField()->text(), "0");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver_.tapId("addButton"));
    EXPECT_EQ(countField()->text(), "3");
    EXPECT_TRUE(driver_.isShowing("浇灌后可以结出132颗人特萨罗"));
    ASSERT_TRUE(driver_.typeText(countField(), "x"));
    EXPECT_EQ(countField()->text(), "3");
    // Typing is not held to the bottles: the server refuses more than are held.
    ASSERT_TRUE(driver_.typeText(countField(), "9"));
    EXPECT_EQ(countField()->text(), "39");

    for (const char* nothing : {"0", "", "00"}) {
        SCOPED_TRACE(nothing);
        countField()->setText(nothing);
        ASSERT_TRUE(driver_.tapId("determineButton"));
        auto alert = driver_.alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "请输入浇灌数量");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        EXPECT_FALSE(dialog_->thirdView());
    }
}

TEST_F(WateringDialogTest, TheConfirmationWarnsBelowTheAnnualMembersYieldAndOffersTheUpgrade) {
    auto near = [](const Rect& a, const Rect& b) {
        return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 &&
               std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
    };
    auto closeLayers = [&] {
        ASSERT_TRUE(driver_.tap(dialog_->thirdView()->subviews()[2].get()));
        ASSERT_TRUE(driver_.tap(dialog_->secondView()->subviews()[2].get()));
    };
    openDialog();
    confirm(1, "3");   // red, 44 each: below the cap of 45
    EXPECT_TRUE(driver_.findContaining("您现在浇灌只能结出132个特萨罗，升级成为年会员后浇灌后浇灌该瓶最高能结出45个果子"));
    auto buttons = confirmButtons();
    EXPECT_TRUE(near(buttons["浇 灌"], {35, 150, 70, 35}));
    EXPECT_TRUE(near(buttons["升级会员"], {165, 150, 70, 35}));
    ASSERT_TRUE(driver_.tap("升级会员"));
    EXPECT_EQ(top()->title(), "VIP服务");
    nav_->popViewController(false);
    driver_.settle();
    // The upgrade left the dialog as it was.
    EXPECT_TRUE(driver_.isVisible(dialog_->thirdView()));
    closeLayers();

    confirm(2, "1");   // orange, 50 each: the cap itself
    EXPECT_TRUE(driver_.isShowing("浇灌该瓶子将会结出50个果子，是否浇灌？"));
    buttons = confirmButtons();
    EXPECT_TRUE(near(buttons["浇 灌"], {95, 150, 120, 35}));
    EXPECT_EQ(buttons["升级会员"].size, platform::ui::Size());
    closeLayers();

    confirm(3, "2");   // yellow, 15 each: a cap of 75, and 75 wide
    EXPECT_TRUE(near(confirmButtons()["升级会员"], {165, 150, 75, 35}));
    // The confirm layer closes alone; the count beneath keeps its count.
    ASSERT_TRUE(driver_.tap(dialog_->thirdView()->subviews()[2].get()));
    EXPECT_FALSE(driver_.isVisible(dialog_->thirdView()));
    EXPECT_EQ(countField()->text(), "2");
}

TEST_F(WateringDialogTest, EachReplyShowsItsOwnOutcome) {
    openDialog();
    replyFruit("water", {{"resultCode", "0"}});
    confirm(3, "3");   // yellow, 15 each
    ASSERT_TRUE(driver_.tap("浇 灌"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("fruit", "water")->field("bottleType"), "3");
    EXPECT_EQ(lastRequest("fruit", "water")->field("bottleQuantity"), "3");
    EXPECT_FALSE(driver_.isVisible(dialog_->secondView()));
    EXPECT_EQ(toast(), "可结出45个果子");
    EXPECT_TRUE(driver_.isShowing("恭喜您，浇灌成功，将会产生45个特萨罗"));
    ASSERT_TRUE(driver_.tap("分享"));
    auto& share = platform::services::ShareClient::shared();
    ASSERT_TRUE(share.pendingRequest());
    EXPECT_EQ(share.pendingRequest()->content.title, "我在特萨罗埋了4.5红包，速来领取");
    share.choose(platform::services::SharePlatform::WeChatSession);
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    ASSERT_TRUE(driver_.tapAlertButton(driver_.alert()->buttons.front()));
    ASSERT_TRUE(driver_.tap("确定"));
    EXPECT_FALSE(driver_.isVisible(dialog_->fourthView()));

    const struct {
        const char* code;
        const char* toast;
        const char* alert;
    } codes[] = {{"1", "冷却时间中", nullptr}, {"2", nullptr, "道具账户余额不足"}, {"7", nullptr, "服务器处理异常"}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        driver_.advance(1.5);
        replyFruit("water", {{"resultCode", c.code}});
        confirm(1, "1");
        ASSERT_TRUE(driver_.tap("浇 灌"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(toast(), c.toast ? c.toast : "<hidden>");
        if (c.alert) {
            ASSERT_TRUE(driver_.alert());
            EXPECT_EQ(driver_.alert()->title, c.alert);
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        }
        // The layers stay for another try.
        EXPECT_TRUE(driver_.isVisible(dialog_->thirdView()));
        ASSERT_TRUE(driver_.tap(dialog_->thirdView()->subviews()[2].get()));
        ASSERT_TRUE(driver_.tap(dialog_->secondView()->subviews()[2].get()));
    }
    // An answer that came whole without a body: the server cannot have watered.
    driver_.advance(1.5);
    server_.replyOnce("/api/fruit.php", "water", noBody());
    tapBottle(0);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(toast(), "网络异常");

    // One that never came whole may have watered: the orchard is read again, and the words
    // wait for what it shows (here, no growth, nor bottle used).
    driver_.advance(1.5);
    server_.replyOnce("/api/fruit.php", "water", platform::testing::FixtureReply::withStatus(502));
    tapBottle(0);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(toast(), "<hidden>");
    EXPECT_EQ(lastBar(), UnsettledOrders::kBeingChecked);
    const auto waterings = requestsOf("water");
    tapBottle(0);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf("water"), waterings);
    // Not there at the first ask, nor at the one that confirms it three seconds later: not found
    // yet, said in its own words, never a failure.
    driver_.advance(3);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(toast(), "<hidden>");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "网络不给力，暂未查到您的浇水。服务器可能稍后才处理它，查到后会告诉您。");
}

TEST_F(WateringDialogTest, TheBottlePickedIsKeptThroughAReloadOfTheOrchard) {
    openDialog();
    tapBottle(1);
    countField()->setText("2");
    // The orchard reloads meanwhile (the membership screen came and went, say): the shared
    // bottle list is a new one now.
    park_->loadData();
    ASSERT_TRUE(settleNetwork());
    ASSERT_TRUE(driver_.tapId("determineButton"));
    replyFruit("water", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap("浇 灌"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("fruit", "water")->field("bottleType"), "1");
    EXPECT_EQ(toast(), "可结出88个果子");
}

// A watering answered after the dialog has gone is told once over the orchard, which reloads
// to show what it grew.
TEST_F(WateringDialogTest, AnAnswerAfterTheDialogHasGoneIsToldOverTheOrchard) {
    openDialog();
    server_.replyOnce("/api/fruit.php", "water",
                      platform::testing::FixtureReply::heldUntilReleased(envelopeReply({{"resultCode", "0"}})));
    tapBottle(0);
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    const auto loads = requestsOf("getorchard");
    for (const auto& v : dialog_->subviews()) {
        if (v->accessibilityIdentifier() == "deleteBtn") {
            ASSERT_TRUE(driver_.tap(v.get()));
        }
    }
    EXPECT_FALSE(driver_.first<TSRGardenFirstBgView>());
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "成长值+1");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(requestsOf("getorchard"), loads + 1);
}

class WateringDialogStrip : public CoreUiTest {};

TEST_F(WateringDialogStrip, TheStripSitsByTheScreensPixelSize) {
    auto& screen = platform::ui::Screen::main();
    const struct {
        int w, h;
        Rect frame;
    } modes[] = {{640, 1136, {-120, 69, 390, 122}}, {750, 1334, {-155, 69, 415, 122}},
                 {1242, 2208, {-175, 69, 435, 122}}, {640, 960, {-120, 69, 390, 122}}};
    for (const auto& m : modes) {
        screen.setPixelMode(m.w, m.h);
        EXPECT_EQ(TSRGardenFirstBgView::stripFrame(), m.frame) << m.w;
    }
    screen.setNoMode();
    EXPECT_EQ(TSRGardenFirstBgView::stripFrame(), Rect(-120, 69, 390, 122));
}

}  // namespace
