/*
 * Checks the lists of invited members, one controller per level, against canned "invitefriends"
 * replies. The tests follow the page number from reply to next request, the invite count into the
 * stored defaults, and taps on rows into the cards they open. A page number moves on only after a
 * page with rows, and paging ends once it passes the reported total. As with the visitors screen,
 * each reply is queued before the screen opens or the footer is pulled.
 */
#include "ConnectionsTest.h"

#include "connections/TSRLevelConnectionsViewController.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

json invitee(const std::string& userId, const std::string& level = "1") {
    return {{"userId", userId}, {"userNickName", "人" + userId}, {"userAvatar", ""}, {"isTessaroUser", "1"},
            {"vipState", "0"},  {"userIndustry", "农业"},        {"level", level}};
}
// Ids restart at 300 on each call, so successive pages repeat the same members. A total of 45
// after pages of 20, 20 and 5 therefore also shows that rows are appended without dropping
// duplicates.
json levelPage(int rows, const std::string& totalpage, const std::string& inviteCount = "40") {
    json list = json::array();
    for (int i = 0; i < rows; ++i) list.push_back(invitee(std::to_string(300 + i)));
    return {{"resultCode", "0"}, {"inviteCount", inviteCount}, {"totalpage", totalpage}, {"inviteUserList", list}};
}

class LevelConnectionsViewControllerTest : public ConnectionsUiTest {
protected:
    // The template argument picks the level under test, while screen_ keeps the shared base type
    // so that the helpers work for each of them.
    template <class List>
    void openWith(const json& firstPage) {
        reply("member", "invitefriends", firstPage);
        screen_ = std::make_shared<List>();
        open(screen_);
    }
    // A pull on the footer, answered with `body` (nullopt: the transfer fails).
    void pull(const std::optional<json>& body) {
        replyOrFail("invitefriends", body);
        screen_->footer()->beginRefreshing();
        ASSERT_TRUE(settleNetwork());
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        // Level and page are joined into one word: "once1" is page 1 of the level sent as "once".
        for (const auto& r : server_.requestsTo("/api/member.php")) out.push_back(r.field("level") + r.field("page"));
        return out;
    }

    std::shared_ptr<TSRLevelConnectionsViewController> screen_;
};

TEST_F(LevelConnectionsViewControllerTest, PagesUntilTheLastPageTheServerReported) {
    openWith<TSRLevel1ConnectionsViewController>(levelPage(20, "3"));
    EXPECT_EQ(screen_->title(), "一度人脉");
    // currentPage is the page to ask for next, so it already reads 2 once page 1 has arrived.
    EXPECT_EQ(screen_->currentPage(), 2);
    EXPECT_EQ(screen_->totalpage(), 3);
    EXPECT_EQ(lastRequest("member", "invitefriends")->field("userId"), "100");
    pull(levelPage(20, "3"));
    pull(levelPage(5, ""));  // no count of pages: the last one stays
    EXPECT_EQ(screen_->currentPage(), 4);
    EXPECT_EQ(screen_->dataSource().size(), 45u);
    // No reply is queued here: with currentPage 4 past totalpage 3, the pull has to end with a
    // message and without a request.
    screen_->footer()->beginRefreshing();
    driver_.settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"once1", "once2", "once3"}));
    EXPECT_EQ(lastBar(), "系统消息/没有更多数据");
    EXPECT_FALSE(screen_->footer()->isRefreshing());
}

TEST_F(LevelConnectionsViewControllerTest, AnEmptyOrFailedPageIsAskedForAgainAndTheCountIsStoredAnyway) {
    openWith<TSRLevel10ConnectionsViewController>(levelPage(0, "0", "12"));
    EXPECT_EQ(screen_->title(), "十度人脉");
    // The ten-degree list stores its count under the level8 key. The level1 key must stay unset,
    // or the two lists would overwrite each other's totals.
    EXPECT_EQ(defaults().integer("level8_connections_total_num"), 12);
    EXPECT_FALSE(defaults().has("level1_connections_total_num"));
    EXPECT_EQ(screen_->currentPage(), 1);
    // A reported total of "0" still leaves totalpage at 1; with currentPage also at 1, the next
    // pull may ask again.
    EXPECT_EQ(screen_->totalpage(), 1);
    EXPECT_FALSE(screen_->noResultPromptLabel()->isHidden());

    pull(std::nullopt);
    // The refused reply carries a count of 99, which must not replace the stored 12.
    pull(json{{"resultCode", "1"}, {"inviteCount", "99"}});
    EXPECT_EQ(defaults().integer("level8_connections_total_num"), 12);
    // This success has no inviteCount, and the missing count is stored as 0 instead of keeping 12.
    pull(json{{"resultCode", "0"}, {"inviteUserList", {invitee("301", "7")}}});
    EXPECT_EQ(defaults().integer("level8_connections_total_num"), 0);
    // The empty, failed and refused replies each leave the page at 1, so four requests in a row
    // ask for it.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"many1", "many1", "many1", "many1"}));
    EXPECT_TRUE(screen_->noResultPromptLabel()->isHidden());
    EXPECT_EQ(screen_->currentPage(), 2);
    EXPECT_TRUE(bars().empty());
}

TEST_F(LevelConnectionsViewControllerTest, EveryRowOpensACardAndTheOwnRowTheOwnCard) {
    json first = levelPage(0, "1");
    first["inviteUserList"] = {invitee("301"), invitee("100")};
    // Row 0 is marked as not being a user of the app, to show that the flag does not keep its card
    // from opening.
    first["inviteUserList"][0]["isTessaroUser"] = "0";
    openWith<TSRLevel1ConnectionsViewController>(first);
    auto* table = screen_->userConnectionsTableView().get();
    ASSERT_TRUE(driver_.selectRow(table, IndexPath::forRow(0, 0)));
    nav_->popToViewController(screen_.get(), false);
    ASSERT_TRUE(driver_.selectRow(table, IndexPath::forRow(1, 0)));
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
    auto* own = dynamic_cast<TSRConnectionsTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(imageName(own->connectionsLevelBtn()->backgroundImage(platform::ui::ControlState::Normal)),
              "connections_level1");
    // On the own row the two targets differ: selecting the row opens the own card, while its head
    // image opens the ordinary card for the same id 100.
    ASSERT_TRUE(driver_.tap(own->headImgBtn().get()));
    EXPECT_EQ(opened_, (std::vector<std::string>{"card:301", "own:100", "card:100"}));
}

}  // namespace
