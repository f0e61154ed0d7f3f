/*
 * Drives the price market screen against a scripted server. Replies are registered per address and
 * action, the screen is pushed over the orchard tab, and the tests compare what is shown with the
 * requests that went out. The reply has to be registered before the push, because appearing is
 * what starts the loading. Time moves only through the driver, so each step that waits for an
 * animation or an answer advances the clock or settles the network first.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/employees/PriceMarketViewController.h"

#include "core/XDAlertView.h"

#include "platform/ui/PopupPresenter.h"

namespace {

using nlohmann::json;

// The worth is text, as the screen receives it and later sends it back as the purchase amount.
json candidate(const std::string& id, const std::string& nick, const std::string& worth) {
    return {{"userId", id}, {"userNickName", nick}, {"userAvatar", ""}, {"sellingPriceOfSlave", worth}};
}

// The price market pushed from the orchard tab: two offered users and three hot employees.
class PriceMarketTest : public OrchardHomeTest {
protected:
    // Ids and prices are all different, so a test can tell from one value which entry, and which
    // of the two lists, reached the screen.
    static json market() {
        return {{"resultCode", "0"},
                {"userUsableFruitNumber", "1280"},
                {"randomUserList", json::array({candidate("100004", "阿香", "120"), candidate("100005", "晴天", "90")})},
                {"famousUserList", json::array({candidate("100006", "大树", "300"), candidate("100007", "小溪", "260"),
                                                candidate("100008", "山风", "200")})}};
    }
    // Has to stay void, since ASSERT_TRUE leaves the function with a bare return; the controller
    // is therefore handed over in market_.
    void open() {
        server_.setReply("/api/employ.php", "getemployee", envelopeReply(market()));
        server_.setReply("/api/employ.php", "canhire",
                         envelopeReply({{"resultCode", "0"}, {"userListToHire", json::array({candidate("100002", "老王", "80")})}}));
        showOrchard();
        driver_.advance(1.5);
        market_ = std::make_shared<PriceMarketViewController>();
        nav_->pushViewController(market_, false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(1.5);
    }
    // Counts every request to the address, loads included, so it is only useful as a difference
    // from a count taken after open().
    std::size_t orders() const { return server_.requestsTo("/api/employ.php").size(); }

    std::shared_ptr<PriceMarketViewController> market_;
};

TEST_F(PriceMarketTest, OfferedUsersAreCardsAndHotEmployeesAreAGrid) {
    open();
    EXPECT_FALSE(market_->HUD());
    // 100002 occurs only in the canhire reply, so this list is shown to come from there and not
    // from the market reply.
    ASSERT_EQ(market_->toHireList().size(), 1u);
    EXPECT_EQ(market_->toHireList()[0]->userId, "100002");
    auto* strip = market_->sliderView();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->categoryViews().size(), 2u);
    // The first card centred in the strip, the second a padding further.
    EXPECT_EQ(strip->categoryViews()[0]->frame().x(), 160 - 64);
    // 96 is the first card's left edge, 128 its width and 50 the padding, so the second card
    // starts at 274.
    EXPECT_EQ(strip->categoryViews()[1]->frame().x(), 96 + 128 + 50);
    EXPECT_TRUE(driver_.isShowing("阿香"));
    EXPECT_TRUE(driver_.isShowing("热门职员推荐"));
    EXPECT_EQ(market_->grid()->numberOfItemsInSection(0), 3);
    // About 315.56. EXPECT_EQ compares doubles exactly, so the layout must not round this to whole
    // points.
    EXPECT_EQ(market_->grid()->frame().y(), 568 / 1.8);

    // Every appearance loads again and builds once more over nothing left behind.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // The total since the test began, with the requests of the first opening in it.
    EXPECT_EQ(server_.requestsTo("/api/employ.php").size(), 3u);
    EXPECT_EQ(driver_.findAll("热门职员推荐").size(), 1u);
}

TEST_F(PriceMarketTest, ACardIsBoughtAfterTheConfirmationAndTheAnswerIsOneAlert) {
    open();
    // Taken after the loads of open(), so that a cancelled purchase must leave it unchanged.
    const auto before = orders();
    driver_.advance(1.0);
    ASSERT_TRUE(driver_.tapId("buyBtn0"));
    driver_.advance(0.5);
    EXPECT_TRUE(driver_.isShowing("您确定要购买“阿香”做职员"));
    ASSERT_TRUE(driver_.tap("取消"));
    driver_.advance(0.5);
    EXPECT_EQ(orders(), before);

    const struct {
        const char* code;
        const char* title;
    } answers[] = {{"0", "雇用成功"}, {"4", "请勿重复购买"}, {"8", "该长工正在打工，暂时不能被雇佣"}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.code);
        // One answer is queued for each press, before the press. The same card is pressed in every
        // round, so its button has to survive each answer, a successful one too.
        server_.replyOnce("/api/employ.php", "employ", envelopeReply({{"resultCode", a.code}}));
        ASSERT_TRUE(driver_.tapId("buyBtn0"));
        driver_.advance(0.5);
        ASSERT_TRUE(driver_.tap("确定"));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        ASSERT_TRUE(driver_.alert());
        EXPECT_EQ(driver_.alert()->title, a.title);
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        // The order has to be the latest request to this address for back() to find the amount,
        // which is the first card's worth.
        EXPECT_EQ(server_.requestsTo("/api/employ.php").back().field("purchaseAmount"), "120");
    }
}

TEST_F(PriceMarketTest, AHotEmployeeOpensTheHirePopup) {
    open();
    // Calls the selection handler directly with section 0, item 1: the second hot employee,
    // 100007, whose worth of 260 the popup then shows.
    market_->collectionViewDidSelectItemAtIndexPath(*market_->grid(), {0, 1});
    driver_.advance(0.5);
    ASSERT_TRUE(market_->popC());
    EXPECT_EQ(market_->popC()->employeeElement()->userId, "100007");
    EXPECT_TRUE(driver_.isShowing("260个特萨罗"));
}

TEST_F(PriceMarketTest, AMarketThatCannotLoadSaysSoAndNoHudStays) {
    // Does without open(), which would register a good reply for the same action.
    server_.setReply("/api/employ.php", "getemployee", platform::testing::FixtureReply::withStatus(500));
    showOrchard();
    driver_.advance(1.5);
    market_ = std::make_shared<PriceMarketViewController>();
    nav_->pushViewController(market_, false);
    ASSERT_TRUE(settleNetwork());
    // Read before the clock moves on; the HUD has another 1.5 seconds to go away.
    EXPECT_TRUE(driver_.isShowing("加载失败"));
    driver_.advance(1.5);
    EXPECT_FALSE(market_->HUD());
}

}  // namespace
