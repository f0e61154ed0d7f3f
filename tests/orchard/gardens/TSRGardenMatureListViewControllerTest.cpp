/*
 * Checks the paged list of gardens by ripeness: how pages are requested and added up, how a row
 * words the time left, and where its buttons lead. A test queues a page body before open or pullUp
 * sends the request, then compares the list's rows and counters with the page numbers the server
 * recorded. The first page must be queued before open, because pushing the screen already loads
 * it. The server's time from a page is kept in the user defaults.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/gardens/TSRFriendsGardenViewController.h"
#include "orchard/gardens/TSRGardenMatureListViewController.h"

#include "namecard/TSROthersUserNameCardViewController.h"

#include "platform/foundation/Dates.h"
#include "platform/ui/MessageBar.h"

namespace {

using nlohmann::json;

// The gardens by ripeness pushed on the orchard tab's stack; pages come from "getmanurelist".
class SuperWalkTest : public OrchardHomeTest {
protected:
    // Far-off ripening is shown as a calendar date, which depends on the device's zone, so the
    // zone is fixed before any row is built.
    SuperWalkTest() { EXPECT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai")); }

    static json row(const std::string& id, const std::string& ripe, const std::string& vip = "0") {
        return {{"userId", id}, {"userNickName", "园主" + id}, {"userAvatar", ""}, {"vipState", vip}, {"userRipeFruitTime", ripe}};
    }
    // `first` shifts the ids so that rows of different pages can be told apart: page(3, "0", 10)
    // holds "100310" to "100312".
    static json page(int rows, const std::string& total, int first = 0) {
        json list = json::array();
        for (int i = 0; i < rows; ++i) list.push_back(row(std::to_string(100300 + first + i), "1700000000"));
        return {{"resultCode", "0"}, {"totalpage", total}, {"currenttime", "1700000000"}, {"manureList", list}};
    }
    void replyPage(const json& body) { replyFruit("getmanurelist", body); }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) {
            if (r.mod() == "getmanurelist") out.push_back(r.field("page"));
        }
        return out;
    }
    void open() {
        showOrchard();
        driver_.advance(1.5);
        list_ = std::make_shared<TSRGardenMatureListViewController>();
        nav_->pushViewController(list_, false);
        ASSERT_TRUE(settleNetwork());
    }
    void pullUp() {
        driver_.pull(list_->tableView(), platform::testing::UiDriver::Direction::Up);
        ASSERT_TRUE(settleNetwork());
    }
    // Messages from earlier steps may still be counted, so callers compare the number before and
    // after instead of expecting a fixed one.
    std::size_t noMoreShown() const {
        std::size_t n = 0;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) {
            n += m.title == "系统消息" && m.description == "没有更多数据";
        }
        return n;
    }
    TSRGardenMatureTableViewCell* cellAt(int row) const {
        return dynamic_cast<TSRGardenMatureTableViewCell*>(list_->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<TSRGardenMatureListViewController> list_;
};

TEST_F(SuperWalkTest, PagesComeInOrderUntilTheLastAndThenNoMoreIsAsked) {
    replyPage(page(10, "3"));
    open();
    EXPECT_EQ(list_->title(), "超级遛一遛");
    EXPECT_EQ(list_->dataSource().size(), 10u);
    // This is the page to ask for next, not the last one loaded, so it is already 2 after the
    // first page.
    EXPECT_EQ(list_->currentPage(), 2);
    EXPECT_FALSE(driver_.isVisible(list_->noResultPromptLabel()));
    EXPECT_EQ(platform::UserDefaults::standard().string(TSRGardenMatureListViewController::kServerTimeKey), "1700000000");

    // "0" and "" leave the page count; a second page without a server time keeps the stored one.
    json second = page(3, "0", 10);
    second.erase("currenttime");
    replyPage(second);
    pullUp();
    replyPage(page(2, "", 13));
    pullUp();
    EXPECT_EQ(list_->totalpage(), 3);
    EXPECT_EQ(list_->currentPage(), 4);
    EXPECT_EQ(list_->dataSource().size(), 15u);
    // The three pages add up to 10 + 3 + 2 rows. The last was built with first = 13 and i = 1,
    // which gives 100300 + 14.
    EXPECT_EQ(list_->dataSource()[14]->userId, "100314");
    EXPECT_EQ(platform::UserDefaults::standard().string(TSRGardenMatureListViewController::kServerTimeKey), "1700000000");

    const auto before = noMoreShown();
    pullUp();
    // The fourth pull sends nothing, since the next page, 4, lies beyond the total of 3. The
    // person gets the message instead.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(noMoreShown(), before + 1);
    EXPECT_FALSE(list_->footer()->isRefreshing());
}

TEST_F(SuperWalkTest, EmptyRefusedAndFailedPagesAskForTheSamePageAgain) {
    replyPage({{"resultCode", "0"}, {"totalpage", "2"}, {"manureList", json::array()}});
    open();
    // An empty page does not advance the counter even with code "0", so the next pull asks for
    // page 1 again.
    EXPECT_EQ(list_->currentPage(), 1);
    EXPECT_TRUE(driver_.isVisible(list_->noResultPromptLabel()));
    EXPECT_TRUE(driver_.isShowing("没有相关内容"));

    replyPage(page(4, "2"));
    pullUp();
    EXPECT_FALSE(driver_.isVisible(list_->noResultPromptLabel()));
    server_.replyOnce("/api/fruit.php", "getmanurelist", platform::testing::FixtureReply::withStatus(500));
    pullUp();
    // The refused body carries a total of "9" and a row on purpose: neither may reach the list.
    replyPage({{"resultCode", "1"}, {"totalpage", "9"}, {"manureList", json::array({row("1", "1")})}});
    pullUp();
    EXPECT_EQ(list_->dataSource().size(), 4u);
    EXPECT_EQ(list_->totalpage(), 2);
    EXPECT_FALSE(list_->footer()->isRefreshing());
    // Page 1 was asked for twice because it first came empty, page 2 twice because it first failed
    // and was then refused.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "2", "2"}));
}

TEST_F(SuperWalkTest, ARowShowsItsTimeLeftAgainstTheServersTime) {
    const struct {
        const char* ripe;
        const char* title;
        double titleWidth;
        const char* left;
    } cases[] = {
        {"1699999000", "特萨罗", 45, "(已成熟)"},
        {"1700000090", "距特萨成熟还有", 96, "1分钟"},
        {"1700003600", "距特萨成熟还有", 96, "1小时"},
        {"1700172800", "距特萨成熟还有", 96, "2023-11-17"},
    };
    // The page starts with no rows but still brings the server time 1700000000, against which the
    // times are measured: 90 seconds left give one whole minute, 3600 give one hour, and two days
    // give a date. That last moment is 22:13 UTC on the 16th, hence the 17th in Shanghai.
    json body = page(0, "1");
    for (const auto& c : cases) body["manureList"].push_back(row("100400", c.ripe, "5"));
    replyPage(body);
    open();
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.ripe);
        auto* cell = cellAt(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->maturePromptTitleLabel()->text(), c.title);
        EXPECT_EQ(cell->maturePromptTitleLabel()->frame(), platform::ui::Rect(72.5, 42, c.titleWidth, 15));
        EXPECT_EQ(cell->maturePromptTimeLabel()->text(), c.left);
        // The time label starts where the title ends: at 117.5 behind the short title and at 168.5
        // behind the long one.
        EXPECT_EQ(cell->maturePromptTimeLabel()->frame().x(), 72.5 + c.titleWidth);
        EXPECT_EQ(cell->vipIcon()->image()->name(), "120_month_vip_cover_small_icon");
        EXPECT_EQ(cell->userNickNameLabel()->text(), "园主100400");
    }
}

TEST_F(SuperWalkTest, ARowOpensItsGardenTheOwnOrchardOrTheNameCard) {
    json body = page(0, "1");
    body["manureList"].push_back(row("100002", "1"));
    // This row carries the own user's id, so its button must not open a friend's garden.
    body["manureList"].push_back(row("100200", "1"));
    replyPage(body);
    open();
    ASSERT_TRUE(driver_.tap(cellAt(0)->goToGardenBtn()));
    ASSERT_TRUE(settleNetwork());
    auto* garden = dynamic_cast<TSRFriendsGardenViewController*>(top());
    ASSERT_TRUE(garden);
    EXPECT_EQ(garden->targetUserElement()->userId, "100002");
    EXPECT_EQ(garden->targetUserElement()->userNickName, "园主100002");
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());

    ASSERT_TRUE(driver_.tap(cellAt(1)->goToGardenBtn()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(dynamic_cast<ParkViewController*>(top()));
    // The own orchard opens as a new controller on this stack; the tab's root is not reused, and
    // popping returns to the list.
    EXPECT_NE(top(), park_.get());
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());

    // The head picture leads to the owner's name card, although the garden button of the same row
    // opens the garden.
    ASSERT_TRUE(driver_.tap(cellAt(0)->headImgBtn()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(dynamic_cast<TSROthersUserNameCardViewController*>(top()));
}

}  // namespace
