/*
 * Runs the agent list screen against scripted agencylist replies and checks its paging, row texts,
 * taps and navigation bar. A test queues a reply, opens the screen or pulls its footer, lets the
 * network settle and then reads the screen or the requests sent. The reply has to be queued first,
 * because opening the screen asks for page 1 by itself.
 */
#include "ConnectionsTest.h"

#include "connections/TSRAgentViewController.h"

#include "platform/ui/NavigationBar.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

// The texts are built from id: "901" gives the nickname 中心901, the mobile 138901 and the real name
// 王901, so a row's labels tell which entry it shows.
json agentEntry(const std::string& id, const std::string& vip) {
    return {{"userId", id},
            {"userNickName", "中心" + id},
            {"userAvatar", ""},
            {"vipState", vip},
            {"mobileNumber", "138" + id},
            {"userCity", "杭州"},
            {"userRealName", "王" + id}};
}
json agentPage(std::vector<json> agents) { return {{"resultCode", "0"}, {"agencyList", agents}}; }

class AgentViewControllerTest : public ConnectionsUiTest {
protected:
    void openWith(const std::optional<json>& firstPage) {
        replyOrFail("agencylist", firstPage);
        screen_ = std::make_shared<TSRAgentViewController>();
        open(screen_);
    }
    void pull(const std::optional<json>& body) {
        replyOrFail("agencylist", body);
        screen_->footer()->beginRefreshing();
        ASSERT_TRUE(settleNetwork());
    }
    // Takes the requests to the member address whatever their operation, so another member call by
    // the screen would show up here as an extra entry.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/member.php")) out.push_back(r.field("page"));
        return out;
    }
    TSRMeetMainTableViewCell* row(int r) {
        return dynamic_cast<TSRMeetMainTableViewCell*>(
            screen_->tableView()->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
    }

    std::shared_ptr<TSRAgentViewController> screen_;
};

TEST_F(AgentViewControllerTest, PagesGoOnAfterAnEmptyPageAndAFailedPageIsAskedForAgain) {
    openWith(agentPage({agentEntry("901", "1"), agentEntry("902", "0")}));
    EXPECT_EQ(screen_->title(), "服务中心");
    EXPECT_EQ(screen_->elementDataSource().size(), 2u);
    pull(agentPage({}));
    pull(std::nullopt);
    pull(json{{"resultCode", "0"}});
    pull(agentPage({agentEntry("903", "2")}));
    // The empty page 2 counts as read, so 3 comes next. The failed transfer leaves the count at 3
    // and that page is asked for again; its reply has code 0 but no list, and still moves the
    // count on to 4. The last page leaves it at 5.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3", "4"}));
    EXPECT_EQ(screen_->page(), 5);
    ASSERT_EQ(screen_->elementDataSource().size(), 3u);
    EXPECT_EQ(screen_->elementDataSource()[2]->userId, "903");
    EXPECT_FALSE(screen_->footer()->isRefreshing());
    EXPECT_TRUE(bars().empty());
}

TEST_F(AgentViewControllerTest, RowsShowTheAgentAndABadgeOnlyForTheFiveLevels) {
    openWith(
        agentPage({agentEntry("901", "5"), agentEntry("902", "0"), agentEntry("903", "6"), agentEntry("904", "x")}));
    auto* first = row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), "中心901  ( 901 )");
    EXPECT_EQ(first->industryLabel()->text(), "联系方式：138901");
    EXPECT_EQ(first->companyLabel()->text(), "地区：杭州");
    EXPECT_EQ(first->postLabel()->text(), "姓名：王901");
    EXPECT_TRUE(first->attentionBtn()->isHidden());
    EXPECT_FALSE(first->vipView()->isHidden());
    EXPECT_EQ(imageName(first->vipView()->image()), "120_month_vip_cover_small_icon");
    for (int r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(row(r)->vipView()->isHidden());
    }
}

TEST_F(AgentViewControllerTest, ARowOpensTheChatAndTheAvatarTheCardEvenForTheUserItself) {
    openWith(agentPage({agentEntry("901", "1"), agentEntry("100", "0")}));
    ASSERT_TRUE(driver_.selectRow(screen_->tableView().get(), IndexPath::forRow(0, 0)));
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
    ASSERT_TRUE(driver_.tap(row(1)->iconView()));
    nav_->popToViewController(screen_.get(), false);
    ASSERT_TRUE(driver_.selectRow(screen_->tableView().get(), IndexPath::forRow(1, 0)));
    // User 100 is the one signed in, yet its avatar gives "card:100" and not "own:100".
    EXPECT_EQ(opened_, (std::vector<std::string>{"chat:901", "card:100", "chat:100"}));
}

TEST_F(AgentViewControllerTest, TheNavigationBarTurnsOrangeAndOpaqueAndStaysSo) {
    openWith(agentPage({}));
    // The bar belongs to nav_, so the pointer can still be read after the screen has been popped,
    // which is when the colours are checked.
    auto* bar = nav_->navigationBar();
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_EQ(bar->tintColor(), platform::ui::Color::rgb255(253, 100, 36));
    EXPECT_FALSE(bar->isTranslucent());
}

}  // namespace
