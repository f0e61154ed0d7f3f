/*
 * Drives the meet screen through a fake server, a UI driver and simulated time, and checks what it
 * shows, stores and sends. A test first registers replies, then shows the screen in a navigation
 * controller, lets the network settle, and compares rows, messages and the last request sent. The
 * first fixture covers loading, paging, switching lists and navigation; the second adds a
 * messaging login for likes, deletions and composing. In these pages the signed-in user is "100",
 * so status "8" is the user's own and status "9" belongs to user "7". Message bars and analytics
 * events sit in shared objects, so loops that compare messages reset the bar first.
 */
#include "FeedTest.h"

#include "feed/interaction/ComposeViewController.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/interaction/appointTableViewController.h"
#include "feed/meet/CircleOfFriendsNotice.h"
#include "feed/meet/TSRMeetDao.h"
#include "feed/meet/TSRMeetMainTableViewCell.h"
#include "feed/meet/TSRMeetViewController.h"

#include "core/TSRNavigation.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// Builds a recommended page whose user ids count up from 300. firstMeetPage(2, 0) gives users 300
// and 301 and no pictures, so a second page made this way repeats ids of the first.
json firstMeetPage(int members = 3, int pictures = 3) {
    // Both lists start as explicit empty arrays. With a count of zero the loops add nothing, and
    // the reply still carries [] for that key.
    json body{{"resultCode", "0"}, {"pics", json::array()}, {"meetMembers", json::array()}};
    for (int i = 0; i < pictures; ++i) body["pics"].push_back("pics://test/banner" + std::to_string(i) + ".png");
    for (int i = 0; i < members; ++i) {
        const std::string id = std::to_string(300 + i);
        // The first user alone gets vipState "3"; the row test relies on it when it expects a VIP
        // icon in row 0.
        body["meetMembers"].push_back({{"userId", id}, {"userNickName", "m" + id}, {"userAvatar", ""},
                                       {"vipState", i == 0 ? "3" : "0"}, {"userIndustry", "农业"},
                                       {"userCompany", "果园"}, {"userJob", "园长"}});
    }
    return body;
}

// An empty vector becomes an empty messageList with resultCode "0", which is a successful reply
// without statuses and not a failure.
json feedPage(std::vector<json> statuses) {
    return {{"resultCode", "0"}, {"messageList", statuses}};
}

class MeetViewControllerTest : public FeedUiTest {
protected:
    // Runs before SetUp and the test body, so the settings are in place when a screen is built.
    // Without a camera, the compose menu's camera entry ends in an alert. The two makers return
    // blank screens and note the request in opened_, which lets a test check the target without
    // building the real card or search screen.
    MeetViewControllerTest() {
        platform::settings::set("camera.available", false);
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, [this](std::shared_ptr<TSRUserElement> t) {
            opened_.push_back("card " + t->userId.value_or(""));
            return std::make_shared<platform::ui::ViewController>();
        });
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::UserSearch, [this](std::shared_ptr<TSRUserElement>) {
            opened_.push_back("search");
            return std::make_shared<platform::ui::ViewController>();
        });
    }

    // Shows the meet tab in a navigation controller, its first recommended page and the feed's
    // newest page answered as given.
    void open(const json& meet = firstMeetPage(), const json& feed = feedPage({statusDic("9", "7"), statusDic("8", "100")})) {
        // Replies have to be registered before the screen is shown, since showing it is what sends
        // the first requests.
        reply("member", "meet", meet);
        reply("friend", "getallmessage", feed);
        screen_ = std::make_shared<TSRMeetViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(screen_);
        show(nav_);
        // A failed ASSERT leaves this helper but not the test that called it; the test is marked
        // failed and its body goes on.
        ASSERT_TRUE(settleNetwork());
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }
    // Reads the ids from the screen's own frames, in display order, rather than from table cells,
    // so rows scrolled out of view count too. A status without an id shows up as "?".
    std::vector<std::string> rowIds() const {
        std::vector<std::string> out;
        for (const auto& f : screen_->statusFrames()) out.push_back(f->messageElement()->messageId.value_or("?"));
        return out;
    }
    // The pointer is borrowed from the navigation stack, so fetch it again after a push or pop
    // instead of keeping it.
    platform::ui::ViewController* top() const { return nav_->viewControllers().back().get(); }

    std::shared_ptr<TSRMeetViewController> screen_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    // Requests for screens in the order they came, such as "card 301" for the name card of user
    // 301.
    std::vector<std::string> opened_;
};

// Sets the screen up by hand instead of calling open(), because open() waits for the network and
// the state before the first reply would be lost.
TEST_F(MeetViewControllerTest, OpensOnTheFeedAndBuildsTheMeetPageOnceItsFirstPageArrives) {
    reply("member", "meet", firstMeetPage());
    screen_ = std::make_shared<TSRMeetViewController>();
    nav_ = std::make_shared<platform::ui::NavigationController>(screen_);
    show(nav_);
    EXPECT_FALSE(screen_->feedPage()->isHidden());
    EXPECT_TRUE(screen_->meetPage()->isHidden());
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
    EXPECT_FALSE(screen_->meetPage()->isHidden());
    // The reply has not been processed yet, so switching to the meet page shows the loading
    // message in place of the list.
    EXPECT_TRUE(driver_.isShowing("载入中..."));

    ASSERT_TRUE(settleNetwork());
    ASSERT_TRUE(screen_->recommendView());
    EXPECT_EQ(screen_->pageControl()->numberOfPages(), 3);
    // Three pictures take five page widths of 320, 1600 in total. With the first picture at offset
    // 320, one spare page is left before the pictures and one after them, which gives the carousel
    // room to wrap.
    EXPECT_EQ(screen_->carousel()->contentSize().width, 320 * 5);
    EXPECT_EQ(screen_->carousel()->contentOffset().x, 320);   // the first picture
    driver_.advance(1.5);
    EXPECT_FALSE(driver_.isShowing("载入中..."));

    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));   // already shown: nothing changes
    EXPECT_FALSE(screen_->meetPage()->isHidden());
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 0));
    EXPECT_TRUE(screen_->meetPage()->isHidden());
    EXPECT_EQ(lastRequest("member", "meet")->field("page"), "1");
    EXPECT_EQ(lastRequest("member", "getinfo")->field("invisibleVisitFlag"), "1");
}

TEST_F(MeetViewControllerTest, TheCarouselTurnsEveryFiveSecondsAndWrapsToTheFirstPicture) {
    open();
    // The page is read once before time moves and then after each of three steps of five seconds:
    // 0, 1, 2 and, past the last of the three pictures, 0 again.
    std::vector<int> pages{screen_->pageControl()->currentPage()};
    for (int i = 0; i < 3; ++i) {
        driver_.advance(5);
        pages.push_back(screen_->pageControl()->currentPage());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(MeetViewControllerTest, AFailedFirstPageIsAskedForAgainOnTheNextAppearance) {
    // The failure is meant for the first request alone. The normal reply is registered further
    // down, after the failed state has been checked.
    server_.replyOnce("/api/member.php", "meet", FixtureReply::withStatus(500));
    reply("friend", "getallmessage", feedPage({}));
    screen_ = std::make_shared<TSRMeetViewController>();
    nav_ = std::make_shared<platform::ui::NavigationController>(screen_);
    show(nav_);
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(screen_->recommendView());
    EXPECT_FALSE(driver_.isShowing("载入中..."));   // no loading message left behind

    reply("member", "meet", firstMeetPage());
    // Pushing a blank screen and popping it makes the meet screen disappear and appear again, and
    // that appearance is what triggers the new request.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(screen_->recommendView());
    EXPECT_EQ(screen_->recommendedUsers().size(), 3u);
}

TEST_F(MeetViewControllerTest, RecommendedRowsShowTheUserAndPageOnlyForwardOnArrival) {
    open();
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
    auto rows = driver_.rowTexts(screen_->recommendView());
    ASSERT_GE(rows.size(), 1u);
    EXPECT_NE(rows[0].find("m300  ( 300 )"), std::string::npos);
    EXPECT_NE(rows[0].find("行业：农业"), std::string::npos);
    // cellForRowAtIndexPath gives a base cell, and dynamic_cast turns a missing or different cell
    // into null, so the ASSERT must come before the cell is used.
    auto* cell = dynamic_cast<TSRMeetMainTableViewCell*>(screen_->recommendView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->vipView()->image()->name(), "6_month_vip_cover_small_icon");

    // The footer asks for page 2; a failed page is asked for again, an arrived one moves on.
    server_.replyOnce("/api/member.php", "meet", FixtureReply::withStatus(500));
    // beginRefreshing starts the footer's load directly, without a scroll gesture.
    screen_->recommendFooter()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    driver_.settle();
    EXPECT_EQ(lastRequest("member", "meet")->field("page"), "2");
    EXPECT_FALSE(screen_->recommendFooter()->isRefreshing());
    reply("member", "meet", firstMeetPage(2, 0));
    screen_->recommendFooter()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    driver_.settle();
    // Still "2": the failed attempt did not move the page number on. The arrived page adds two
    // users to the first three, giving 5, even though ids 300 and 301 occur twice.
    EXPECT_EQ(lastRequest("member", "meet")->field("page"), "2");
    EXPECT_EQ(screen_->recommendedUsers().size(), 5u);
    reply("member", "meet", firstMeetPage(0, 0));
    screen_->recommendFooter()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    // The page number goes up when a page arrives, so page 2 having arrived leads to a request for
    // "3". The empty reply used here has no influence on that number.
    EXPECT_EQ(lastRequest("member", "meet")->field("page"), "3");

    // An envelope that is not "0" reads as no page, with no upgrade prompt.
    EXPECT_FALSE(TSRMeetViewController::parseResponseBody(json{{"standardCode", "1"}, {"resultBody", json::object()}}));
    EXPECT_TRUE(TSRMeetViewController::parseResponseBody(json{{"standardCode", "0"}, {"resultBody", json::object()}}));

    // Row 1 of the first page is user 301. Comparing the whole list also shows that no other card
    // was opened earlier in the test.
    ASSERT_TRUE(driver_.selectRow(screen_->recommendView(), IndexPath{0, 1}));
    EXPECT_EQ(opened_, std::vector<std::string>{"card 301"});
}

TEST_F(MeetViewControllerTest, FollowingARecommendedUserRemovesTheRowOnlyOnSuccess) {
    // Has to come before open(). It makes the user in row 1 the signed-in one, which the last part
    // of the test needs.
    TSRSystemInfoTool::setCurrentLoginUserId("301");
    open();
    struct Case {
        const char* code;
        const char* alert;
        std::size_t rowsLeft;
    };
    // Success stands last on purpose. The three refusals leave all 3 rows, so tag 0 keeps meaning
    // user 300; code "0" then removes that row and 2 are left.
    const Case cases[] = {{"1", "目标用户不存在", 3}, {"2", "已关注该用户", 3}, {"500", "服务器处理异常", 3},
                          {"0", "关注成功", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        reply("member", "attention", {{"resultCode", c.code}});
        platform::ui::Button button;
        // The tag is the row index, which is how followAction finds the user to follow.
        button.setTag(0);
        screen_->followAction(button);
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        EXPECT_EQ(driver_.alert()->message, c.alert);
        // The alert has to be dismissed here, otherwise the wait in the next round would be
        // satisfied at once by the old alert.
        driver_.tapAlertButton("确定");
        EXPECT_EQ(screen_->recommendedUsers().size(), c.rowsLeft);
        EXPECT_EQ(lastRequest("member", "attention")->field("targetUserId"), "300");
    }
    // The user's own row: the button does nothing.
    const auto before = server_.requestCount();
    platform::ui::Button own;
    own.setTag(0);   // 301 moved up into row 0
    screen_->followAction(own);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestCount(), before);
    const auto events = platform::services::AnalyticsClient::shared().eventIds();
    // followAction ran five times but four events are expected: one for each case and none for the
    // user's own row, which also sends no request.
    EXPECT_EQ(std::count(events.begin(), events.end(), "tsr_meet_addFollow"), 4);
}

// An empty feed keeps its list, with the list buttons and the pull-down refresh, and shows the
// notice inside it without a paging footer; a pull brings the statuses in and the notice goes.
TEST_F(MeetViewControllerTest, AnEmptyFeedShowsTheNoticeInItsListUntilAPullBringsStatuses) {
    open(firstMeetPage(), feedPage({}));
    auto* table = screen_->friendCirTableView();
    EXPECT_FALSE(table->isHidden());
    auto* notice = driver_.findContaining("赶紧发条动态让大家来围观吧.");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isDescendantOf(table));
    // The notice may be nested in other views, so its frame is converted to the table's
    // coordinates before its top is compared with the constant.
    EXPECT_EQ(notice->convertRectToView(notice->bounds(), table).y(), TSRMeetViewController::kEmptyTextTop);
    EXPECT_TRUE(driver_.isShowing("全网萨动"));
    EXPECT_TRUE(driver_.isShowing("与我相关"));
    EXPECT_FALSE(driver_.findById("refreshFooter"));
    reply("friend", "getallmessage", feedPage({statusDic("5", "7")}));
    // A real pull gesture is used here rather than beginRefreshing, which proves that the empty
    // list can still be dragged.
    ASSERT_TRUE(driver_.pull(table, platform::testing::UiDriver::Direction::Down));
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(driver_.findContaining("赶紧发条动态让大家来围观吧."));
    EXPECT_EQ(rowIds(), std::vector<std::string>{"5"});
    EXPECT_TRUE(driver_.findById("refreshFooter"));
}

TEST_F(MeetViewControllerTest, TheListButtonsSwitchListsAndALateListIsNotShown) {
    open();
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"9", "8"}));
    // Puts status 40 into the stored list "0", the one the followed users' feed is read from, so
    // there is something to show before the server answers.
    ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("40", "7"), "0"));

    // Everyone's feed is still on its way when the user switches to the followed users.
    server_.replyOnce("/api/friend.php", "getallmessage", FixtureReply::json(envelope(feedPage({statusDic("77", "7")}))));
    // The network is deliberately not settled after this call, so the reply with status 77 is
    // still outstanding when the list changes.
    screen_->loadNewData();
    reply("friend", "getfriendmessage", feedPage({statusDic("41", "7")}));
    screen_->friendCidBtnClick();
    EXPECT_EQ(screen_->cirState(), TSRMeetViewController::kFriendCircle);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"40"});   // the stored list at once
    ASSERT_TRUE(settleNetwork());
    // Both replies have come in by now. Status 41 has replaced the stored 40, and 77 is left out
    // because it belongs to the list that is no longer shown.
    EXPECT_EQ(rowIds(), std::vector<std::string>{"41"});
    EXPECT_EQ(lastRequest("friend", "getfriendmessage")->field("userId"), "100");

    reply("friend", "getallmessage", feedPage({statusDic("9", "7")}));
    ASSERT_TRUE(driver_.tap("全网萨动"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(screen_->cirState(), TSRMeetViewController::kAllCircle);
    // The newest page replaces what was shown: status 8 from the opening page is absent from the
    // reply and is gone from the rows.
    EXPECT_EQ(rowIds(), std::vector<std::string>{"9"});
}

TEST_F(MeetViewControllerTest, PullingAsksForTheNewestOrTheOlderPageOfTheListShown) {
    open();
    reply("friend", "getallmessage", feedPage({statusDic("3", "7")}));
    screen_->feedFooter()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("friend", "getallmessage")->field("loadType"), "2");
    // The older page is requested relative to the last row shown. With rows 9 and 8 that is "8",
    // and the answer, status 3, is appended below.
    EXPECT_EQ(lastRequest("friend", "getallmessage")->field("currentMessageId"), "8");
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"9", "8", "3"}));
    EXPECT_FALSE(screen_->feedFooter()->isRefreshing());

    server_.replyOnce("/api/friend.php", "getallmessage", FixtureReply::withStatus(500));
    screen_->feedHeader()->beginRefreshing();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("friend", "getallmessage")->field("loadType"), "1");
    EXPECT_FALSE(screen_->feedHeader()->isRefreshing());   // a failure only stops the spinner
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"9", "8", "3"}));
}

TEST_F(MeetViewControllerTest, RowsAvatarsAndCommentButtonsOpenTheirScreens) {
    open(firstMeetPage(), feedPage({statusDic("9", "7"), statusDic("8", "100")}));
    ASSERT_TRUE(driver_.selectRow(screen_->friendCirTableView(), IndexPath{0, 0}));
    auto* detail = dynamic_cast<TSRAppointStatusViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "详情");
    EXPECT_EQ(detail->messageMode(), "4");
    // Opened from a row, the detail reports back to this screen. Opened from the comment button
    // further down, it has neither a mode nor a delegate.
    EXPECT_EQ(detail->delegate().get(), screen_.get());
    nav_->popViewController(false);

    screen_->commentBtnClick(screen_->statusFrames()[0]->messageElement());
    detail = dynamic_cast<TSRAppointStatusViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->messageMode());
    EXPECT_FALSE(detail->delegate().get());
    nav_->popViewController(false);

    // Row 1 is status 8 by user 100, the signed-in user, so a tap on its avatar leads to the
    // user's own page. Row 0 by user 7 leads to that user's timeline.
    auto* own = dynamic_cast<TSRStatusCell*>(screen_->friendCirTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(own);
    screen_->iconTap(*own);
    EXPECT_EQ(top()->title(), "我的萨动");
    nav_->popViewController(false);
    auto* other = dynamic_cast<TSRStatusCell*>(screen_->friendCirTableView()->cellForRowAtIndexPath({0, 0}));
    // The timeline's title comes from the cell's name label; emptying it brings out the fallback
    // for a user without a name.
    other->nameLabel()->setText("");
    screen_->iconTap(*other);
    auto* timeline = dynamic_cast<appointTableViewController*>(top());
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->title(), "匿名");
    EXPECT_EQ(timeline->targetUserId(), "7");
}

TEST_F(MeetViewControllerTest, AfterADeletionInTheDetailTheNextAppearanceReloadsTheNewestPageOnce) {
    open();
    const auto before = server_.requestsTo("/api/friend.php").size();
    // Plays the part of the detail screen, which reports a deletion to its delegate. The call only
    // sets up the reload; the request goes out on the next appearance.
    screen_->backFromContentOfTheInterface(true);
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(server_.requestsTo("/api/friend.php").size(), before + 1);
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // The second appearance adds no request, so the first one has used up the pending reload.
    EXPECT_EQ(server_.requestsTo("/api/friend.php").size(), before + 1);
    const auto events = platform::services::AnalyticsClient::shared().eventIds();
    // Three appearances are counted: the first showing and the two returns from a pushed screen.
    EXPECT_EQ(std::count(events.begin(), events.end(), "tsr_meet_main"), 3);
}

// The feed actions, with the shared messaging client logged in to see the notices go out.
class MeetActionsTest : public MeetViewControllerTest {
protected:
    // Login comes before open() so that messaging is ready when a test presses a button. If an
    // ASSERT fails in here, GoogleTest skips the test body, so tests can use screen_ without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(logInToMessaging(bed_));
        open();
    }
    // Looks the element up afresh on each call, so it also fits after a reload has rebuilt the
    // rows. The index is not checked and must be below the number of rows.
    std::shared_ptr<TSRCircleOfFriendMessageElement> row(std::size_t i) const {
        return screen_->statusFrames()[i]->messageElement();
    }
    // mod chooses which reply is prepared, not what the button sends. The row's likeState decides
    // that, so it has to match: "praise" for a status not liked yet, "delpraise" for a liked one.
    void like(std::size_t rowIndex, const char* mod, const json& body) {
        reply("friend", mod, body);
        screen_->attitudeBtnClick(row(rowIndex));
        ASSERT_TRUE(settleNetwork());
    }

    platform::testing::ImTestBed bed_{home() / "im"};
};

TEST_F(MeetActionsTest, ALikeIsMarkedAndToldToTheAuthorButNeverToTheUser) {
    like(0, "praise", {{"resultCode", "0"}});
    EXPECT_EQ(lastRequest("friend", "praise")->field("messageUserId"), "7");
    EXPECT_EQ(row(0)->likeState, "1");
    auto notice = noticeTo("7");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->firstBody()->text(), CircleOfFriendsNotice::kLikeText);
    EXPECT_EQ(notice->ext()["othersUserNickName"], "n7");

    // A like on the user's own status is marked like the other, but no notice goes to "100".
    like(1, "praise", {{"resultCode", "0"}});   // the user's own status
    EXPECT_EQ(row(1)->likeState, "1");
    EXPECT_FALSE(noticeTo("100"));

    // The first like left row 0 at state "1", so the same button now sends an unlike. Successful
    // likes and unlikes show no message bar.
    like(0, "delpraise", {{"resultCode", "0"}});
    EXPECT_EQ(row(0)->likeState, "0");
    EXPECT_TRUE(messages().empty());
}

TEST_F(MeetActionsTest, LikeAndUnlikeRepliesShowTheirMessages) {
    struct Case {
        const char* mod;
        const char* code;
        const char* message;
        const char* likeState;
    };
    // Code "2" means the server already has the wanted state, so the row adopts it: a like goes
    // from "0" to "1", an unlike from "1" to "0". Code "500" leaves the state as it was.
    const Case cases[] = {
        {"praise", "2", "你已经点过赞了", "1"},
        {"delpraise", "2", "你还没有赞过", "0"},
        {"praise", "500", "服务器处理异常", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mod) + " " + c.code);
        platform::ui::MessageBarManager::shared().reset();
        // The button sends what the state asks for: set it so that the case's operation goes.
        ASSERT_TRUE((std::string(c.mod) == "praise" ? TSRMeetDao::deleteLikeWith : TSRMeetDao::addLikeWith)(
            std::string("9"), "4", std::string("100")));
        // The like was changed directly in the store, so the rows must be read again from there
        // before the button is pressed.
        screen_->loadFriendCirDataWithRefreshDataFlag(false, TSRMeetViewController::kAllCircle);
        like(0, c.mod, {{"resultCode", c.code}});
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(row(0)->likeState, c.likeState);
    }
    EXPECT_FALSE(noticeTo("7"));   // code 2 sends no notice
    platform::ui::MessageBarManager::shared().reset();
    ASSERT_TRUE(TSRMeetDao::deleteLikeWith(std::string("9"), "4", std::string("100")));
    screen_->loadFriendCirDataWithRefreshDataFlag(false, TSRMeetViewController::kAllCircle);
    // Answered whole without a body: the like cannot have been taken.
    server_.replyOnce("/api/friend.php", "praise", FixtureReply::json(R"({"standardCode":"0"})"));
    screen_->attitudeBtnClick(row(0));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(messages(), std::vector<std::string>{"服务器处理异常"});
}

// A like or an unlike answered "1": the status is gone (its author deleted it). It says so, and
// the status leaves the feed and every list of the store, so that nobody is offered it again.
TEST_F(MeetActionsTest, ALikeOnAStatusThatIsGoneSaysSoAndTheStatusLeavesTheFeedAndTheStore) {
    for (const char* mod : {"praise", "delpraise"}) {
        SCOPED_TRACE(mod);
        // The status goes into list "4", which feeds everyone's list, and list "1", which is read
        // by author. The second round needs this again, because the first round removed the status
        // from both.
        ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("9", "7"), "4"));
        ASSERT_TRUE(TSRMeetDao::addMessageWithElementDic(statusDic("9", "7"), "1"));
        ASSERT_TRUE((std::string(mod) == "praise" ? TSRMeetDao::deleteLikeWith : TSRMeetDao::addLikeWith)(
            std::string("9"), "4", std::string("100")));
        screen_->loadFriendCirDataWithRefreshDataFlag(false, TSRMeetViewController::kAllCircle);
        const auto ids = rowIds();
        // The row is searched for by id, so the test does not depend on where the status lands
        // after being added again.
        const auto gone = std::find(ids.begin(), ids.end(), "9");
        ASSERT_NE(gone, ids.end());
        platform::ui::MessageBarManager::shared().reset();
        like(static_cast<std::size_t>(gone - ids.begin()), mod, {{"resultCode", "1"}});
        EXPECT_EQ(messages(), std::vector<std::string>{"该朋友圈不存在"});
        EXPECT_EQ(rowIds(), std::vector<std::string>{"8"});
        EXPECT_EQ(TSRMeetDao::getAllCircleOfFriendsMessage(), std::vector<std::string>{"8"});
        EXPECT_TRUE(TSRMeetDao::getAllIdOfCircleOfFriendsMessageListWithUserId(std::string("7")).empty());
    }
    EXPECT_FALSE(noticeTo("7"));
}

TEST_F(MeetActionsTest, AStatusIsDeletedFromTheStoreOnlyOnceTheServerAgreed) {
    struct Case {
        FixtureReply reply;
        const char* message;
        bool stored;
    };
    // The successful deletion has to be last: the four failures keep status 8 in row 1, where each
    // round looks for it. A reply without a body is treated like a server error.
    const Case cases[] = {
        {envelopeReply({{"resultCode", "2"}}), "您没有权限删除该消息", true},
        {envelopeReply({{"resultCode", "1"}}), "该消息不存在", true},
        {envelopeReply({{"resultCode", "500"}}), "服务器处理异常", true},
        {FixtureReply::json(R"({"standardCode":"0"})"), "服务器处理异常", true},   // no body
        {envelopeReply({{"resultCode", "0"}}), "删除成功", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        platform::ui::MessageBarManager::shared().reset();
        server_.replyOnce("/api/friend.php", "delmessage", c.reply);
        auto* own = dynamic_cast<TSRStatusCell*>(screen_->friendCirTableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(own);
        ASSERT_TRUE(driver_.tap(own->deleteBtn()));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        const auto ids = TSRMeetDao::getAllCircleOfFriendsMessage();
        // Comparing the count with 1 also catches a status stored twice, not just a missing one.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "8") == 1, c.stored);
    }
    EXPECT_EQ(rowIds(), std::vector<std::string>{"9"});
}

TEST_F(MeetActionsTest, TheComposeMenuOpensTheComposeScreenWithTextPhotosOrTheCamera) {
    ASSERT_TRUE(driver_.tapId("composeButton"));
    // Simulated time has to pass for the menu to come up before one of its entries can be tapped.
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.tap("文字"));
    driver_.advance(1);
    auto* composeNav = dynamic_cast<platform::ui::NavigationController*>(screen_->presentedViewController());
    ASSERT_TRUE(composeNav);
    EXPECT_TRUE(dynamic_cast<ComposeViewController*>(composeNav->viewControllers().front().get()));
    // The compose screen must be gone before the menu is opened again, since each part of this
    // test looks at what the meet screen presents.
    screen_->dismissViewController(false);
    driver_.settle();

    ASSERT_TRUE(driver_.tapId("composeButton"));
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.tap("拍摄"));
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "Error");
    EXPECT_EQ(driver_.alert()->message, "你没有摄像头");
    driver_.tapAlertButton("确定");

    ASSERT_TRUE(driver_.tapId("composeButton"));
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.tap("相册"));
    driver_.advance(1);
    auto* picker = dynamic_cast<LumoAssetsPickerController*>(screen_->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumNumberOfSelectionPhoto(), 9);
    // The picker hands over three photos and announces the pick.
    std::vector<std::shared_ptr<const platform::ui::Image>> photos;
    for (int i = 0; i < 3; ++i) photos.push_back(platform::ui::Image::withColor(platform::ui::Color::red(), {4, 4}));
    screen_->LumoAssetsPickerControllerDidFinishPickingAssets(*picker, {});
    screen_->tessaroFinishPickingImage(photos);
    // The photos have to be handed over before this post, because the notification carries none
    // and is the signal to go on to composing.
    platform::NotificationCenter::defaultCenter().post(LumoAssetsPickerController::kActionSheetNotification);
    driver_.advance(0.7);
    // After 0.7 seconds the picker is gone and nothing has replaced it yet. The compose screen is
    // looked for after 1.2 seconds more, once the old dismissal is over.
    EXPECT_FALSE(screen_->presentedViewController());
    driver_.advance(0.2);
    driver_.advance(1);
    composeNav = dynamic_cast<platform::ui::NavigationController*>(screen_->presentedViewController());
    ASSERT_TRUE(composeNav);
    auto* compose = dynamic_cast<ComposeViewController*>(composeNav->viewControllers().front().get());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->imageArray().size(), 3u);

    // A pick made by another screen's picker (the compose screen's own) opens nothing here.
    screen_->dismissViewController(false);
    platform::NotificationCenter::defaultCenter().post(LumoAssetsPickerController::kActionSheetNotification);
    // Two seconds is longer than the 1.9 seconds allowed for the real pick above, so a compose
    // screen opened by mistake would have appeared by now.
    driver_.advance(2);
    EXPECT_FALSE(screen_->presentedViewController());
}

}  // namespace
