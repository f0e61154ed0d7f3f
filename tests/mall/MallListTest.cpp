/*
 * Checks the list of the mall: its order and paging, the carousel of adverts, and what it hands to
 * the screens it opens. The fixture answers the two requests of an opening list, one for the first
 * page and one for the member's own profile, and either can be made to fail. Goods pass through a
 * cache into the table, while the fruit count comes with a page and can later be replaced through
 * UsableFruit, which also reaches an open detail. Time is moved by the test driver, so the
 * carousel, the footer and the HUD are tested without real waiting.
 */
#include "MallTest.h"

#include "mall/MarketTableViewController.h"
#include "mall/TSRBuyViewController.h"
#include "mall/TSRShopLoginViewController.h"
#include "orchard/service/UsableFruit.h"

#include "platform/ui/NavigationBar.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

class MallListTest : public MallUiTest {
protected:
    // Both replies must be there before open(), which sets off both requests. nullopt in place of
    // either makes that request fail.
    void openWith(const std::optional<json>& firstPage, const std::optional<json>& ownProfile) {
        replyOrFail("mall", "getindex", firstPage);
        replyOrFail("member", "getinfo", ownProfile);
        list_ = std::make_shared<MarketTableViewController>();
        open(list_);
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        // Goods without an id show up as "?" so that they fail a comparison and are not passed
        // over.
        for (const auto& g : list_->goodsArr()) out.push_back(g->goodsId.value_or("?"));
        return out;
    }
    // The page control exists only with a carousel. -1 stands for none, as 0 is a real page.
    int currentDot() const { return list_->pageControl() ? list_->pageControl()->currentPage() : -1; }

    std::shared_ptr<MarketTableViewController> list_;
};

TEST_F(MallListTest, TheCacheShowsNewestFirstAndPagesAskBelowTheSmallestId) {
    openWith(page({goods("20")}, {goods("3"), goods("10"), goods("7")}), profile("100"));
    EXPECT_EQ(list_->title(), "愿望商城");
    const auto first = lastRequest("mall", "getindex");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->field("userId"), "100");
    // The first page has no lower bound yet, so the field goes out empty.
    EXPECT_EQ(first->field("minGoodsId"), "");
    EXPECT_EQ(lastRequest("member", "getinfo")->field("targetUserId"), "100");
    // The page came as 3, 10, 7. Ids are ordered as numbers: compared as text, "10" would fall
    // behind "7" and "3".
    EXPECT_EQ(ids(), (std::vector<std::string>{"10", "7", "3"}));
    EXPECT_EQ(list_->userUsableFruitNumber(), "500");
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"正在努力加载"});
    driver_.advance(1.2);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});

    reply("mall", "getindex", page({}, {goods("2")}, "480"));
    list_->footer()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    // The smallest id shown is 3, so the next page is asked for below it. The goods 2 it brings
    // are added at the end, and the page's fruit count of 480 replaces 500.
    EXPECT_EQ(lastRequest("mall", "getindex")->field("minGoodsId"), "3");
    EXPECT_EQ(ids(), (std::vector<std::string>{"10", "7", "3", "2"}));
    EXPECT_EQ(list_->userUsableFruitNumber(), "480");
    // The answer is already in, yet the footer keeps turning until its two seconds are over.
    EXPECT_TRUE(list_->footer()->isRefreshing());
    driver_.advance(2);
    EXPECT_FALSE(list_->footer()->isRefreshing());
    // No older goods: the next pull asks again from the same place.
    reply("mall", "getindex", page({}, {}));
    list_->footer()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    driver_.advance(2);
    EXPECT_EQ(lastRequest("mall", "getindex")->field("minGoodsId"), "2");
    // An empty page leaves the four goods in place, and with them 2 as the smallest id.
    EXPECT_EQ(ids().size(), 4u);
    const auto rows = list_->shopMallTableView()->numberOfRowsInSection(0);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(list_->shopMallTableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 170);
}

TEST_F(MallListTest, TheCarouselTurnsEveryFourAndAHalfSecondsAndStopsWithTheList) {
    openWith(page({goods("1"), goods("2"), goods("3")}, {goods("5")}), profile("100"));
    ASSERT_TRUE(list_->isCreateAd());
    EXPECT_EQ(currentDot(), 0);
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        driver_.advance(4.5);
        pages.push_back(currentDot());
    }
    // Starting from 0, four turns of 4.5 seconds lead to 1, 2, back to 0, and 1. Page 1 of a
    // carousel 320 wide then lies at the offset 320.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(list_->scrollView()->contentOffset().x, 320);
    // Pulled past its first page the carousel holds at it; scrolling the goods leaves the dots.
    list_->scrollView()->setContentOffset({-40, 0});
    EXPECT_EQ(list_->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(currentDot(), 0);
    list_->shopMallTableView()->setContentOffset({0, 100});
    EXPECT_EQ(currentDot(), 0);

    // Leaving the list stops its timer and lets the screen go.
    std::weak_ptr<MarketTableViewController> gone = list_;
    list_.reset();
    nav_->popViewController(false);
    driver_.advance(10);
    EXPECT_TRUE(gone.expired());
}

TEST_F(MallListTest, AdvertsAndRowsOpenTheDetailWithTheUsableFruitOfTheLastPage) {
    openWith(page({goods("1", "99")}, {goods("5")}, "800"), profile("100"));
    driver_.advance(1.2);   // the loading HUD covers the list until then
    ASSERT_TRUE(driver_.tapId("advertButton"));
    auto* detail = dynamic_cast<TSRBuyViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // Compared as pointers: the detail gets the very element the list holds and not a copy.
    EXPECT_EQ(detail->targetGoodsElement(), list_->adArr()[0]);
    EXPECT_EQ(detail->targetUserUsableFruitNumber(), "800");
    nav_->popToViewController(list_.get(), false);
    driver_.settle();
    ASSERT_TRUE(driver_.selectRow(list_->shopMallTableView().get(), IndexPath::forRow(0, 0)));
    detail = dynamic_cast<TSRBuyViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->targetGoodsElement()->goodsId, "5");
    nav_->popToViewController(list_.get(), false);
    // A banner whose advert a later page no longer lists opens nothing.
    platform::ui::Button stale;
    // The list has a single advert, so none belongs to tag 3. The handler is called directly with
    // a loose button, as no banner on the screen carries such a tag, and it must check the tag
    // before it looks up the advert.
    stale.setTag(3);
    list_->enterDetailView(stale);
    EXPECT_EQ(nav_->topViewController(), list_.get());
}

TEST_F(MallListTest, ACountTheServerTellsLaterReplacesTheListsAndTheOpenDetailsFruit) {
    openWith(page({}, {goods("5", "900")}, "800"), profile("100"));
    driver_.advance(1.2);
    ASSERT_TRUE(driver_.selectRow(list_->shopMallTableView().get(), IndexPath::forRow(0, 0)));
    auto detail = std::dynamic_pointer_cast<TSRBuyViewController>(nav_->viewControllers().back());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(driver_.tap("特萨罗兑换"));
    EXPECT_EQ(nav_->topViewController(), detail.get());   // 800 does not cover 900
    driver_.advance(1);
    ASSERT_TRUE(driver_.tap(detail->alert()->leftBtn().get()));
    driver_.advance(2);

    // The member's fruit changes under the open detail (fruit bought from its dialog, booked).
    UsableFruit::tell("1300", UsableFruit::ticket());
    EXPECT_EQ(detail->targetUserUsableFruitNumber(), "1300");
    EXPECT_EQ(list_->userUsableFruitNumber(), "1300");
    ASSERT_TRUE(driver_.tap("特萨罗兑换"));
    EXPECT_NE(dynamic_cast<TSRShopLoginViewController*>(nav_->topViewController()), nullptr);

    // Back on the list, the next detail gets the count told, not the page's.
    nav_->popToViewController(list_.get(), false);
    driver_.settle();
    // The page said 800 and 1300 was told after it; the latest count told, 400, is what the next
    // detail must receive.
    UsableFruit::tell("400", UsableFruit::ticket());
    ASSERT_TRUE(driver_.selectRow(list_->shopMallTableView().get(), IndexPath::forRow(0, 0)));
    detail = std::dynamic_pointer_cast<TSRBuyViewController>(nav_->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->targetUserUsableFruitNumber(), "400");
    EXPECT_EQ(requests("mall", "getindex").size(), 1u);   // no page was asked for
}

TEST_F(MallListTest, TheWishListAndTheBasketGetTheOwnProfileOrElseTheSessionUser) {
    // The profile fails while the page succeeds, so user() stays null and both buttons fall back
    // to the id of the session user, 100.
    openWith(page({}, {goods("5")}), std::nullopt);
    driver_.advance(1.2);
    EXPECT_EQ(list_->user(), nullptr);
    ASSERT_TRUE(driver_.tapId("wishButton"));
    nav_->popToViewController(list_.get(), false);
    // The failure notice is still up after three seconds and needs another 1.5 to go. The basket
    // is tapped after that, when nothing covers the list.
    driver_.advance(3);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"加载失败"});
    driver_.advance(1.5);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});
    ASSERT_TRUE(driver_.tapId("basketButton"));
    EXPECT_EQ(opened_, (std::vector<std::string>{"wish:100", "basket:100"}));
    EXPECT_FALSE(list_->isCreateAd());   // no adverts, no carousel
}

// The goods cached by an earlier list stay out of sight until a page with goods comes.
TEST_F(MallListTest, AFirstPageWithoutGoodsDeliversNothingAndTheLoadingHudGoes) {
    // The first list leaves the goods 3 in the cache. The second gets an advert but no goods, and
    // the whole page counts as empty: the advert is not shown, the cached goods do not appear, and
    // no failure is told.
    openWith(page({goods("20")}, {goods("3")}), profile("100"));
    nav_->popViewController(false);
    openWith(page({goods("21")}, {}), profile("100"));
    EXPECT_TRUE(list_->goodsArr().empty());
    EXPECT_TRUE(list_->adArr().empty());
    EXPECT_EQ(list_->shopMallTableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list_->isCreateAd());
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});
    EXPECT_TRUE(bars().empty());
}

TEST_F(MallListTest, AFailedFirstPageIsToldAndTheLoadingHudGoes) {
    // The profile succeeds here, so the message and the missing goods come from the failed page
    // alone. The loading HUD must go on this path too, or it would go on covering the list.
    openWith(std::nullopt, profile("100"));
    EXPECT_EQ(lastBar(), "提示/网络异常!");
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});
    EXPECT_TRUE(list_->goodsArr().empty());
    auto* bar = nav_->navigationBar();
    EXPECT_EQ(bar->tintColor(), platform::ui::Color::rgb255(253, 100, 36));
    EXPECT_FALSE(bar->isTranslucent());
}

}  // namespace
