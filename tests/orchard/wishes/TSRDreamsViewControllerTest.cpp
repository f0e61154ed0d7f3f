/*
 * The dream list, its rules for progress and the plane, and the score gauge are tested with a UI
 * driver and a fixture server. DreamsTest::open() installs the wish list reply before it pushes
 * the controller, because showing the list loads it. After that, taps and swipes change the list,
 * settleNetwork() lets the answers arrive and advance() moves the clock past animations. Deletion
 * gets the most attention, since the row goes before the server has answered. The gauge is also
 * tested alone, in a view that is already shown.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "tests/core/OrderAnswerLostChecks.h"

#include "orchard/wishes/LKAddScoreView.h"
#include "orchard/wishes/TSRDreamsViewController.h"

#include "mall/TSRShopLoginViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <vector>

namespace {

using nlohmann::json;

// The goods id is made from the wish id, so "70" gives "1070" and the two cannot be confused. The
// price is passed as text and may be empty.
json wish(const std::string& type, const std::string& id, const std::string& title, const std::string& price) {
    return {{"wishType", type},      {"wishId", id},          {"goodsId", "10" + id},       {"userId", "100200"},
            {"wishContent", title},  {"tessaroNumber", price}, {"wishMarketPrice", "12.00"}, {"wishThumbnail", ""}};
}

// The own dream list over the orchard tab's stack.
class DreamsTest : public OrchardHomeTest {
protected:
    // Passing another target shows someone else's list; the default is the user the wishes belong
    // to. Failing to settle leaves only this helper, not the test that called it.
    void open(const json& wishes, const std::string& usable = "60", const std::string& target = "100200") {
        server_.setReply("/api/mall.php", "getwish",
                         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", usable}, {"wishesList", wishes}}));
        showOrchard();
        dreams_ = std::make_shared<TSRDreamsViewController>();
        auto user = std::make_shared<TSRUserElement>();
        user->userId = target;
        dreams_->setTargerUser(user);
        nav_->pushViewController(dreams_, false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(2.5);
    }
    // Null when there is no cell at that row or it has another type, so tests check row(0) before
    // using it.
    TSRSwipeDreamListCell* row(int r) const {
        return dynamic_cast<TSRSwipeDreamListCell*>(dreams_->myDreamListTableView()->cellForRowAtIndexPath({0, r}));
    }
    static double R() { return TSRDreamsViewController::rowUnit(); }

    std::shared_ptr<TSRDreamsViewController> dreams_;
};

// Plain static functions, so no window or server is needed.
TEST(DreamRulesTest, ProgressAndThePlaneFollowTheUsableFruit) {
    EXPECT_FLOAT_EQ(TSRDreamsViewController::progress("60", "100"), 0.6f);
    EXPECT_FLOAT_EQ(TSRDreamsViewController::progress("100", "100"), 1.0f);
    // A price of zero counts as fully covered, and must not lead to a division by zero.
    EXPECT_FLOAT_EQ(TSRDreamsViewController::progress("5", "0"), 1.0f);
    EXPECT_FLOAT_EQ(TSRDreamsViewController::progress("", "100"), 0.0f);
    // One fruit short must not be rounded up to a full gauge.
    EXPECT_LT(TSRDreamsViewController::progress("99", "100"), 1.0f);

    const double R = 504.0 / 5.5, T = 0;
    // The second wish sits four row units down, less 54: 2016 / 5.5 - 54 is about 312.5. The first
    // wish sits at five units, about 404.2, so later wishes lie higher on the screen.
    const double beside1 = static_cast<float>(static_cast<double>(static_cast<float>(504.0 * 4)) / 5.5 - 54);
    const struct {
        const char* name;
        std::vector<std::string> prices;
        const char* usable;
        double y;
    } cases[] = {{"empty", {}, "60", 5 * R + T - 34},
                 {"upper row affordable", {"100", "50"}, "60", beside1},
                 {"none affordable", {"100", "70"}, "60", 400},
                 {"no fruit: only free items", {"0", "10"}, "", static_cast<float>(504.0 * 5 / 5.5 - 54)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 400 passed in comes back unchanged when no price is covered. An empty usable count
        // is read as zero, so only the free item can be reached.
        EXPECT_NEAR(TSRDreamsViewController::planeY(c.prices, c.usable, 400, R, T), c.y, 1e-3);
    }
}

TEST_F(DreamsTest, OnlyGoodsWishesAreRungsWithTheirShareOfThePrice) {
    open(json::array({wish("1", "70", "普洱茶饼", "100"), wish("3", "71", "去旅行", ""), wish("1", "66", "茶具", "50")}));
    // The wish of type "3" is left out and the rows close up, so the third wish in the reply is
    // row 1.
    ASSERT_EQ(dreams_->dreamsArr().size(), 2u);
    EXPECT_EQ(dreams_->countLabel()->text(), "60");
    ASSERT_TRUE(row(0));
    // 60 of 100 gives 0.6. For the second row 60 of 50 would be 1.2, and the share stops at 1.
    EXPECT_FLOAT_EQ(row(0)->changeView()->nowTo(), 0.6f);
    EXPECT_FLOAT_EQ(row(1)->changeView()->nowTo(), 1.0f);
    EXPECT_TRUE(driver_.isShowing("普洱茶饼"));
    // The plane beside the upper, affordable row.
    const double T = dreams_->view()->frame().height() == platform::ui::Screen::main().bounds().height() ? 64 : 0;
    // Row 1 is the one within reach, hence four row units, as in the rule test above.
    EXPECT_NEAR(dreams_->planeImageView()->frame().y(), 4 * R() + T - 54, 1e-3);

    // A covered price opens the exchange with one piece; an uncovered one says it cannot.
    ASSERT_TRUE(driver_.tapId("changeBtn0"));
    driver_.advance(0.5);
    ASSERT_FALSE(platform::ui::MessageBarManager::shared().shownMessages().empty());
    EXPECT_EQ(platform::ui::MessageBarManager::shared().shownMessages().back().description, "暂时不能兑换");
    ASSERT_TRUE(driver_.tapId("changeBtn1"));
    driver_.advance(0.5);
    EXPECT_TRUE(dynamic_cast<TSRShopLoginViewController*>(top()));
}

TEST_F(DreamsTest, ASixthWishIsRefused) {
    json five = json::array();
    // Five wishes are the limit, so the list is full before the button is tapped.
    for (int i = 0; i < 5; ++i) five.push_back(wish("1", std::to_string(i), "愿望" + std::to_string(i), "10"));
    open(five);
    ASSERT_TRUE(driver_.tapId("addDream"));
    driver_.advance(0.5);
    // The message says that the dream list has reached its limit.
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "梦想清单已达上限");
}

TEST_F(DreamsTest, ADeletedWishGoesAtOnceAndStaysAwayWhateverTheServerSays) {
    open(json::array({wish("1", "70", "普洱茶饼", "100"), wish("1", "66", "茶具", "50")}));
    // The first row, swiped from right to left, shows the orange bin without a title; a tap on
    // it deletes the wish.
    auto swipeAndDelete = [&] {
        auto* row = dreams_->myDreamListTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(driver_.swipe(row, platform::testing::UiDriver::Direction::Left));
        auto* remove = dynamic_cast<platform::ui::Button*>(driver_.findById("dreamDeleteButton"));
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->currentImage()->name(), "萨罗信ios_03");
        EXPECT_EQ(remove->currentTitle(), "");
        EXPECT_EQ(remove->backgroundColor(), platform::ui::Color::rgb(1.0, 102.9 / 255, 0.0));
        ASSERT_TRUE(driver_.tap(remove));
        // Gone at once, before the answer.
        EXPECT_EQ(dreams_->dreamsArr().size(), 1u);
        EXPECT_EQ(dreams_->myDreamListTableView()->numberOfRowsInSection(0), 1);
    };
    // The order matters: the first two cases leave the wish on the server, so loading again brings
    // back both rows for the next one. The successful deletion has to come last.
    const struct {
        const char* name;
        platform::testing::FixtureReply reply;
        const char* alert;   // nullptr: nothing is said
    } cases[] = {
        {"answered without a body", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"), "此条梦想删除失败"},
        {"refused", envelopeReply({{"resultCode", "3"}}), nullptr},
        {"deleted", envelopeReply({{"resultCode", "0"}}), "此条梦想删除成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the text and not the pointers, as equal literals need not share an address.
        const bool deleted = c.alert && std::string(c.alert) == "此条梦想删除成功";
        if (deleted) {
            // Has to be in place before the deletion, because a successful one loads the list
            // again and must then find only the remaining wish.
            server_.setReply("/api/mall.php", "getwish",
                             envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "60"},
                                            {"wishesList", json::array({wish("1", "66", "茶具", "50")})}}));
        }
        // Set before the swipe, since the tap on the bin sends the request.
        server_.replyOnce("/api/mall.php", "wishdel", c.reply);
        swipeAndDelete();
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        EXPECT_EQ(lastRequest("mall", "wishdel")->field("wishId"), "70");
        // A refusal with result code "3" is silent, while an answer without a body does bring an
        // alert.
        EXPECT_EQ(bool(driver_.alert()), bool(c.alert));
        if (c.alert) {
            ASSERT_TRUE(driver_.alert());
            EXPECT_EQ(driver_.alert()->message, c.alert);
            // The alert has to be closed before the next case can tap the list, and the load that
            // follows is waited for here.
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
            ASSERT_TRUE(settleNetwork());
        }
        // The row stays away until the list is next loaded (a deletion that took loads it).
        EXPECT_EQ(dreams_->dreamsArr().size(), 1u);
        if (!deleted) {
            // Showing the same controller again loads the list. The wish comes back, so the
            // removal was made only in the list on screen.
            nav_->popViewController(false);
            nav_->pushViewController(dreams_, false);
            ASSERT_TRUE(settleNetwork());
            EXPECT_EQ(dreams_->dreamsArr().size(), 2u);
            // The gauge follows the first wish of each list it showed: with 茶具 first (50 of the
            // 60 held) it filled and celebrates over the whole window, which takes the next tap;
            // the person waits until it is over.
            driver_.advance(4);
            EXPECT_FALSE(driver_.findById("fullScore"));
        }
    }
}

TEST_F(DreamsTest, AnotherUsersListCannotBeChanged) {
    open(json::array({wish("1", "70", "普洱茶饼", "10")}), "60", "100002");
    auto* row = dynamic_cast<platform::ui::SwipeTableCell*>(dreams_->myDreamListTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    // The gesture itself succeeds; it is the row that refuses to open, so no bin appears.
    ASSERT_TRUE(driver_.swipe(row, platform::testing::UiDriver::Direction::Left));
    EXPECT_FALSE(row->openDirection());
    EXPECT_FALSE(driver_.findById("dreamDeleteButton"));
    EXPECT_FALSE(driver_.findById("addDream"));
    EXPECT_FALSE(driver_.isShowing("向左滑删除愿望"));
    // The list was asked for with the other user's id, so the controls are missing on the right
    // list.
    EXPECT_EQ(lastRequest("mall", "getwish")->field("targetUserId"), "100002");
}

// A deletion whose answer was lost is looked for in the wish list; the row stays away whatever
// it comes to.
class DreamsAnswerLostTest : public OrderAnswerLostChecks<DreamsTest> {};

TEST_F(DreamsAnswerLostTest, ALostDeletionIsCheckedInTheWishListAndToldOnce) {
    // Builds the body of the list reply, so that the two states differ in their wishes alone.
    auto list = [](std::vector<json> wishes) {
        return json{{"resultCode", "0"}, {"userUsableFruitNumber", "60"}, {"wishesList", wishes}};
    };
    // The two states are told apart by wish 70: still listed, the deletion did not take; gone from
    // the list, it did.
    const json before = list({wish("1", "70", "普洱茶饼", "100"), wish("1", "66", "茶具", "50")});
    const json after = list({wish("1", "66", "茶具", "50")});
    expectLostAnswersSettled({"a wish deleted",
                              [&] {
                                  // open() installs its own reply for the list, so the shorter one
                                  // can only be set after it.
                                  open(before["wishesList"]);
                                  // Loaded again later, the list holds what the server holds then.
                                  server_.setReply("/api/mall.php", "getwish", envelopeReply(after));
                              },
                              [this] {
                                  ASSERT_TRUE(driver_.swipe(dreams_->myDreamListTableView()->cellForRowAtIndexPath({0, 0}),
                                                            platform::testing::UiDriver::Direction::Left));
                                  ASSERT_TRUE(driver_.tapId("dreamDeleteButton"));
                              },
                              [this] { nav_->popViewController(false); },
                              "mall", "wishdel", "mall", "getwish", before, after, "提示/此条梦想删除成功",
                              "提示/此条梦想删除失败", "wishes.delete:70",
                              [this](bool) { EXPECT_EQ(dreams_->dreamsArr().size(), 1u) << "the row stays away"; },
                              nullptr, false, false});
}

// A gauge inside a shown view.
class ScoreViewTest : public OrchardHomeTest {
protected:
    // The orchard has to be shown before the gauge is added, because park_ and its view are used
    // right after.
    void SetUp() override {
        OrchardHomeTest::SetUp();
        showOrchard();
        gauge_ = std::make_shared<LKAddScoreView>();
        park_->view()->addSubview(gauge_);
    }
    std::shared_ptr<LKAddScoreView> gauge_;
};

TEST_F(ScoreViewTest, AFillEndsWithTheFadeOutStepAndAFullOneCelebrates) {
    // The last two arguments are the start and the end of the fill, as shares of the whole.
    gauge_->showMessage("兑换", "+10分", 0, 0.5f);
    EXPECT_TRUE(gauge_->isAnimationing());
    driver_.advance(0.6);
    EXPECT_FALSE(gauge_->isAnimationing());
    // The fade-out is a later step: it has not begun 0.6 s after the start, but it has by 1.6 s.
    EXPECT_FALSE(gauge_->fadeOut());
    driver_.advance(1.0);
    EXPECT_TRUE(gauge_->fadeOut());
    EXPECT_FALSE(driver_.isShowing("太棒了"));

    gauge_->showMessage("兑换", "+10分", 0.5f, 1.0f);
    driver_.advance(0.55);
    EXPECT_FALSE(gauge_->isAnimationing());
    // At a full score nothing of the pink layer is left.
    EXPECT_EQ(gauge_->pinkLayer()->frame().height(), 0);
    driver_.advance(0.35);
    // The celebration comes after the fill: it is over by 0.55 s, and the message that the goods
    // can be exchanged is up by 0.9 s.
    EXPECT_TRUE(driver_.isShowing("可以兑换了哦 亲"));
    driver_.advance(1.0);
    EXPECT_FALSE(driver_.isShowing("太棒了"));
}

TEST_F(ScoreViewTest, AScoreGivenDuringAFillWaitsForIt) {
    gauge_->showMessage("兑换", "+10分", 0, 0.4f);
    gauge_->showMessage("兑换", "+10分", 0, 0.2f);
    gauge_->showMessage("兑换", "+10分", 0, 0.8f);
    EXPECT_TRUE(gauge_->hasTo());
    // The gauge keeps one waiting score, not a queue. The 0.8 replaces the 0.2, which is never
    // filled to.
    EXPECT_FLOAT_EQ(gauge_->nextTo(), 0.8f);
    driver_.advance(0.45);
    // The first fill ended and the gauge fills on to the last score given.
    EXPECT_TRUE(gauge_->isAnimationing());
    EXPECT_FLOAT_EQ(gauge_->nowTo(), 0.8f);
    driver_.advance(0.45);
    EXPECT_FALSE(gauge_->isAnimationing());

    // The same score again ends the fill without a fade-out step.
    gauge_->dismiss();
    // Added again after dismiss(), so that the second part also runs in a shown view.
    park_->view()->addSubview(gauge_);
    gauge_->showMessage("兑换", "+10分", 0.8f, 0.9f);
    gauge_->showMessage("兑换", "+10分", 0.8f, 0.9f);
    driver_.advance(3.0);
    EXPECT_FALSE(gauge_->isAnimationing());
    // Even after 3 s no fade-out has come, whereas a single score had reached that step after 1.6
    // s in the test above.
    EXPECT_FALSE(gauge_->fadeOut());
}

}  // namespace
