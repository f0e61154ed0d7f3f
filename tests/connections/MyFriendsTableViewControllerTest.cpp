/*
 * Exercises the list used for friends, fans and followed members, which takes its rows from the
 * local friend store and sends requests just to follow or unfollow. A successful answer changes
 * the relation in the store, and the visible list then drops the row; refusals leave both alone.
 * The relation codes seen here are "1" for mutual friends, "2" for members one follows and "3" for
 * fans. Tests seed the store first, open a list on one relation, queue a reply and then tap.
 */
#include "ConnectionsTest.h"

#include "connections/TSRMyFriendsTableViewController.h"
#include "friends/TSRSaroletDao.h"

#include "core/UnsettledOrder.h"

#include "platform/ui/AlertView.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

class MyFriendsTableViewControllerTest : public ConnectionsUiTest {
protected:
    // The store is filled before each test body: three friends, two fans and one followed member.
    // User 13 has no nickname and user 12 has a note, for the naming rules.
    MyFriendsTableViewControllerTest() {
        store("11", "阿香", "1", "");
        store("12", "老王", "1", "王哥");
        store("13", "", "1", "");
        store("21", "桃花", "3", "");
        store("22", "小美", "3", "");
        store("31", "木木", "2", "");
    }

    static void store(const std::string& id, const std::string& nick, const std::string& relation,
                      const std::string& note) {
        TSRUserElement e;
        e.userId = id;
        e.userNickName = nick;
        e.userNote = note;
        e.userIndustry = "农业";
        // A failed ASSERT returns from this helper alone, so the remaining users are still stored
        // and the test body still runs.
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, relation));
    }

    // Opens the list as the me tab does: title, button title and the store's rows of the relation.
    void openList(const std::string& title, const std::string& relation, const std::string& action) {
        list_ = std::make_shared<TSRMyFriendsTableViewController>();
        list_->setTitle(title);
        list_->setAttentionTitle(action);
        // The relation goes to the store query and is not handed to the controller, which has to
        // arrive at its own relationType from what it was given.
        list_->setUserArr(TSRSaroletDao::getAllFriendsWithRelationType(relation));
        open(list_);
    }

    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& u : list_->userArr()) out.push_back(u->userId.value_or("?"));
        return out;
    }
    TSRMyFriendsCell* cell(int row) {
        // The cast yields null when the row has no cell of this type; tapAction checks for that
        // before using it.
        return dynamic_cast<TSRMyFriendsCell*>(list_->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    void tapAction(int row) {
        auto* c = cell(row);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(driver_.tap(c->attentionBtn().get()));
    }

    std::shared_ptr<TSRMyFriendsTableViewController> list_;
};

TEST_F(MyFriendsTableViewControllerTest, RowsShowNoteOrNicknameAndAnActionButtonSizedToItsTitle) {
    openList("好友", "1", "取消关注");
    EXPECT_EQ(list_->relationType(), "1");
    ASSERT_EQ(list_->tableView()->numberOfRowsInSection(0), 3);
    std::vector<std::string> names;
    for (int r = 0; r < 3; ++r) names.push_back(cell(r)->userNickNameLabel()->text());
    // The store's order (VIP state, then nickname) and its "匿名" for a user stored without one.
    EXPECT_EQ(names, (std::vector<std::string>{"匿名", "王哥", "阿香"}));
    EXPECT_EQ(cell(2)->industry()->text(), "农业");
    auto* action = cell(2)->attentionBtn().get();
    EXPECT_EQ(action->currentTitle(), "取消关注");
    // Both tags belong to row 2, yet the button's is 2002 and the head image's is 2, so a tag
    // cannot be read as a row without knowing which view it came from.
    EXPECT_EQ(action->tag(), 2002);
    EXPECT_EQ(cell(2)->headImg()->tag(), 2);
    const double unfollowWidth = action->frame().width();
    // The width is compared with itself, so this line pins x at 245, y at 30 and height at 25. The
    // width is tested below, where a title of three characters must give a narrower button than
    // this one of four.
    EXPECT_EQ(action->frame(), platform::ui::Rect(320 - 75, 30, unfollowWidth, 25));

    openList("粉丝", "3", "关注他");
    EXPECT_LT(cell(0)->attentionBtn()->frame().width(), unfollowWidth);
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(MyFriendsTableViewControllerTest, TheOpenersRowsShowFirstAndTheStoreIsReadOnEveryReturn) {
    list_ = std::make_shared<TSRMyFriendsTableViewController>();
    list_->setTitle("关注");
    list_->setAttentionTitle("取消关注");
    // The store already holds user 31 as followed. Handing over no rows shows that the first
    // appearance keeps what the opener passed and does not read the store.
    list_->setUserArr({});
    open(list_);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 0);

    store("32", "新关注", "2", "");
    // Covering the list with a blank screen and popping it makes the list appear a second time,
    // which is when it reads the store and finds both 31 and the new 32.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"32", "31"}));
    ASSERT_TRUE(driver_.tap(cell(0)->headImg().get()));
    EXPECT_EQ(opened_, std::vector<std::string>{"card:32"});
}

TEST_F(MyFriendsTableViewControllerTest, AFanFollowedBackLeavesTheFansAndJoinsTheFriends) {
    openList("粉丝", "3", "关注他");
    ASSERT_EQ(rows(), (std::vector<std::string>{"22", "21"}));
    reply("member", "attention", {{"resultCode", "0"}});
    // Row 1 is user 21, as the fans are listed 22, 21.
    tapAction(1);
    ASSERT_TRUE(settleNetwork());
    // Following goes out at once; unfollowing is the action that asks for confirmation.
    EXPECT_EQ(driver_.alert(), std::nullopt);
    auto sent = lastRequest("member", "attention");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("targetUserId"), "21");
    EXPECT_EQ(lastBar(), "恭喜/关注成功");
    EXPECT_EQ(platform::ui::MessageBarManager::shared().shownMessages().back().style,
              platform::ui::MessageBarStyle::Success);
    EXPECT_EQ(rows(), std::vector<std::string>{"22"});
    // A fan who is followed back is a mutual friend, so the stored relation goes from "3" to "1"
    // and the row no longer belongs in this list.
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("21"))->relationType, "1");
}

TEST_F(MyFriendsTableViewControllerTest, FollowRefusalsAreToldAndLeaveTheRows) {
    struct Case {
        std::optional<json> body;  // nullopt: an answer without a body
        std::string bar;           // "" for none
    };
    const Case cases[] = {
        {json{{"resultCode", "1"}}, "提示/目标用户不存在"},
        {json{{"resultCode", "2"}}, "提示/此用户已经关注"},
        {json{{"resultCode", "9"}}, ""},
        {std::nullopt, ""},
    };
    openList("粉丝", "3", "关注他");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body->dump() : "no body");
        // Bars from the case before have to be cleared, or the two cases that expect none would
        // read the earlier text.
        platform::ui::MessageBarManager::shared().reset();
        replyOrRefuse("attention", c.body);
        tapAction(0);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastBar(), c.bar);
        // Each case taps row 0 again, which relies on the refusal before it having left user 22 in
        // place.
        EXPECT_EQ(rows(), (std::vector<std::string>{"22", "21"}));
    }
}

TEST_F(MyFriendsTableViewControllerTest, UnfollowingAsksFirstAndTheFriendBecomesAFan) {
    openList("好友", "1", "取消关注");
    // The friends are listed 13, 12, 11, so row 2 is user 11.
    tapAction(2);
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "确定取消对此用户的关注吗?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    // Time is moved on before counting, so that a request sent late after the cancel would still
    // be caught.
    driver_.advance(1);
    EXPECT_EQ(server_.requestCount(), 0u);

    reply("member", "cancelattention", {{"resultCode", "0"}});
    tapAction(2);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    auto sent = lastRequest("member", "cancelattention");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("targetUserId"), "11");
    EXPECT_EQ(rows(), (std::vector<std::string>{"13", "12"}));
    // Undoing one side of a mutual friendship leaves the other: user 11 still follows the member,
    // so the relation becomes "3" and the user is kept in the store.
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("11"))->relationType, "3");

    reply("member", "cancelattention", {{"resultCode", "1"}});
    tapAction(0);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/目标用户不存在");
    // An answer without a body gets its own failure text, unlike the follow action, which shows no
    // bar in that case.
    replyOrRefuse("cancelattention", std::nullopt);
    tapAction(0);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/取消关注失败");
    EXPECT_EQ(rows(), (std::vector<std::string>{"13", "12"}));
}

// An unfollow whose answer was lost: the list says the outcome is being checked and a second
// confirmation sends nothing; once the member's friend lists no longer have the friend followed,
// the friend becomes a fan in the store and leaves the list, as with an answer "0".
TEST_F(MyFriendsTableViewControllerTest, AnUnfollowWhoseAnswerWasLostIsFoundInTheFriendLists) {
    openList("好友", "1", "取消关注");
    // A 502 does not tell whether the server carried out the unfollow, so the order stays open and
    // the friend lists are asked instead.
    server_.replyOnce("/api/member.php", "cancelattention", platform::testing::FixtureReply::withStatus(502));
    // The friend lists hold the check's first ask while the person confirms again.
    server_.replyOnce("/api/member.php", "getfriend",
                      platform::testing::FixtureReply::heldUntilReleased(envelopeReply(
                          {{"resultCode", "0"}, {"mutualConcernList", json::array({{{"userId", "12"}}})},
                           {"followList", json::array()}, {"fansList", json::array({{{"userId", "11"}}})}})));
    tapAction(2);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // The second press has to fall while the check is under way, so the test waits until the
    // friend list request is held at the server.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    tapAction(2);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Nothing may change in the store before the lists have answered; the relation is still "1"
    // here.
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("11"))->relationType, "1");
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(rows(), (std::vector<std::string>{"13", "12"}));
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("11"))->relationType, "3");
    // One request in total shows that the second confirmation did not send the unfollow again.
    EXPECT_EQ(requestCount("member", "cancelattention"), 1u);
    const std::string checking = std::string("提示/") + UnsettledOrders::kBeingChecked;
    // The second press's words, the same as those on the screen, waited their turn and went once
    // the check ended.
    EXPECT_EQ(bars(), std::vector<std::string>{checking});
}

TEST_F(MyFriendsTableViewControllerTest, AReplyWhileCoveredIsStoredAndShowsOnReturn) {
    openList("关注", "2", "取消关注");
    // The confirmation is opened before the list is covered and answered afterwards, so the reply
    // reaches a list that is not on screen.
    tapAction(0);
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    reply("member", "cancelattention", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), 1u);
    // A member who was merely followed has no relation left after the unfollow, so the entry is
    // removed from the store, where a mutual friend would become a fan.
    EXPECT_EQ(TSRSaroletDao::getFriendWithUserId(std::string("31")), nullptr);
    // The covered list keeps its old row although the store has changed; reading the store on
    // return is what clears it.
    EXPECT_EQ(rows(), std::vector<std::string>{"31"});
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_TRUE(rows().empty());
}

}  // namespace
