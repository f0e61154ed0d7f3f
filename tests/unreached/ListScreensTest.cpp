/*
 * Drives the like lists and the add-friend search through a UI driver and a scripted server. The
 * like lists open on placeholder rows and are fed by calling their finish handlers directly, while
 * the search sends a real request and is answered by a queued reply. Both fixtures push their
 * screen in the constructor, so a test body starts with the page already shown. Outcomes are read
 * from the screen's own data and views, from opened_, which records the card that was opened, and
 * from the server's request count.
 */
#include "UnreachedTest.h"

#include "unreached/LikeUserListViewController.h"
#include "unreached/TSRAllWebSearchViewController.h"
#include "unreached/TSRSearchFriendViewController.h"
#include "unreached/TSRUserCell.h"

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// The like lists --------------------------------------------------------------------------------

class LikeListTest : public UnreachedUiTest {
protected:
    LikeListTest() {
        screen_ = std::make_shared<LikeUserListViewController>();
        push(screen_);
    }
    // Reads the caption from the table's cell and not from the data source, so it tells what the
    // row was built with. A row that has no TSRUserCell gives "?", which fails the comparison
    // instead of dereferencing null.
    std::string caption(int row) {
        auto* cell = dynamic_cast<TSRUserCell*>(
            screen_->likeUserTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        return cell ? cell->likeLabel()->text() : "?";
    }
    std::shared_ptr<LikeUserListViewController> screen_;
};

TEST_F(LikeListTest, OpensOnFiftyPlaceholdersWithPagingThatNothingEnds) {
    auto& rows = screen_->dataSource();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.front()->userNickName, "userNick0");
    EXPECT_EQ(rows.back()->userNickName, "userNick49");
    EXPECT_EQ(rows.back()->userId, "userId49");
    EXPECT_EQ(rows.front()->userIndustry, "食品");
    EXPECT_EQ(rows.front()->userJob, "ceo");
    EXPECT_EQ(caption(0), "谁赞过我");
    auto* cell = dynamic_cast<TSRUserCell*>(screen_->likeUserTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->userNickNamelabel()->font(), platform::ui::Font::named("Helvetica Neue", 14));
    EXPECT_EQ(cell->userAvatarBtn()->layer()->cornerRadius(), 6);
    EXPECT_EQ(screen_->dataSourceSegmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(screen_->refreshFooter()->isRefreshing());
    EXPECT_TRUE(screen_->noResultPromptLabel()->isHidden());
    // Time alone does not end the footer's refreshing; a call to a list handler does, as the
    // handler test below shows.
    driver_.advance(30);
    EXPECT_TRUE(screen_->refreshFooter()->isRefreshing());
    EXPECT_EQ(server_.requestCount(), 0u);   // nothing is fetched
    EXPECT_EQ(screen_->getOldestTimeInDataSource(), "");
}

TEST_F(LikeListTest, AModeSwitchChangesCaptionsOnlyWhenRowsAreBuiltAgain) {
    ASSERT_TRUE(driver_.tapSegment(screen_->dataSourceSegmentedControl().get(), 1));
    EXPECT_TRUE(screen_->shouldDeleteDataWhenRequestFinish());
    // The cell was built before the switch and keeps the first mode's caption. It takes reloadData
    // and a settle to have it built again with the second.
    EXPECT_EQ(caption(0), "谁赞过我");
    screen_->likeUserTableView()->reloadData();
    driver_.settle();
    EXPECT_EQ(caption(0), "我赞过谁");
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(LikeListTest, ListHandlersReplaceAfterAModeSwitchAndAppendOtherwise) {
    // No switch has come before this call, so the row is appended to the placeholders: 50 + 1 =
    // 51.
    screen_->requestLikeMeUserListFinish(json::array({{{"userId", "7"}, {"userNickName", "七"}, {"vipState", "1"}}}));
    EXPECT_EQ(screen_->dataSource().size(), 51u);
    EXPECT_EQ(screen_->dataSource().back()->userNickName, "七");
    EXPECT_FALSE(screen_->refreshFooter()->isRefreshing());

    ASSERT_TRUE(driver_.tapSegment(screen_->dataSourceSegmentedControl().get(), 1));
    // The switch raised the delete flag, so even an empty reply clears the 51 rows. The handler
    // then lowers the flag again and brings up the prompt, because no row is left.
    screen_->requestILikeUserListFinish(json::array());
    EXPECT_TRUE(screen_->dataSource().empty());
    EXPECT_FALSE(screen_->shouldDeleteDataWhenRequestFinish());
    EXPECT_FALSE(screen_->noResultPromptLabel()->isHidden());

    // The name arrives under userNickname here and under userNickName in the call above; both
    // spellings end up in the row's userNickName.
    screen_->requestILikeUserListFinish(json::array({{{"userId", "8"}, {"userNickname", "八"}}}));
    ASSERT_EQ(screen_->dataSource().size(), 1u);
    EXPECT_EQ(screen_->dataSource()[0]->userNickName, "八");
    EXPECT_TRUE(screen_->noResultPromptLabel()->isHidden());

    screen_->requestILikeUserListFinish(json::array());   // no switch in between: appended to
    EXPECT_EQ(screen_->dataSource().size(), 1u);
    // Emptied by hand, so that the failure handler meets a list without rows, the state in which
    // the prompt shows.
    screen_->dataSource().clear();
    screen_->requestLikeMeUserListFailed();
    EXPECT_FALSE(screen_->noResultPromptLabel()->isHidden());
}

TEST_F(LikeListTest, ARowOpensTheOwnCardForTheUserAndAnotherUsersCardOtherwise) {
    // 100 is the signed-in user's own number, so row 1 now leads to the own card while row 0 keeps
    // userId0 and leads to another user's.
    screen_->dataSource()[1]->userId = "100";
    screen_->likeUserTableView()->reloadData();
    driver_.settle();
    ASSERT_TRUE(driver_.selectRow(screen_->likeUserTableView().get(), IndexPath::forRow(0, 0)));
    // Gives the opened card time to finish its transition before it is popped without animation
    // and the next row is selected.
    driver_.advance(0.4);
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(driver_.selectRow(screen_->likeUserTableView().get(), IndexPath::forRow(1, 0)));
    EXPECT_EQ(opened_, (std::vector<std::string>{"card:userId0", "own-card:100"}));
}

// The add-friend screens ------------------------------------------------------------------------

class SearchFriendTest : public UnreachedUiTest {
protected:
    SearchFriendTest() {
        screen_ = std::make_shared<TSRSearchFriendViewController>();
        push(screen_);
    }
    bool rowShown() { return !screen_->searchCoverBtn()->isHidden(); }
    // The reply is queued before the tap, so it is ready when the request goes out. The count is
    // taken after typing, so the wait is for a request sent by the tap. A failed ASSERT leaves
    // this helper but not the calling test, which goes on to its own checks.
    void search(const std::string& text, const json& body) {
        reply("member", "searchall", body);
        ASSERT_TRUE(driver_.typeText(screen_->contactSearchTextField().get(), text));
        const auto before = server_.requestCount();
        ASSERT_TRUE(driver_.tap(screen_->searchCoverBtn().get()));
        ASSERT_TRUE(waitForRequests(before + 1));
    }
    std::shared_ptr<TSRSearchFriendViewController> screen_;
};

TEST_F(SearchFriendTest, TypingSwapsTheOwnNumberForTheEchoingSearchRow) {
    EXPECT_EQ(screen_->title(), "添加好友");
    EXPECT_FALSE(rowShown());
    EXPECT_EQ(screen_->myTessaroIdPromptLabel()->text(), "我的特萨罗号：100");
    EXPECT_FALSE(screen_->myTessaroIdPromptLabel()->isHidden());
    ASSERT_TRUE(driver_.typeText(screen_->contactSearchTextField().get(), "1"));
    EXPECT_TRUE(rowShown());
    EXPECT_FALSE(screen_->searchBtn()->isHidden());
    EXPECT_EQ(screen_->searchTextLabel()->text(), "1");
    EXPECT_TRUE(screen_->myTessaroIdPromptLabel()->isHidden());
    // The field is empty again, which hides the search row and brings the own number back.
    driver_.deleteBackward();
    EXPECT_FALSE(rowShown());
    EXPECT_EQ(screen_->searchTextLabel()->text(), "");
    EXPECT_FALSE(screen_->myTessaroIdPromptLabel()->isHidden());
}

TEST_F(SearchFriendTest, TheFirstUserFoundOpensOnACard) {
    // Two users are returned to show that the first one alone is opened: card:12 is recorded and
    // nothing for 13.
    search("12", {{"resultCode", "0"},
                  {"userList", {{{"userId", "12"}, {"userNickName", "甲"}, {"vipState", "3"}},
                                {{"userId", "13"}, {"userNickName", "乙"}}}}});
    const auto sent = lastRequest("member", "searchall");
    EXPECT_EQ(sent->field("keyword"), "12");
    EXPECT_EQ(sent->field("field"), "");
    EXPECT_EQ(opened_, std::vector<std::string>{"card:12"});
    driver_.advance(0.4);
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_TRUE(rowShown());   // the page is as it was left

    search("0", {{"resultCode", "0"}, {"userList", {{{"userId", "100"}}}}});
    EXPECT_EQ(opened_.back(), "own-card:100");
}

TEST_F(SearchFriendTest, OnlyAnEmptyListIsSaidAndOtherOutcomesAreSilent) {
    search("9", {{"resultCode", "0"}, {"userList", json::array()}});
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/不存在该用户"});
    search("9", {{"resultCode", "2"}});
    // Set on the server directly because search() takes a body and no status. The search row is
    // still shown from the search before, so a tap is enough to send again.
    server_.replyOnce("/api/member.php", "searchall", FixtureReply::withStatus(500));
    ASSERT_TRUE(driver_.tap(screen_->searchCoverBtn().get()));
    ASSERT_TRUE(settleNetwork());
    // The one message is still that of the empty list: neither result code 2 nor status 500 has
    // added another.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SearchFriendTest, TheUnfinishedVariantShowsTenEmptyRowsAndSearchesNothing) {
    auto variant = std::make_shared<TSRAllWebSearchViewController>();
    push(variant);
    EXPECT_EQ(variant->title(), "添加好友");
    EXPECT_EQ(variant->myTableView()->numberOfRowsInSection(0), 10);
    ASSERT_TRUE(driver_.typeText(variant->contactSearchTextField().get(), "13800138000"));
    EXPECT_EQ(variant->myTableView()->numberOfRowsInSection(0), 10);
    EXPECT_TRUE(driver_.isShowing("我的特萨罗号：tsr00001"));
    EXPECT_EQ(server_.requestCount(), 0u);
}

}  // namespace
