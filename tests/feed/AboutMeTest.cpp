/*
 * Runs the list screen AboutMeTableViewController against canned server replies and checks its
 * rows, its message bar and the requests it sends. Each test queues a page of entries, pushes the
 * screen and waits for the network before it looks at anything. Later steps queue the reply to a
 * deletion or a status query before the act that needs it. The looped cases share one server, one
 * navigation stack and the message bar's singleton, so each pass clears the messages and pops its
 * screen.
 */
#include "FeedTest.h"

#include "feed/interaction/AboutMeTableViewCell.h"
#include "feed/interaction/AboutMeTableViewController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"

#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::Rect;

namespace {

// An entry has two ids: a deletion sends id, while opening the row uses doid. Type "0" makes a
// like, shown as a heart, and "1" a comment, shown by its message. With an empty cover the row
// shows domessage instead, so doid "30" gives "status 30".
json wordsEntry(const std::string& id, const std::string& doid, const char* type, const std::string& message,
                const std::string& cover = "") {
    return {{"id", id},          {"doid", doid},        {"userAvatar", ""},         {"userNickName", "n" + id},
            {"message", message}, {"operationType", type}, {"operationTime", "1709265600"}, {"coverPic", cover},
            {"domessage", "status " + doid}, {"operationUserId", "7"}};
}

json wordsPage(std::vector<json> entries) { return {{"resultCode", "0"}, {"wordsList", entries}}; }

class AboutMeTest : public FeedUiTest {
protected:
    void SetUp() override {
        // The plain root stays at the bottom of the stack, so the list can be popped between cases
        // and the detail can be pushed over it.
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
    }
    void open(const FixtureReply& page) {
        // Queued before the push, since showing the screen is what asks for the list.
        server_.replyOnce("/api/friend.php", "getafriendwords", page);
        screen_ = std::make_shared<AboutMeTableViewController>();
        nav_->pushViewController(screen_, false);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(settleNetwork());
    }
    // Reads the ids from the screen's own elements, not from the table's cells. An entry without
    // an id gives "".
    std::vector<std::string> rowIds() const {
        std::vector<std::string> ids;
        for (const auto& f : screen_->allElement()) ids.push_back(f->commentElement()->id.value_or(""));
        return ids;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }
    void swipeDelete(int row) {
        // Calls the delegate method a finished swipe would call, so no gesture is simulated.
        screen_->tableViewCommitEditingStyleForRowAtIndexPath(*screen_->tableView(),
                                                              platform::ui::TableViewCellEditingStyle::Delete, {0, row});
    }
    // Null when the row has no cell or one of another class, so test the result before using it.
    // The table keeps ownership.
    AboutMeTableViewCell* cell(int row) {
        return dynamic_cast<AboutMeTableViewCell*>(screen_->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<AboutMeTableViewController> screen_;
};

TEST_F(AboutMeTest, RowsShowTheHeartForALikeAndTheCoverOrTheStatusText) {
    open(envelopeReply(wordsPage({wordsEntry("3", "30", "0", repeated("字", 40)), wordsEntry("2", "20", "1", "好看", "pics://test/c"),
                                  wordsEntry("1", "10", "1", "[em:1:]")})));
    auto request = lastRequest("friend", "getafriendwords");
    EXPECT_EQ(request->field("userId"), "100");
    // The first page is asked for with an empty minWordsId.
    EXPECT_EQ(request->field("minWordsId"), "");
    ASSERT_EQ(rowIds(), (std::vector<std::string>{"3", "2", "1"}));

    auto* like = cell(0);
    ASSERT_TRUE(like);
    EXPECT_EQ(like->contentLabel()->frame(), Rect(70, 25, 30, 30));
    EXPECT_EQ(like->contentLabel()->text(), "❤️");
    // A like's row measures the heart it shows in place of any text it carries: one line, with
    // the time below the heart, not over it.
    const auto& likeFrame = *screen_->allElement()[0];
    EXPECT_NEAR(likeFrame.contentLabelF().height(), 19.2, 1e-6);
    // The heart's label starts at y 25, so the time may start no higher than 25 + 19.2 + 5 = 49.2.
    EXPECT_GE(likeFrame.timeLabelF().y(), like->contentLabel()->frame().y() + 19.2 + 5);
    // The row ends 10 below the time or below y 70, whichever is lower on screen: a time ending at
    // 60 would give 80, one ending at 90 gives 100.
    EXPECT_DOUBLE_EQ(likeFrame.cellHeight(), std::max(likeFrame.timeLabelF().maxY(), 70.0) + 10);
    EXPECT_TRUE(like->coverPic()->isHidden());
    EXPECT_FALSE(like->doMsgLabel()->isHidden());
    EXPECT_EQ(like->doMsgLabel()->emojiText(), "status 30");
    // The status text takes the very place the cover would have.
    EXPECT_EQ(like->doMsgLabel()->frame(), likeFrame.coverViewF());

    auto* comment = cell(1);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->contentLabel()->emojiText(), "好看");
    EXPECT_NEAR(comment->contentLabel()->frame().height(), screen_->allElement()[1]->contentLabelF().height(), 1e-6);
    EXPECT_FALSE(comment->coverPic()->isHidden());
    EXPECT_TRUE(comment->doMsgLabel()->isHidden());
    const auto& commentFrame = *screen_->allElement()[1];
    EXPECT_DOUBLE_EQ(commentFrame.cellHeight(), commentFrame.timeLabelF().maxY() + 10);
    EXPECT_EQ(commentFrame.coverViewF(), Rect(240, 10, 60, 60));
    // Without a text the cover sets the height: 80.
    AboutMeFrame empty;
    auto bare = std::make_shared<TSRCircleOfFriendCommentElement>();
    empty.setCommentElement(bare);
    EXPECT_DOUBLE_EQ(empty.cellHeight(), 80);
}

TEST_F(AboutMeTest, AServerErrorIsSaidAndOtherCodesShowNothing) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> messages;
    };
    // A result code of 500 and an HTTP status of 500 must read the same to the member, while code
    // 3 stays silent. All three leave the list empty.
    const Case cases[] = {
        {"500", envelopeReply({{"resultCode", "500"}}), {"服务器处理异常"}},
        {"other", envelopeReply({{"resultCode", "3"}}), {}},
        {"failure", FixtureReply::withStatus(500), {"服务器处理异常"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the message of the "500" case could be counted against "other", which
        // expects none.
        platform::ui::MessageBarManager::shared().reset();
        open(c.reply);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_TRUE(rowIds().empty());
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(AboutMeTest, ASwipedEntryGoesAtOnceAndIsNotPutBackWhateverTheServerSays) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"500", envelopeReply({{"resultCode", "500"}}), {"服务器处理异常"}},
        {"no body", FixtureReply::json(R"({"standardCode":"0"})"), {"服务器处理异常"}},
        {"gone already", envelopeReply({{"resultCode", "1"}}), {"该消息不存在"}},
        {"deleted", envelopeReply({{"resultCode", "0"}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(envelopeReply(wordsPage({wordsEntry("3", "30", "1", "a"), wordsEntry("2", "20", "1", "b"),
                                      wordsEntry("1", "10", "1", "c")})));
        // Reset after the list has loaded, so only what the deletion says is compared.
        platform::ui::MessageBarManager::shared().reset();
        server_.replyOnce("/api/friend.php", "delawords", c.reply);
        swipeDelete(1);
        // Checked before the network settles: the row goes without waiting for the answer.
        EXPECT_EQ(rowIds(), (std::vector<std::string>{"3", "1"}));
        ASSERT_TRUE(settleNetwork());
        // The middle entry's id, neither its row 1 nor its doid "20".
        EXPECT_EQ(lastRequest("friend", "delawords")->field("wordsId"), "2");
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(rowIds(), (std::vector<std::string>{"3", "1"}));
        // The table is asked as well, because rowIds() sees only the elements behind it.
        EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 2);
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(AboutMeTest, ARowOpensItsOwnStatusInTheDetailEvenAfterADeletion) {
    open(envelopeReply(wordsPage({wordsEntry("3", "30", "1", "a"), wordsEntry("2", "20", "1", "b")})));
    reply("friend", "delawords", {{"resultCode", "0"}});
    // Entry "2" moves up to row 0, so the tap below must open doid "20"; a stale row mapping would
    // give "30".
    swipeDelete(0);
    ASSERT_TRUE(settleNetwork());
    // This reply carries no status, so the messageId checked at the end has to come from the
    // tapped entry.
    reply("friend", "getmessage", {{"resultCode", "1"}});
    screen_->tableViewDidSelectRowAtIndexPath(*screen_->tableView(), {0, 0});
    driver_.advance(1);
    auto* detail = dynamic_cast<TSRAppointStatusViewController*>(nav_->viewControllers().back().get());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->messageMode(), "2");
    EXPECT_EQ(detail->title(), "详情");
    EXPECT_EQ(detail->messageElement()->messageId, "20");
}

}  // namespace
