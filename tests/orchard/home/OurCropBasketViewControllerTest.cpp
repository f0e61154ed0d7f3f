/*
 * Shows the fruit basket on screen against the loopback server and checks its header, rows, badges
 * and the screens its rows open. A helper queues one basket reply, gives the controller a user and
 * shows it in a navigation stack, so a test starts with the load already answered. That reply
 * serves a single request; a later load gets the base fixture's standing reply with 1280 usable
 * fruit, which is how a reload is recognised.
 */
#include "OrchardHomeTest.h"

#include "friends/TSRSingleContactPickingViewController.h"
#include "orchard/home/OurCropBasketViewController.h"
#include "wallet/TSRLoveAccountViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/TableView.h"

namespace {

using nlohmann::json;

class BasketTest : public OrchardHomeTest {
protected:
    // A null reply stands for a failed load and is sent as status 500. The reply has to be queued
    // before the controller is shown, or the load would be answered with the standing one.
    std::shared_ptr<OurCropBasketViewController> showBasket(const json& reply, const std::string& vip = "5") {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = "100999";   // the header's user; the figures are the logged-in user's
        user->userNickName = "特萨体验号";
        user->userVIPState = vip;
        user->userSignature = "种一棵树，等一片果";
        server_.replyOnce("/api/fruit.php", "fruitplate", reply.is_null() ? platform::testing::FixtureReply::withStatus(500)
                                                                          : envelopeReply(reply));
        basket_ = std::make_shared<OurCropBasketViewController>();
        basket_->setUserElement(user);
        nav_ = std::make_shared<platform::ui::NavigationController>(basket_);
        show(nav_);
        settleNetwork();
        return basket_;
    }
    std::vector<std::string> rows() const { return driver_.rowTexts(basket_->tableView()); }

    std::shared_ptr<OurCropBasketViewController> basket_;
};

// The usable 12.5 checks that the badge shows whole fruit; loveFound is the figure passed on to
// the love account screen as the company's value.
const json kFigures = {{"resultCode", "0"},          {"loveValue", "8"},          {"userTotalFruitNumber", "300"},
                       {"userUsableFruitNumber", "12.5"}, {"userUsedFruitNumber", "20"}, {"isAgency", "0"},
                       {"loveFound", "128650"},      {"alipay", "someone@example.com"}};

TEST_F(BasketTest, TheHeaderShowsTheGivenUserAndTheRowsTheLoggedInUsersFruit) {
    auto basket = showBasket(kFigures);
    EXPECT_EQ(basket->title(), "我的果篮");
    // The request carries the session's user, not the header's "100999".
    EXPECT_EQ(lastRequest("fruit", "fruitplate")->field("userId"), "100200");
    EXPECT_TRUE(driver_.isShowing("特萨体验号"));
    EXPECT_TRUE(driver_.isShowing("种一棵树，等一片果"));
    // Gathers the names of the pictures shown, to find the badge that belongs to VIP state "5".
    std::vector<std::string> icons;
    for (auto* image : driver_.all<platform::ui::ImageView>()) {
        if (image->image()) icons.push_back(image->image()->name());
    }
    EXPECT_NE(std::find(icons.begin(), icons.end(), "120_month_vip_icon.png"), icons.end());
    EXPECT_EQ(rows(), (std::vector<std::string>{"我的爱心账户 | 8个", "历史累计特萨总数 | 300个", "可用特萨 | 12个",
                                                "消耗的特萨 | 20个", "赠送特萨罗", "索要特萨罗"}));
    EXPECT_EQ(basket->tableView()->rectForRowAtIndexPath({1, 0}).height(), 50);
    // The badge ends 20 points before the right edge, 5 points wider than its text.
    auto* badge = driver_.findById("countBadge");
    ASSERT_TRUE(badge);
    EXPECT_NEAR(badge->frame().maxX(), 320 - 20 + 5, 1e-9);
}

TEST_F(BasketTest, AnAgentSeesTheGoldCoinsSecond) {
    // An agency of "1" and a missing one must both show the gold coins: seven rows instead of six.
    // The null stands for leaving the key out of the reply.
    for (const json& agency : {json("1"), json(nullptr)}) {
        SCOPED_TRACE(agency.dump());
        json reply = kFigures;
        if (agency.is_null()) reply.erase("isAgency");
        else reply["isAgency"] = agency;
        showBasket(reply);
        EXPECT_EQ(rows().at(1), "金币 | 0个");
        EXPECT_EQ(rows().size(), 7u);
    }
}

TEST_F(BasketTest, TheRowsOpenTheLoveAccountAndThePickers) {
    // State "6" lies beyond the five tiers, so no VIP icon may appear.
    showBasket(kFigures, "6");
    EXPECT_FALSE(driver_.findContaining("vip_icon"));
    // The usable fruit row opens nothing: the basket stays on top.
    ASSERT_TRUE(driver_.selectRow(basket_->tableView(), {0, 2}));
    EXPECT_EQ(nav_->topViewController(), basket_.get());
    ASSERT_TRUE(driver_.selectRow(basket_->tableView(), {0, 0}));
    auto* love = dynamic_cast<TSRLoveAccountViewController*>(nav_->topViewController());
    ASSERT_TRUE(love);
    EXPECT_EQ(love->title(), "爱心账户");
    EXPECT_EQ(love->loveValue(), "8");
    EXPECT_EQ(love->companyLoveValue(), "128650");
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(driver_.selectRow("赠送特萨罗"));
    EXPECT_TRUE(dynamic_cast<TSRSingleContactPickingViewController*>(nav_->topViewController()));
    EXPECT_EQ(nav_->topViewController()->title(), "赠送特萨罗");
    // The picker read another usable fruit (the fixture's): back on the basket, its figures are
    // loaded again.
    nav_->popViewController(false);
    // The queued reply is used up by now, so 1280 in the row proves that the basket asked again.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(rows().at(2), "可用特萨 | 1280个");
    ASSERT_TRUE(driver_.selectRow("索要特萨罗"));
    EXPECT_EQ(nav_->topViewController()->title(), "索要特萨罗");
}

TEST_F(BasketTest, AFailedLoadSaysSoAndLeavesTheRowsEmpty) {
    showBasket(nullptr);
    // The rows depend on the reply, but the header comes from the user handed over and shows even
    // so.
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(driver_.isShowing("特萨体验号"));
    EXPECT_EQ(driver_.messageBarTexts(), (std::vector<std::string>{"提示", "数据加载失败,请检查网络是否连接正常"}));
}

TEST_F(BasketTest, TheFiguresAreOnlyHeardWhileTheBasketShows) {
    server_.replyOnce("/api/fruit.php", "fruitplate", platform::testing::FixtureReply::neverAnswer());
    basket_ = std::make_shared<OurCropBasketViewController>();
    nav_ = std::make_shared<platform::ui::NavigationController>(basket_);
    show(nav_);
    // Waits until the request has reached the server, so that the basket is covered while its load
    // is under way.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    // The held request is let go while the other screen covers the basket; after the way back the
    // table must still have no rows.
    server_.releaseHeld();
    settleNetwork();
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_TRUE(rows().empty());
}

}  // namespace
