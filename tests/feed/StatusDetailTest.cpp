#include "FeedTest.h"

#include "feed/interaction/TSRAppointLevelOneCommentCell.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/meet/CircleOfFriendsNotice.h"
#include "feed/meet/TSRMeetDao.h"

#include "core/UnsettledOrder.h"

#include "platform/services/ImMessageBody.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// The detail reply for a status: statusDic's fields under the names the detail gives them.
json detailBody(const std::string& doid, const std::string& uid, int pictures = 0,
                const std::vector<int>& comments = {}, const std::vector<std::string>& likers = {},
                const std::string& text = "hello") {
    json body = statusDic(doid, uid, text, pictures, comments, likers);
    body["messageContent"] = body["message"];
    body["resultCode"] = "0";
    return body;
}

// A record as a list holds it: the stored fields, no comments yet.
std::shared_ptr<TSRCircleOfFriendMessageElement> listRecord(const std::string& doid, const std::string& uid,
                                                            int pictures = 0) {
    auto s = std::make_shared<TSRCircleOfFriendMessageElement>();
    s->messageId = doid;
    s->userId = uid;
    s->userNickName = "n" + uid;
    s->messageContent = "hello";
    s->setPubTime(std::string("1709265600"));
    for (int i = 0; i < pictures; ++i) s->messageContentPics.push_back("pics://test/" + doid + std::to_string(i));
    return s;
}

class DetailOpener : public TSRAppointStatusViewControllerDelegate {
public:
    void backFromContentOfTheInterface(bool deleted) override { told.push_back(deleted); }
    std::vector<bool> told;
};

// The detail pushed over a list screen, with the shared messaging client logged in as the
// user to see the notices go out.
class StatusDetailTest : public FeedUiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(logInToMessaging(bed_));
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
    }

    void open(std::shared_ptr<TSRCircleOfFriendMessageElement> record, const json& body,
              std::optional<std::string> mode = std::string("4")) {
        reply("friend", "getmessage", body);
        body_ = body;
        record_ = std::move(record);
        detail_ = std::make_shared<TSRAppointStatusViewController>();
        detail_->setMessageElement(record_);
        detail_->setMessageMode(std::move(mode));
        detail_->setDelegate(opener_);
        nav_->pushViewController(detail_, false);
        ASSERT_TRUE(settleNetwork());
    }

    // Types `text` into the bar open on screen and presses its send button; the status's comments,
    // read before the comment goes out, are those the detail opened with.
    void send(TSRReplyInputView* bar, const std::string& text) {
        ASSERT_TRUE(bar);
        reply("friend", "getmessage", body_);
        ASSERT_TRUE(driver_.typeText(bar->textView(), text));
        ASSERT_TRUE(driver_.tap(bar->sendButton()));
        ASSERT_TRUE(settleNetwork());
    }
    void comment(const std::string& text) {
        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        send(detail_->replyView(), text);
    }
    void replyTo(int row, const std::string& text) {
        auto* cell = dynamic_cast<TSRAppointLevelOneCommentCell*>(
            detail_->appointStatusTableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver_.tap(cell->callBackBtn()));
        send(detail_->replyOtherView(), text);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }
    double rowHeight(int row) {
        return detail_->tableViewHeightForRowAtIndexPath(*detail_->appointStatusTableView(), {0, row}).value_or(-1);
    }

    platform::testing::ImTestBed bed_{home() / "im"};
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<TSRAppointStatusViewController> detail_;
    std::shared_ptr<TSRCircleOfFriendMessageElement> record_;
    json body_;
    std::shared_ptr<DetailOpener> opener_ = std::make_shared<DetailOpener>();
};

TEST_F(StatusDetailTest, TheHeaderStacksTextPicturesLikersAndTheCommentButton) {
    struct Case {
        int pictures;
        std::vector<std::string> likers;
        platform::ui::Size grid;
        const char* likersLine;
    };
    const Case cases[] = {
        {0, {}, {0, 0}, ""},
        {1, {"7"}, {150, 150}, "n7"},
        {4, {"7", "8", "9"}, TSRPhotosView::photosViewSizeWithPhotosCount(4), "n7、n8、n9"},
        {5, {}, TSRPhotosView::photosViewSizeWithPhotosCount(5), ""},
        {9, {"7"}, TSRPhotosView::photosViewSizeWithPhotosCount(9), "n7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        // The list's record knows no pictures: the detail's reply brings them.
        open(listRecord("9", "7"), detailBody("9", "7", c.pictures, {}, c.likers));
        EXPECT_EQ(record_->messageContentPics.size(), static_cast<std::size_t>(c.pictures));
        const auto text = detail_->doMsgLabel()->frame();
        EXPECT_DOUBLE_EQ(text.y(), detail_->nameLabel()->frame().maxY() + 30);
        double bottom = text.maxY();
        EXPECT_EQ(detail_->photosView()->isHidden(), c.pictures == 0);
        if (c.pictures > 0) {
            const auto photos = detail_->photosView()->frame();
            EXPECT_EQ(photos, platform::ui::Rect(70, bottom + 10, c.grid.width, c.grid.height));
            bottom = photos.maxY();
        }
        const auto likers = detail_->goodListView()->frame();
        EXPECT_DOUBLE_EQ(likers.y(), bottom + 10);
        EXPECT_EQ(likers.height() == 0, c.likers.empty());
        EXPECT_EQ(detail_->goodNickNameLabel()->text(), c.likersLine);
        const auto button = detail_->commentBtn()->frame();
        EXPECT_DOUBLE_EQ(button.y(), likers.maxY() + 15);
        EXPECT_DOUBLE_EQ(detail_->cellHeight(), button.maxY() + 10);
        EXPECT_DOUBLE_EQ(detail_->appointStatusTableView()->tableHeaderView()->frame().height(), detail_->cellHeight());
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(StatusDetailTest, TheCommentTreeFillsTheRecordTheListHoldsAndSizesItsRows) {
    auto record = listRecord("9", "7");
    record->commentList = TSRCircleOfFriendMessageElement::StoredComments{};
    open(record, detailBody("9", "7", 0, {0, 2}));
    auto* tree = record->detailComments();
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->size(), 2u);
    EXPECT_EQ(detail_->tableViewNumberOfRowsInSection(*detail_->appointStatusTableView(), 0), 2);

    // A comment's row grows by the height of each of its replies.
    const auto& replies = (*tree)[1]->son;
    ASSERT_EQ(replies.size(), 2u);
    double repliesHeight = 0;
    for (const auto& r : replies) repliesHeight += TSRAppointLevelOneCommentCell::getTheSecondLevelCommentCellHeight(*r);
    EXPECT_GT(repliesHeight, 0);
    EXPECT_DOUBLE_EQ(rowHeight(1) - rowHeight(0), repliesHeight);

    auto* cell = dynamic_cast<TSRAppointLevelOneCommentCell*>(
        detail_->appointStatusTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->secondCommentTableView()->numberOfRowsInSection(0), 2);
    EXPECT_DOUBLE_EQ(cell->secondCommentTableView()->frame().height(), repliesHeight);
    // The replies fit inside the row.
    EXPECT_LE(cell->secondCommentTableView()->frame().maxY(), rowHeight(1));
}

TEST_F(StatusDetailTest, CommentsAndRepliesCarryTheirFieldsAndTellTheUserConcerned) {
    open(listRecord("9", "5"), detailBody("9", "5", 0, {0}));
    reply("friend", "comment", {{"resultCode", "0"}, {"commentList", detailBody("9", "5", 0, {1})["commentList"]}});
    comment("真甜");
    auto request = lastRequest("friend", "comment");
    ASSERT_TRUE(request);
    const std::pair<const char*, const char*> commentFields[] = {
        {"userId", "100"}, {"messageId", "9"}, {"messageUserId", "5"}, {"upId", "0"},
        {"operationToUserId", "5"}, {"grade", "1"}, {"textContent", "真甜"}};
    for (const auto& [field, value] : commentFields) EXPECT_EQ(request->field(field), value) << field;
    EXPECT_EQ(request->field("userNickName"), TSRSystemInfoTool::getUserNickName());
    // The tree the server answered with, replies and all.
    EXPECT_EQ((*record_->detailComments())[0]->son.size(), 1u);
    auto notice = noticeTo("5");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->firstBody()->text(), CircleOfFriendsNotice::kCommentText);
    EXPECT_FALSE(detail_->replyView());   // the bar closed

    // A reply answers the comment's author ("7"), on the comment's status.
    reply("friend", "comment", {{"resultCode", "0"}, {"commentList", detailBody("9", "5", 0, {2})["commentList"]}});
    replyTo(0, "谢谢");
    request = lastRequest("friend", "comment");
    const std::pair<const char*, const char*> replyFields[] = {
        {"messageId", "9"}, {"messageUserId", "7"}, {"upId", "9c1"}, {"operationToUserId", "7"},
        {"grade", "2"},     {"textContent", "谢谢"}};
    for (const auto& [field, value] : replyFields) EXPECT_EQ(request->field(field), value) << field;
    notice = noticeTo("7");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->firstBody()->text(), CircleOfFriendsNotice::kReplyText);
    EXPECT_TRUE(messages().empty());
}

TEST_F(StatusDetailTest, TheUserIsNeverToldOfTheirOwnCommentsAndReplies) {
    json own = detailBody("9", "100", 0, {0});
    own["commentList"][0]["uid"] = "100";
    open(listRecord("9", "100"), own);
    reply("friend", "comment", {{"resultCode", "0"}, {"commentList", own["commentList"]}});
    comment("自己评论");
    reply("friend", "comment", {{"resultCode", "0"}, {"commentList", own["commentList"]}});
    replyTo(0, "自己回复");
    EXPECT_EQ(requestCount("friend", "comment"), 2u);
    EXPECT_FALSE(noticeTo("100"));
}

// A comment that cannot have been taken says so and its text waits in the next bar of its kind:
// the status's comments could not be read before it (nothing went out), or the server refused it.
// One whose answer was lost and that the status's comments did not show when asked twice is not
// found yet, said in its own words, never failed, and its text waits all the same.
TEST_F(StatusDetailTest, AFailedCommentIsShownAndItsTextWaitsInTheNextBar) {
    struct Case {
        const char* name;
        std::optional<FixtureReply> readBefore;
        FixtureReply reply;
        std::vector<std::string> messages;
        std::size_t sent;
        std::string alert;
    };
    const Case cases[] = {
        {"nothing went out", FixtureReply::withStatus(500), envelopeReply({{"resultCode", "0"}}), {"网络异常"}, 0, ""},
        {"refused", std::nullopt, envelopeReply({{"resultCode", "500"}}), {"服务器处理异常"}, 1, ""},
        {"answer lost, not found yet", std::nullopt, FixtureReply::withStatus(500), {UnsettledOrders::kBeingChecked}, 1,
         "网络不给力，暂未查到您的评论。服务器可能稍后才处理它，查到后会告诉您。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(listRecord("9", "5"), detailBody("9", "5", 0, {0}));
        platform::ui::MessageBarManager::shared().reset();
        server_.clearRequests();
        if (c.readBefore) server_.replyOnce("/api/friend.php", "getmessage", *c.readBefore);
        server_.replyOnce("/api/friend.php", "comment", c.reply);
        // The check reads the comments the detail opened with.
        server_.setReply("/api/friend.php", "getmessage", envelopeReply(body_));
        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        ASSERT_TRUE(driver_.typeText(detail_->replyView()->textView(), "没发出去"));
        ASSERT_TRUE(driver_.tap(detail_->replyView()->sendButton()));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(3);
        ASSERT_TRUE(settleNetwork());
        // Time for the message bar to show what waits behind the first.
        driver_.advance(5);
        server_.clearReplies();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(driver_.alert() ? driver_.alert()->message : std::string(), c.alert);
        if (auto earlier = UnsettledOrders::unconfirmed("100", "feed.comment")) earlier->giveUp();
        while (driver_.alert()) driver_.tapAlertButton("确定");
        EXPECT_EQ(requestCount("friend", "comment"), c.sent);
        EXPECT_EQ(record_->detailComments()->size(), 1u);
        EXPECT_FALSE(noticeTo("5"));
        // The comment bar offers the text again; a reply bar keeps its own.
        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        ASSERT_TRUE(detail_->replyView());
        EXPECT_EQ(detail_->replyView()->text(), "没发出去");
        detail_->replyView()->disappear();
        auto* cell = dynamic_cast<TSRAppointLevelOneCommentCell*>(
            detail_->appointStatusTableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver_.tap(cell->callBackBtn()));
        ASSERT_TRUE(detail_->replyOtherView());
        EXPECT_EQ(detail_->replyOtherView()->text(), "");
        detail_->replyOtherView()->disappear();
        nav_->popViewController(false);
        driver_.settle();
    }
}

// A comment whose answer was lost is looked for among the status's comments: found there, the list
// shows the server's comments and the status's author is told, as for an answered one. Another
// comment on the status meanwhile goes nowhere and says why; its text waits in the next bar,
// unless it was the same comment sent again.
TEST_F(StatusDetailTest, ACommentWhoseAnswerWasLostIsFoundAmongTheStatussComments) {
    struct Case {
        const char* name;
        const char* pressedMeanwhile;
        const char* waiting;
    };
    const Case cases[] = {{"another comment", "再来一句", "再来一句"}, {"the same again", "真甜", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(listRecord("9", "5"), detailBody("9", "5", 0, {0}));
        platform::ui::MessageBarManager::shared().reset();
        server_.clearRequests();
        json after = body_;
        after["commentList"].push_back({{"id", "9c2"}, {"upid", "0"}, {"doid", "9"}, {"uid", "100"},
                                        {"username", "n100"}, {"userAvatar", ""}, {"message", "真甜"}, {"grade", "1"},
                                        {"dateline", "1709265600"}, {"son", json::array()}});
        reply("friend", "getmessage", body_);
        server_.replyOnce("/api/friend.php", "comment", FixtureReply::withStatus(502));
        server_.replyOnce("/api/friend.php", "getmessage", FixtureReply::heldUntilReleased(envelopeReply(after)));
        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        ASSERT_TRUE(driver_.typeText(detail_->replyView()->textView(), "真甜"));
        ASSERT_TRUE(driver_.tap(detail_->replyView()->sendButton()));
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        EXPECT_EQ(messages(), std::vector<std::string>{UnsettledOrders::kBeingChecked});

        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        ASSERT_TRUE(driver_.typeText(detail_->replyView()->textView(), c.pressedMeanwhile));
        ASSERT_TRUE(driver_.tap(detail_->replyView()->sendButton()));

        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        // Time for the second message to show behind the first.
        driver_.advance(4);
        EXPECT_EQ(requestCount("friend", "comment"), 1u);
        ASSERT_EQ(record_->detailComments()->size(), 2u);
        EXPECT_EQ((*record_->detailComments())[1]->message, "真甜");
        EXPECT_EQ(detail_->tableViewNumberOfRowsInSection(*detail_->appointStatusTableView(), 0), 2);
        auto notice = noticeTo("5");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->firstBody()->text(), CircleOfFriendsNotice::kCommentText);
        // The second press's words, the same as those on the screen, waited their turn and went
        // once the check ended; nothing said the first failed.
        EXPECT_EQ(messages(), std::vector<std::string>{UnsettledOrders::kBeingChecked});
        ASSERT_TRUE(driver_.tap(detail_->commentBtn()));
        ASSERT_TRUE(detail_->replyView());
        EXPECT_EQ(detail_->replyView()->text(), c.waiting);
        detail_->replyView()->disappear();
        nav_->popViewController(false);
        driver_.settle();
    }
}

// What the screen shows of a status the server no longer has: the words in the text's place and
// nothing of it to act on.
void expectStatusGone(TSRAppointStatusViewController& detail) {
    EXPECT_EQ(detail.doMsgLabel()->emojiText(), "该朋友圈不存在");
    EXPECT_EQ(detail.timeLabel()->text(), "");
    EXPECT_TRUE(detail.photosView()->isHidden());
    EXPECT_EQ(detail.goodListView()->frame().height(), 0);
    EXPECT_TRUE(detail.commentBtn()->isHidden());
    if (detail.deleteBtn()) {
        EXPECT_TRUE(detail.deleteBtn()->isHidden());
    }
    EXPECT_EQ(detail.tableViewNumberOfRowsInSection(*detail.appointStatusTableView(), 0), 0);
}

// A status kept in everyone's feed and in its author's timeline.
void storeInTwoLists(const std::string& doid, const std::string& uid) {
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic(doid, uid), "4"));
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic(doid, uid), "1"));
}

// A status found gone is in no list of the store, so that no list offers it again.
void expectDroppedFromTheStore(const std::string& doid, const std::string& uid) {
    const auto everyone = TSRMeetDao::getAllCircleOfFriendsMessage();
    EXPECT_EQ(std::count(everyone.begin(), everyone.end(), doid), 0);
    const auto timeline = TSRMeetDao::getAllIdOfCircleOfFriendsMessageListWithUserId(uid);
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), doid), 0);
}

TEST_F(StatusDetailTest, ACommentOrReplyOnAStatusThatIsGoneSaysSoAndOffersNothingAgain) {
    const bool replies[] = {false, true};
    for (const bool isReply : replies) {
        SCOPED_TRACE(isReply ? "reply" : "comment");
        storeInTwoLists("9", "100");
        open(listRecord("9", "100", 2), detailBody("9", "100", 2, {0}, {"7"}));
        platform::ui::MessageBarManager::shared().reset();
        // An earlier text the server did not take waits in the comment bar...
        server_.replyOnce("/api/friend.php", "comment", envelopeReply({{"resultCode", "500"}}));
        comment("等一下再发");
        EXPECT_EQ(messages(), std::vector<std::string>{"服务器处理异常"});
        platform::ui::MessageBarManager::shared().reset();
        // ...until the status is found gone.
        reply("friend", "comment", {{"resultCode", "1"}});
        if (isReply) replyTo(0, "没有了");
        else comment("没有了");
        EXPECT_EQ(messages(), std::vector<std::string>{"该朋友圈不存在"});
        EXPECT_FALSE(detail_->replyView());
        EXPECT_FALSE(detail_->replyOtherView());
        expectStatusGone(*detail_);
        expectDroppedFromTheStore("9", "100");
        detail_->replyMessage();
        ASSERT_TRUE(detail_->replyView());
        EXPECT_EQ(detail_->replyView()->text(), "");
        detail_->replyView()->disappear();
        // The record is the opener's, as it was.
        EXPECT_EQ(record_->messageContent, "hello");
        EXPECT_EQ(record_->messageContentPics.size(), 2u);
        EXPECT_FALSE(noticeTo("7"));
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(StatusDetailTest, ADetailTheServerNoLongerHasSaysSoAndShowsNoDateTextOrPicture) {
    struct Case {
        const char* name;
        std::shared_ptr<TSRCircleOfFriendMessageElement> record;
        std::optional<std::string> mode;
    };
    auto idOnly = std::make_shared<TSRCircleOfFriendMessageElement>();
    idOnly->messageId = "9";
    auto listed = listRecord("9", "100", 3);
    listed->likeUserList.push_back(std::make_shared<TSRUserElement>());
    const Case cases[] = {
        {"an about-me entry", idOnly, std::string("2")},
        {"a row of a list", listed, std::string("4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::MessageBarManager::shared().reset();
        storeInTwoLists("9", "100");
        server_.replyOnce("/api/friend.php", "getmessage",
                          FixtureReply::heldUntilReleased(envelopeReply({{"resultCode", "1"}})));
        record_ = c.record;
        detail_ = std::make_shared<TSRAppointStatusViewController>();
        detail_->setMessageElement(record_);
        detail_->setMessageMode(c.mode);
        nav_->pushViewController(detail_, false);
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        // Before the answer, a status known by its id alone has no time to show.
        if (!c.record->pubTimeValue()) {
            EXPECT_EQ(detail_->timeLabel()->text(), "");
        }
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(messages(), std::vector<std::string>{"该朋友圈不存在"});
        expectStatusGone(*detail_);
        expectDroppedFromTheStore("9", "100");
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(StatusDetailTest, TheAuthorDeletesAfterConfirmingAndTheStoreLosesTheStatusOnlyOnceTheServerAgreed) {
    struct Case {
        FixtureReply reply;
        const char* message;
    };
    const Case refusals[] = {
        {envelopeReply({{"resultCode", "1"}}), "该消息不存在"},
        {envelopeReply({{"resultCode", "2"}}), "您没有权限删除该消息"},
        {envelopeReply({{"resultCode", "500"}}), "服务器处理异常"},
        {FixtureReply::json(R"({"standardCode":"0"})"), "网络异常"},   // answered whole without a body
    };
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("9", "100"), "4"));
    open(listRecord("9", "100"), detailBody("9", "100"));
    ASSERT_TRUE(detail_->deleteBtn());
    auto stored = [] {
        const auto ids = TSRMeetDao::getAllCircleOfFriendsMessage();
        return std::count(ids.begin(), ids.end(), "9") == 1;
    };
    auto confirmDelete = [&] {
        ASSERT_TRUE(driver_.tap(detail_->deleteBtn()));
        ASSERT_TRUE(driver_.alert());
        EXPECT_EQ(driver_.alert()->message, "确定要删除本条消息吗？");
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        ASSERT_TRUE(settleNetwork());
    };

    ASSERT_TRUE(driver_.tap(detail_->deleteBtn()));
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(lastRequest("friend", "delmessage"));

    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        platform::ui::MessageBarManager::shared().reset();
        server_.replyOnce("/api/friend.php", "delmessage", c.reply);
        confirmDelete();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(stored());
        EXPECT_EQ(nav_->viewControllers().back(), detail_);
        EXPECT_TRUE(opener_->told.empty());
    }
    EXPECT_EQ(lastRequest("friend", "delmessage")->field("messageId"), "9");
    EXPECT_EQ(lastRequest("friend", "delmessage")->field("userId"), "100");

    platform::ui::MessageBarManager::shared().reset();
    reply("friend", "delmessage", {{"resultCode", "0"}});
    confirmDelete();
    EXPECT_EQ(messages(), std::vector<std::string>{"删除成功"});
    EXPECT_FALSE(stored());
    EXPECT_EQ(opener_->told, std::vector<bool>{true});
    driver_.advance(1);
    EXPECT_NE(nav_->viewControllers().back(), detail_);
}

TEST_F(StatusDetailTest, OnlyTheAuthorHasTheDeleteButton) {
    open(listRecord("9", "7"), detailBody("9", "7"));
    EXPECT_FALSE(detail_->deleteBtn());
}

TEST_F(StatusDetailTest, AnAboutMeEntryLearnsItsStatusFromTheDetailAndIsTheUsersOwn) {
    // An about-me entry knows only the status id.
    auto record = std::make_shared<TSRCircleOfFriendMessageElement>();
    record->messageId = "9";
    json body = detailBody("9", "100", 1, {0}, {}, "我的萨动");
    body.erase("uid");
    open(record, body, std::string("2"));
    EXPECT_EQ(detail_->nameLabel()->text(), TSRSystemInfoTool::getUserNickName());
    EXPECT_EQ(detail_->doMsgLabel()->emojiText(), "我的萨动");
    EXPECT_EQ(record->userId, "100");
    EXPECT_FALSE(detail_->photosView()->isHidden());

    reply("friend", "comment", {{"resultCode", "0"}, {"commentList", body["commentList"]}});
    comment("自己的");
    EXPECT_EQ(lastRequest("friend", "comment")->field("messageUserId"), "100");
    EXPECT_FALSE(noticeTo("100"));
}

}  // namespace
