/*
 * Drives the name card screens through the simulated server: opening a card, following, writing a
 * note, reporting, and what becomes of a write whose answer is lost. A test usually seeds the
 * stored profile, queues a reply, pushes or reappears the card, lets the network settle and then
 * reads labels, messages, stores and recorded requests. The member is user 100 throughout and the
 * other person is user 200. Replies have to be queued before the step that sends the request, and
 * request counts are taken before it, so that an earlier request is not mistaken for the new one.
 */
#include "NameCardTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "core/TSRFriendStore.h"
#include "core/UnsettledOrder.h"
#include "namecard/NameCardOrders.h"
#include "namecard/TSRMyNameCardViewController.h"
#include "namecard/TSRNameCardNoteViewController.h"
#include "namecard/TSRNameCardReportViewController.h"
#include "namecard/TSROthersUserNameCardViewController.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

class NameCardScreensTest : public NameCardUiTest {
protected:
    // Opens the card of a user known by id alone and returns once its profile request has been
    // answered. A null reply queues nothing, which lets a caller set up its own answer first. The
    // checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<TSROthersUserNameCardViewController> openCard(const std::string& id, const json& reply) {
        if (!reply.is_null()) this->reply("member", "getinfo", reply);
        auto card = std::make_shared<TSROthersUserNameCardViewController>();
        auto user = std::make_shared<TSRUserElement>();
        user->userId = id;
        card->setTargetUser(user);
        // Counted before the push: a test that opens a second card would otherwise be satisfied by
        // the first card's getinfo.
        const auto before = requestsOf("getinfo");
        push(card);
        EXPECT_TRUE(waitFor([&] { return requestsOf("getinfo") > before; }));
        EXPECT_TRUE(settleNetwork());
        driver_.settle();
        return card;
    }
    // The follow row is the last one, below the fold of the 4-inch screen.
    static platform::ui::Button* followButton(TSROthersUserNameCardViewController& card) {
        auto& table = *card.userBaseInfoTableView();
        // Scrolled without animation and laid out at once, so that the lookup after it finds the
        // row in its final place. The result is null when there is no cell, or when the cell has
        // no button tagged 2003, as on the member's own card.
        table.scrollToRowAtIndexPath({0, 5}, platform::ui::TableViewScrollPosition::Bottom, false);
        table.layoutIfNeeded();
        auto* cell = table.cellForRowAtIndexPath({0, 5});
        return cell ? dynamic_cast<platform::ui::Button*>(cell->viewWithTag(2003)) : nullptr;
    }
    // "(none)" means there is no button, which keeps that apart from a button with an empty title.
    static std::string followTitle(TSROthersUserNameCardViewController& card) {
        auto* b = followButton(card);
        return b ? b->title(platform::ui::ControlState::Normal).value_or("") : "(none)";
    }
};

TEST_F(NameCardScreensTest, ShowsTheStoredProfileAtOnceAndReloadsOnEveryAppearance) {
    // The note "老王" and the nickname "果园老王" differ on purpose: the title has to take the note,
    // while the label below keeps the nickname followed by the id in brackets.
    store(profile("200", {{"userNickName", "果园老王"}, {"bkname", "老王"}, {"relationType", "2"},
                          {"mutualCount", "36"}, {"userCity", "山东省|烟台市"}, {"userVIPState", "3"}}));
    // The server is slow to answer: what shows first is the stored profile.
    server_.setReply("/api/member.php", platform::testing::FixtureReply::withStatus(500));
    // The null reply leaves the 500 set above in force, so whatever the card shows from here on
    // came from the store.
    auto card = openCard("200", nullptr);
    EXPECT_EQ(card->navigationBarTitleLabel()->text(), "老王");
    EXPECT_EQ(card->userNickNameLabel()->text(), "果园老王(200)");
    EXPECT_EQ(card->countLabel(0)->text(), "36");
    EXPECT_TRUE(driver_.isShowing("山东省|烟台市"));
    EXPECT_EQ(followTitle(*card), "取消关注");
    auto request = lastRequest("member", "getinfo");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("userId"), "100");
    EXPECT_EQ(request->field("targetUserId"), "200");
    EXPECT_EQ(request->field("invisibleVisitFlag"), "0");
    // The failure is told to the person, yet the stored profile checked above stays on the card.
    EXPECT_EQ(lastMessage(), "提示/加载失败");

    // A reply refreshes the store and the card; the note goes, the nickname is the title.
    server_.clearReplies();
    reply("member", "getinfo", profile("200", {{"userNickName", "王园长"}, {"relationType", "3"}}));
    // Covering the card with an empty screen and popping it makes the card appear a second time,
    // which is what sends the second getinfo counted at the end.
    push(std::make_shared<platform::ui::ViewController>());
    nav_->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return card->userNickNameLabel()->text() == "王园长(200)"; }));
    EXPECT_EQ(card->navigationBarTitleLabel()->text(), "王园长");
    EXPECT_EQ(followTitle(*card), "关注");
    EXPECT_EQ(requestsOf("getinfo"), 2u);
}

// Follows the message count over four loads: a failure makes it 1, a second failure 2, a good
// answer adds none, and the failure after that leaves it at 2. Once a profile has arrived, a
// failed refresh is silent.
TEST_F(NameCardScreensTest, LoadFailureShowsOnlyUntilAnAnswerCame) {
    auto card = openCard("200", {{"resultCode", "1"}});
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/加载失败"});
    reply("member", "getinfo", {{"resultCode", "1"}});
    // Called directly to start another load without leaving the card.
    card->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(messages().size(), 2u);
    reply("member", "getinfo", profile("200"));
    card->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    reply("member", "getinfo", {{"resultCode", "1"}});
    card->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(messages().size(), 2u);
    // The flag was cleared by the one good answer, and the failure that followed did not set it
    // again.
    EXPECT_FALSE(card->userProfileLoadFirstTimeFlag());
}

TEST_F(NameCardScreensTest, TheFollowButtonFollowsTheRelation) {
    // "7" is not a relation the button knows, so there is no earlier title to fall back on but the
    // one it was created with.
    auto card = openCard("200", profile("200", {{"relationType", "7"}}));
    // Made for an unknown relation, the button keeps what it was made with.
    EXPECT_EQ(followTitle(*card), "关注");
    struct Case {
        const char* relation;
        const char* title;
    };
    // The order matters. "7" comes right after "1" and so keeps "取消关注", whereas the new button
    // above kept "关注" for the same value. The empty relation and "-2" come after "2" and do change
    // the title, so they count as not following rather than as unknown.
    const Case cases[] = {{"0", "关注"}, {"1", "取消关注"}, {"7", "取消关注"}, {"3", "关注"},
                          {"2", "取消关注"}, {"", "关注"},   {"-2", "关注"}};
    auto* button = followButton(*card);
    ASSERT_TRUE(button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relation);
        card->targetUser()->relationType = c.relation;
        card->applyRelation(*button);
        EXPECT_EQ(button->title(platform::ui::ControlState::Normal), c.title);
        // The same button goes through seven relations and still has one action. If applyRelation
        // added its action without removing the previous one, a single press would run several,
        // follow and unfollow among them.
        EXPECT_EQ(button->actionCount(platform::ui::ControlEvent::TouchUpInside), 1u);
    }
}

// Each answer to a follow or unfollow says what it came to; so does one whose answer was lost,
// once the member's friend lists tell whether the member follows the user (the outcome is said to
// be checked meanwhile).
TEST_F(NameCardScreensTest, FollowAndUnfollowRepliesByCode) {
    // One card serves the whole table, so the relation a case leaves behind is where the next one
    // starts. That is why the unfollow cases come after the follow that succeeds and the last
    // follow comes after the unfollow that does.
    auto card = openCard("200", profile("200", {{"userNickName", "甲"}}));
    // Code is a reply with a result code. NoBody is a reply that came whole but carries just an
    // error status, which counts as a failure. The two Lost kinds are a 502, after which the
    // server may or may not have acted; their names say what the friend lists then show.
    enum class Answer { Code, NoBody, LostFollowing, LostNotFollowing };
    // The cases hold a bare pointer to these words, so the string needs a name and a life longer
    // than the table; a pointer into a temporary would dangle.
    static const std::string checkingWords = std::string("提示/") + UnsettledOrders::kBeingChecked;
    const char* kChecking = checkingWords.c_str();
    struct Case {
        const char* mod;
        Answer answer;
        const char* code;
        const char* message;
        const char* relationAfter;
    };
    const Case cases[] = {
        {"attention", Answer::Code, "1", "提示/关注的用户不存在", "0"},
        {"attention", Answer::Code, "2", "提示/您已经关注了该用户，不能重复关注", "0"},
        {"attention", Answer::Code, "9", "提示/关注失败", "0"},
        {"attention", Answer::NoBody, nullptr, "提示/关注失败，请检查网络", "0"},
        // Not found: not known yet, never a failure.
        {"attention", Answer::LostNotFollowing, nullptr, kChecking, "0"},
        {"attention", Answer::Code, "0", "提示/关注成功", "2"},
        {"cancelattention", Answer::Code, "1", "提示/取消关注的用户不存在", "2"},
        {"cancelattention", Answer::Code, "5", "提示/取消关注失败", "2"},
        {"cancelattention", Answer::NoBody, nullptr, "提示/取消关注失败，请检查网络", "2"},
        {"cancelattention", Answer::LostFollowing, nullptr, kChecking, "2"},
        {"cancelattention", Answer::LostNotFollowing, nullptr, "提示/取消关注成功", "0"},
        {"attention", Answer::LostFollowing, nullptr, "提示/关注成功", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mod) + " " + (c.code ? c.code : "without an answer"));
        server_.clearReplies();
        // Clearing the messages makes the first message read below belong to this case and not to
        // the one before.
        platform::ui::MessageBarManager::shared().reset();
        const bool lost = c.answer == Answer::LostFollowing || c.answer == Answer::LostNotFollowing;
        if (c.answer == Answer::Code) reply("member", c.mod, {{"resultCode", c.code}});
        else if (c.answer == Answer::NoBody) server_.replyOnce("/api/member.php", c.mod, platform::testing::FixtureReply::json(R"({"standardCode":"9","standardMsg":"busy"})"));
        else server_.replyOnce("/api/member.php", c.mod, platform::testing::FixtureReply::withStatus(502));
        // The friend lists the check of a lost answer reads.
        const json followed = c.answer == Answer::LostFollowing ? json::array({{{"userId", "200"}}}) : json::array();
        const auto lists = envelopeReply(
            {{"resultCode", "0"}, {"followList", followed}, {"mutualConcernList", json::array()}, {"fansList", json::array()}});
        // The first ask is held while the person presses again.
        server_.replyOnce("/api/member.php", "getfriend", platform::testing::FixtureReply::heldUntilReleased(lists));
        // Later asks get the same lists without being held, so the check can go on after the first
        // one is released.
        server_.setReply("/api/member.php", "getfriend", lists);
        // Every success reloads the profile: it answers with what the card now holds.
        reply("member", "getinfo", profile("200", {{"userNickName", "甲"}, {"relationType", c.relationAfter}}));
        const auto before = requestsOf(c.mod);
        // Follow and unfollow are counted together, because a second press that wrongly went
        // through might send either of them.
        auto relationRequests = [this] { return requestsOf("attention") + requestsOf("cancelattention"); };
        const auto sentBefore = relationRequests();
        ASSERT_TRUE(followButton(*card));
        followButton(*card)->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitFor([&] { return requestsOf(c.mod) > before; }));
        // The second press has to fall between the arrival of the held getfriend and its release.
        // After the release the outcome could already be known, and the press would be an ordinary
        // new one.
        if (lost) {
            // A second press sends nothing while the outcome is checked.
            ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
            followButton(*card)->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
            server_.releaseHeld();
            ASSERT_TRUE(settleNetwork());
            driver_.advance(3);
        }
        ASSERT_TRUE(settleNetwork());
        if (lost) {
            // Two presses, one request: the count has grown by the first press alone.
            EXPECT_EQ(relationRequests(), sentBefore + 1);
            // The first message says the outcome is being checked, the last one says what it came
            // to. For an outcome not found, both have the same words.
            EXPECT_EQ(messages().front(), std::string("提示/") + UnsettledOrders::kBeingChecked);
        }
        EXPECT_EQ(lastMessage(), c.message);
        // One not found yet says so in its own words, and is given up for the next case.
        const bool notFound = std::string(c.message) == checkingWords;
        // The length is in bytes: the expected opening has 12 characters of 3 bytes each in UTF-8,
        // which makes 36, so the cut falls between two characters. In the other cases there must
        // be no alert, and the two empty strings match.
        EXPECT_EQ(driver_.alert() ? driver_.alert()->message.substr(0, 36) : std::string(),
                  notFound ? std::string("网络不给力，暂未查到您的") : std::string());
        while (driver_.alert()) driver_.tapAlertButton("确定");
        // Both kinds are looked up because the case may have been a follow or an unfollow. An
        // order left unconfirmed would carry over into the next case, which uses the same member
        // and the same card.
        for (const char* kind : {"relation.follow", "relation.unfollow"}) {
            if (auto earlier = UnsettledOrders::unconfirmed("100", kind)) earlier->giveUp();
        }
        EXPECT_EQ(card->targetUser()->relationType, c.relationAfter);
        // In this table the relation ends as "0" or "2", and "2" alone stands for following, so it
        // is the one that offers to unfollow.
        EXPECT_EQ(followTitle(*card), std::string(c.relationAfter) == "2" ? "取消关注" : "关注");
    }
    EXPECT_EQ(lastRequest("member", "attention")->field("targetUserId"), "200");
}

TEST_F(NameCardScreensTest, TheOwnUserGetsNoMenuNoFollowAndAnEditRow) {
    // The stored profile and the reply are the same, so the checks below hold whether or not the
    // reply has been applied yet.
    store(profile("100", {{"userNickName", "我自己"}, {"loveValue", "88"}}));
    auto card = openCard("100", profile("100", {{"userNickName", "我自己"}, {"loveValue", "88"}}));
    EXPECT_TRUE(card->navigationItem().rightBarButtonItems().empty());
    // The lookup also scrolls the table to row 5. On the own card that row is the edit row, which
    // has no follow button, hence the null.
    EXPECT_FALSE(followButton(*card));
    // The edit row (on a 4-inch screen the card's table runs past the window's edge, and the row
    // with it).
    auto* editRow = card->userBaseInfoTableView()->cellForRowAtIndexPath({0, 5});
    ASSERT_TRUE(editRow);
    EXPECT_EQ(editRow->textLabel()->text(), "编辑更多");
    EXPECT_EQ(card->tableViewHeightForRowAtIndexPath(*card->userBaseInfoTableView(), {0, 5}), 39.0);
    EXPECT_EQ(card->goToOrchardOrLoveValueBtn()->title(platform::ui::ControlState::Normal), "爱心指数：");
    EXPECT_EQ(card->loveNumberLabelInLoveIndexBtn()->text(), "88");
    // The actions are called directly, as no control for them is expected here. They have to do
    // nothing for the own user: no request is sent and the card stays on top.
    const auto before = server_.requestCount();
    card->followAction();
    card->cancelFollowAction();
    card->sendMessageAction();
    card->goToOrchardAction();
    driver_.settle();
    EXPECT_EQ(server_.requestCount(), before);
    EXPECT_EQ(nav_->topViewController(), card.get());

    // The selection is reported to the card by hand, since the row may lie outside the window
    // where a tap could not reach it. The form opens in mode 1 with the nickname already filled
    // in.
    card->tableViewDidSelectRowAtIndexPath(*card->userBaseInfoTableView(), {0, 5});
    driver_.settle();
    auto* form = dynamic_cast<TSRPersonInfoViewController*>(nav_->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->currentMode(), 1);
    EXPECT_EQ(form->targetUserElement()->userNickName, "我自己");
}

TEST_F(NameCardScreensTest, HeaderLayoutOnANarrowScreen) {
    // Forty wide letters would run past the screen if the label grew with its text. Its width is
    // capped at 215 from x 75, so it ends at 290 at the latest. The VIP state "6" gives no badge
    // on a card that had none.
    auto card = openCard("200", profile("200", {{"userNickName", std::string(40, 'W')}, {"userVIPState", "6"}}));
    EXPECT_EQ(card->userVIPFlagImageView()->frame().x(), 261);
    EXPECT_FALSE(card->userVIPFlagImageView()->image());
    EXPECT_LE(card->userNickNameLabel()->frame().width(), 215);
    EXPECT_EQ(card->userNickNameLabel()->frame().origin, platform::ui::Point(75, 150));
    EXPECT_TRUE(card->likeBgBtn()->isHidden());
    // The table starts exactly where the segmented button ends, without a gap or an overlap.
    EXPECT_EQ(card->baseInfoSegmentedBtn()->frame().maxY(), card->userBaseInfoTableView()->frame().y());
    // A refresh with an unknown VIP state keeps the badge it had.
    reply("member", "getinfo", profile("200", {{"userVIPState", "2"}}));
    card->viewWillAppear(false);
    // State "2" has to put a badge up before "9" is tried; without one, a card that kept its badge
    // could not be told from one that never had it.
    ASSERT_TRUE(waitFor([&] { return card->userVIPFlagImageView()->image() != nullptr; }));
    reply("member", "getinfo", profile("200", {{"userVIPState", "9"}}));
    card->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    driver_.settle();
    EXPECT_TRUE(card->userVIPFlagImageView()->image());
}

TEST_F(NameCardScreensTest, TheNoteReachesTheStoresOnlyWhenTheServerTookIt) {
    TSRUserElement row;
    row.userId = "200";
    row.userNickName = "果园老王";
    // The user is put into the friend list as well as the profile store, because a saved note has
    // to reach both and is read back from both below.
    TSRFriendStore::shared().addFriendToFriendList(row, "1");
    store(profile("200", {{"userNickName", "果园老王"}, {"relationType", "1"}}));
    auto card = openCard("200", profile("200", {{"userNickName", "果园老王"}, {"relationType", "1"}}));
    struct Case {
        const char* code;   // nullptr: no body
        const char* message;
        bool saved;
    };
    // The success comes last. Its note stays in the stores, so a failing case after it would find
    // "老王头" where an empty note is expected.
    const Case cases[] = {
        {"1", "提示/您没有关注该用户，不能为其设置备注", false},
        {"7", "提示/修改备注失败", false},
        {nullptr, "提示/修改备注失败，请检查网络", false},   // answered whole without a body
        {"0", "提示/修改备注成功", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "failed");
        card->toNameCardNoteVC();
        driver_.settle();
        auto* note = dynamic_cast<TSRNameCardNoteViewController*>(nav_->topViewController());
        ASSERT_TRUE(note);
        note->noteTextField()->setText("老王头");
        // A null code sends a reply whose status is good but which has no body. It is treated as a
        // failure and must not save the note.
        if (c.code) reply("member", "updatebkname", {{"resultCode", c.code}});
        else server_.replyOnce("/api/member.php", "updatebkname", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
        // The card reads its profile again when it reappears. The reply therefore carries the note
        // just when the server took it, or the refresh would undo or fake the result checked here.
        reply("member", "getinfo",
              profile("200", {{"userNickName", "果园老王"}, {"bkname", c.saved ? "老王头" : ""}, {"relationType", "1"}}));
        note->finishAction();
        // Typing on while the reply is on its way does not change what is saved.
        note->noteTextField()->setText("改了");
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(lastRequest("member", "updatebkname")->field("noteContent"), "老王头");
        const std::string expected = c.saved ? "老王头" : "";
        EXPECT_EQ(TSRFriendStore::shared().getFriendWithUserId("200")->userNote, expected);
        EXPECT_EQ(TSRUserProfileDao::getUserBaseInfoWithUserId("200")->userNote.value_or(""), expected);
        // A failed save leaves the note screen open with a message, so the test closes it before
        // the next round. After a success the screen closes by itself, which the check behind the
        // loop confirms.
        if (!c.saved) {
            EXPECT_EQ(nav_->topViewController(), note);
            nav_->popViewController(false);
            driver_.settle();
        }
    }
    EXPECT_EQ(nav_->topViewController(), card.get());
    EXPECT_EQ(card->navigationBarTitleLabel()->text(), "老王头");
}

TEST_F(NameCardScreensTest, AReportSendsTheTickedReasonsAndNoEvidence) {
    auto card = openCard("200", profile("200"));
    const std::pair<const char*, const char*> replies[] = {
        {"1", "提示/目标用户不存在"}, {"4", "提示/举报失败"}, {"0", "提示/举报成功"}};
    // Three reports are sent from the same card, and whatever the code, the screen closes and the
    // card is back on top. A refused note, by contrast, keeps its screen open.
    for (const auto& [code, message] : replies) {
        SCOPED_TRACE(code);
        card->toNameCardReportVC();
        driver_.settle();
        auto* report = dynamic_cast<TSRNameCardReportViewController*>(nav_->topViewController());
        ASSERT_TRUE(report);
        // The reasons are ticked in the first round alone. The next two rounds open a new report
        // screen and must still send both.
        if (std::string(code) == "1") {
            ASSERT_TRUE(driver_.tap("政治"));
            ASSERT_TRUE(driver_.tap("欺诈骗钱"));
        }
        reply("member", "report", {{"resultCode", code}});
        report->finishAction();
        ASSERT_TRUE(waitFor([&] { return lastRequest("member", "report").has_value(); }));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastMessage(), message);
        // The ticks are kept for the next report.
        EXPECT_EQ(lastRequest("member", "report")->field("reportReason"), "欺诈骗钱|政治");
        EXPECT_EQ(lastRequest("member", "report")->field("chatIds"), "0|1");
        EXPECT_EQ(nav_->topViewController(), card.get());
    }
}

// The card's writes whose answer is lost: the note is looked for in the user's profile as the
// member sees it; a report, which the server offers no way to read back, is not known, and a
// second one is asked for first.
class NameCardWritesAnswerLostTest : public OrderAnswerLostChecks<NameCardScreensTest> {
protected:
    // Kept in the fixture because one step opens the card and later steps, which are separate
    // lambdas, use it again.
    std::shared_ptr<TSROthersUserNameCardViewController> card_;
};

TEST_F(NameCardWritesAnswerLostTest, ALostNoteIsCheckedInTheProfileAndReachesTheStoresOnlyOnceFound) {
    // This profile has no note, while the one passed further down has "老王头". The difference
    // between the two is what tells the check whether the lost write arrived.
    const json friendProfile = profile("200", {{"userNickName", "果园老王"}, {"relationType", "1"}});
    expectLostAnswersSettled(
        {"a note",
         [&] {
             // The preparation can run more than once on the same stores, so the friend and the
             // profile are added the first time and merely cleared of their note afterwards.
             if (!TSRFriendStore::shared().getFriendWithUserId("200")) {
                 TSRUserElement row;
                 row.userId = "200";
                 row.userNickName = "果园老王";
                 TSRFriendStore::shared().addFriendToFriendList(row, "1");
                 store(friendProfile);
             }
             // No note yet: an earlier case's is taken away.
             TSRFriendStore::shared().updateNoteForTargetUserId("200", "");
             // The note has to go from this store too; one left over from an earlier case would
             // show on the new card before anything was saved.
             TSRUserProfileDao::updateUserNoteForUserWithUserId(std::string("200"), std::string(""));
             card_ = openCard("200", friendProfile);
             card_->toNameCardNoteVC();
             driver_.settle();
             auto* note = dynamic_cast<TSRNameCardNoteViewController*>(nav_->topViewController());
             ASSERT_TRUE(note);
             note->noteTextField()->setText("老王头");
         },
         [this] { ASSERT_TRUE(driver_.tap("完成")); },
         [this] {
             // The card, shown again, reads its profile: that read is answered before the check's.
             nav_->popViewController(false);
             ASSERT_TRUE(settleNetwork());
         },
         "member", "updatebkname", "member", "getinfo", friendProfile,
         profile("200", {{"userNickName", "果园老王"}, {"bkname", "老王头"}, {"relationType", "1"}}), "提示/修改备注成功",
         "提示/修改备注失败，请检查网络", "namecard.note:200",
         [this](bool carried) {
             // A note that was not carried must leave the friend list empty of it, even though the
             // person typed it and pressed the button.
             EXPECT_EQ(TSRFriendStore::shared().getFriendWithUserId("200")->userNote.value_or(""), carried ? "老王头" : "");
             // The card heard of it, and its title shows the note.
             if (carried) {
                 EXPECT_EQ(card_->navigationBarTitleLabel()->text(), "老王头");
             }
         },
         nullptr, false});
}

TEST_F(NameCardWritesAnswerLostTest, ALostReportIsNotKnownAndTheNextIsSentOnlyOnceThePersonSaysSo) {
    // Used both for the report whose answer is lost and for the ones that follow it. A failed
    // ASSERT in here leaves the lambda and not the whole test, so the steps after the call still
    // run.
    auto report = [this] {
        card_->toNameCardReportVC();
        driver_.settle();
        auto* screen = dynamic_cast<TSRNameCardReportViewController*>(nav_->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver_.tap("广告骚扰"));
        ASSERT_TRUE(driver_.tap("发送"));
        driver_.settle();
    };
    expectLostAnswerNotKnown({"a report", [this] { card_ = openCard("200", profile("200")); }, report, "member", "report",
                              "提示/网络不给力，无法确认举报是否已经送达，它可能已经送达。", "提示/举报失败",
                              "namecard.report:200", [&] {
                                  // Asked first: "取消" sends nothing, "确定" sends it.
                                  for (const char* answer : {"取消", "确定"}) {
                                      SCOPED_TRACE(answer);
                                      // Taken anew for each answer, so the expected count is this
                                      // number for "取消" and one more for "确定".
                                      const auto sent = requestsOf("report");
                                      reply("member", "report", {{"resultCode", "0"}});
                                      report();
                                      // The question has to come up in both rounds: cancelling
                                      // sends nothing and leaves the earlier report unconfirmed,
                                      // so the next attempt is asked about again. That is why "取消"
                                      // is tried before "确定".
                                      ASSERT_TRUE(driver_.alert());
                                      EXPECT_EQ(driver_.alert()->message, "上一笔举报的结果还未确认，确定再次举报吗？");
                                      ASSERT_TRUE(driver_.tapAlertButton(answer));
                                      ASSERT_TRUE(settleNetwork());
                                      const bool confirmed = std::string(answer) == "确定";
                                      EXPECT_EQ(requestsOf("report"), sent + (confirmed ? 1 : 0));
                                      if (confirmed) {
                                          EXPECT_EQ(lastMessage(), "提示/举报成功");
                                      }
                                  }
                              }});
}

}  // namespace

namespace {

// Adds nothing to its base; the separate name gives these tests a suite of their own.
class MyNameCardTest : public NameCardUiTest {};

TEST_F(MyNameCardTest, CompactHeaderAndAnEditThatDropsTheCachedAvatar) {
    // The store says 88 and the reply 90, so the number on the card shows which of the two it was
    // drawn from. The nickname is the same in both and can be checked without waiting.
    store(profile("100", {{"userNickName", "我自己"}, {"bkname", "不显示"}, {"loveValue", "88"}, {"userVIPState", "2"}}));
    reply("member", "getinfo", profile("100", {{"userNickName", "我自己"}, {"loveValue", "90"}}));
    auto card = std::make_shared<TSRMyNameCardViewController>();
    auto me = std::make_shared<TSRUserElement>();
    me->userId = "100";
    // Differs from the stored "我自己", so that the title shows whether it came from the caller's
    // record or from a profile.
    me->userNickName = "我";
    card->setTargetUser(me);
    // Made, the card is titled with the caller's record; it asks the server only on appearing.
    ASSERT_TRUE(card->view());
    EXPECT_EQ(card->title(), "我");
    push(card);
    EXPECT_EQ(card->userBaseInfoTableView()->frame().y(), 254);
    EXPECT_EQ(card->goToOrchardOrLoveValueBtn()->frame(), platform::ui::Rect(180, 178, 128, 37));
    EXPECT_EQ(card->userNickNameLabel()->text(), "我自己(100)");
    EXPECT_TRUE(card->navigationItem().rightBarButtonItems().empty());
    ASSERT_TRUE(waitFor([&] { return lastRequest("member", "getinfo").has_value(); }));
    auto request = lastRequest("member", "getinfo");
    EXPECT_EQ(request->field("targetUserId"), "100");
    // Seeing 90 in place of 88 proves that the reply has been applied, so the title and the hidden
    // note are checked after the refresh and not before it.
    ASSERT_TRUE(waitFor([&] { return card->loveNumberLabelInLoveIndexBtn()->text() == "90"; }));
    // The note never shows on the own card.
    EXPECT_EQ(card->title(), "我自己");
    EXPECT_FALSE(driver_.isShowing("不显示"));

    card->tableViewDidSelectRowAtIndexPath(*card->userBaseInfoTableView(), {0, 5});
    driver_.settle();
    auto* form = dynamic_cast<TSRPersonInfoViewController*>(nav_->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->currentMode(), 1);
    // Opening the form does not mark the profile as changed; the flag is set once the card is told
    // through userInfoHasChanged.
    EXPECT_FALSE(card->userInfoHasChangedFlag());
    card->userInfoHasChanged();
    EXPECT_TRUE(card->userInfoHasChangedFlag());
}

}  // namespace
