/*
 * Drives the me tab through a UI driver and a scripted server and checks its header, counters,
 * sign-in button, menu rows and invitation. Appearing makes the tab send a profile request and a
 * sign-in check, so a test queues its replies first, then shows the tab or pops back to it, and
 * compares once the network has settled. The header is drawn from the stored profile record.
 * Screens of other features turn up as entries in opened_, with the input they were handed.
 * Message bars and analytics events sit in shared managers, so the sign-in cases reset the first
 * and count the second from a base taken before the tap.
 */
#include "MeTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "core/TSRShareTools.h"
#include "me/TSRAnnounceViewController.h"
#include "me/TSREncodeViewController.h"
#include "me/TSRMeActivityViewController.h"
#include "me/TSRSetTableViewController.h"

#include "platform/foundation/Dates.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

using nlohmann::json;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

// Adds readers that turn a part of the tab into one comparable value, so a table of cases can hold
// the expected look as a plain string.
class MeViewControllerTest : public MeUiTest {
protected:
    // Back to the me tab from whatever was pushed on it; it appears again.
    void backToMeTab() {
        // Appearing again sends the profile request and the sign-in check. A reply queued before
        // this call is used up here, and what follows the call already sees its effect.
        nav_->popToRootViewController(false);
        driver_.settle();
        EXPECT_TRUE(settleNetwork());
    }
    // A missing image gives an empty string, so "" in an expectation means that no badge is shown.
    std::string badgeOf(const TSRMeViewController& me) const {
        auto image = me.vipIcon()->image();
        return image ? image->name() : std::string();
    }
    // Joins title and background name with a bar, as in "已签到|sign_box1". A button without a
    // background would leave nothing after the bar, so a lost image fails the comparison too.
    std::string signLook(const TSRMeViewController& me) const {
        auto background = me.signBtn()->backgroundImage(platform::ui::ControlState::Normal);
        return me.signBtn()->currentTitle() + "|" + (background ? background->name() : std::string());
    }
    // Null when the table has no cell for the row, as for one scrolled out of sight. The title is
    // found by position, as the second subview of the content view; a cell that adds its views in
    // another order breaks this.
    platform::ui::Label* rowTitle(const IndexPath& path) const {
        auto* cell = me_->tableView()->cellForRowAtIndexPath(path);
        return cell ? dynamic_cast<platform::ui::Label*>(cell->contentView()->subviews().at(1).get()) : nullptr;
    }
};

}  // namespace

// Takes the header through three states in turn: the stored record, a refused reply and an
// accepted one.
TEST_F(MeViewControllerTest, TheHeaderShowsTheStoredProfileAndFollowsTheProfileReply) {
    // The membership ends at 2025-01-01 00:00 in Beijing.
    storeOwnProfile({{"userNickName", "果园老王"}, {"userSignature", "种树"}, {"userVIPState", "3"},
                     {"userVIPExpireDate", "1735660800"}});
    auto me = showMeTab();
    EXPECT_EQ(me->title(), "我");
    EXPECT_EQ(me->titleLabel()->text(), "果园老王");
    // Measured in the 14-point font (14 points a Chinese character here) plus 10.
    EXPECT_EQ(me->titleLabel()->frame(), Rect(95, 15, 66, 25));
    EXPECT_EQ(me->signLabel()->text(), "种树");
    EXPECT_EQ(badgeOf(*me), "6_month_vip_icon.png");
    EXPECT_FALSE(me->expireDateLabel()->isHidden());
    // The stored seconds are 16:00 UTC on 31 December 2024, so this date comes out only where the
    // device zone is at least eight hours ahead of UTC.
    EXPECT_EQ(me->expireDateLabel()->text(), "您的会员将于:\n2025年01月01日到期");

    // Asker and target are the same id: the tab asks for the user's own profile.
    const auto info = lastRequest("member", "getinfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->field("userId"), kUser);
    EXPECT_EQ(info->field("targetUserId"), kUser);
    EXPECT_EQ(info->field("invisibleVisitFlag"), "1");
    // Checking and signing in share one endpoint and differ in the operation field. Appearing has
    // to send "check"; the tap on the button is what sends "sign".
    const auto check = lastRequest("friend", "signin");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->field("operation"), "check");
    EXPECT_EQ(check->field("userId"), kUser);

    // A profile reply with another code changes nothing; a fresh one (stored by the request
    // before the tab hears it) redraws the header: the membership has ended.
    push(std::make_shared<platform::ui::ViewController>());
    // The refused reply carries a different nickname on purpose: a header drawn from it would read
    // "别人".
    reply("member", "getinfo", wholeProfile(kUser, {{"resultCode", "1"}, {"userNickName", "别人"}}));
    backToMeTab();
    EXPECT_EQ(me->titleLabel()->text(), "果园老王");
    push(std::make_shared<platform::ui::ViewController>());
    reply("member", "getinfo", wholeProfile(kUser, {{"userNickName", "老王"}, {"userVIPState", "0"}}));
    backToMeTab();
    EXPECT_EQ(me->titleLabel()->text(), "老王");
    // The label is measured again for the shorter name: 2 characters × 14 points + 10 = 38, down
    // from 66.
    EXPECT_EQ(me->titleLabel()->frame().width(), 38);
    EXPECT_EQ(badgeOf(*me), "");
    EXPECT_TRUE(me->expireDateLabel()->isHidden());
}

// The tab is shown once. After that each case changes the zone and the stored record and calls
// updateUI() itself, so the look follows from the record and not from a new reply.
TEST_F(MeViewControllerTest, TheBadgeAndTheExpiryFollowTheMembershipInEveryZone) {
    auto me = showMeTab();
    struct Case {
        const char* state;
        const char* expiry;
        const char* zone;
        const char* badge;
        const char* date;   // nullptr: no expiry line
    };
    // States 1 to 5 stand for badges of 1, 3, 6, 12 and 120 months. State 0 and an empty state
    // show neither badge nor date, even with an expiry in 2030. The Etc names count the other way
    // round: Etc/GMT+11 is eleven hours behind UTC, where 12:00 UTC is 01:00, and Etc/GMT-11 is
    // eleven ahead, where it is 23:00 of the same day.
    const Case cases[] = {
        {"0", "1893499200", "Asia/Shanghai", "", nullptr},
        {"", "1893499200", "Asia/Shanghai", "", nullptr},
        {"1", "1893499200", "Asia/Shanghai", "1_month_vip_icon.png", "2030年01月01日"},
        {"2", "1893499200", "Asia/Shanghai", "3_month_vip_icon.png", "2030年01月01日"},
        {"4", "1893499200", "Asia/Shanghai", "12_month_vip_icon.png", "2030年01月01日"},
        // 12:00 UTC on 1 January 2030 is that day from UTC-11 to UTC+11.
        {"5", "1893499200", "Etc/GMT+11", "120_month_vip_icon.png", "2030年01月01日"},
        {"5", "1893499200", "Etc/GMT-11", "120_month_vip_icon.png", "2030年01月01日"},
        {"5", "1893499200", "UTC", "120_month_vip_icon.png", "2030年01月01日"},
        // Half past midnight on 1 January 2030 in Beijing is still 31 December in UTC.
        {"3", "1893429000", "Asia/Shanghai", "6_month_vip_icon.png", "2030年01月01日"},
        {"3", "1893429000", "UTC", "6_month_vip_icon.png", "2029年12月31日"},
        // A ten-year membership bought now ends after 2038: the seconds need 64 bits.
        {"5", "2208960000", "Asia/Shanghai", "120_month_vip_icon.png", "2040年01月01日"},
        {"5", "4102444800", "UTC", "120_month_vip_icon.png", "2100年01月01日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.zone + " " + c.expiry);
        // Set before updateUI(), which turns the seconds into a date of this zone.
        ASSERT_TRUE(platform::dates::setDeviceTimeZone(c.zone));
        // The old record goes first, so that no field of the case before can show through in this
        // one.
        ASSERT_TRUE(TSRUserProfileDao::deleteUserBaseInfoWithUserId(kUser));
        storeOwnProfile({{"userVIPState", c.state}, {"userVIPExpireDate", c.expiry}});
        me->updateUI();
        EXPECT_EQ(badgeOf(*me), c.badge);
        // A null date in the table means a hidden label; its text is then left unchecked.
        EXPECT_EQ(me->expireDateLabel()->isHidden(), c.date == nullptr);
        if (c.date) {
            EXPECT_EQ(me->expireDateLabel()->text(), std::string("您的会员将于:\n") + c.date + "到期");
        }
    }
}

// The counters come from the stored friends and the header from the profile record, so one can be
// filled while the other is empty.
TEST_F(MeViewControllerTest, WithoutAStoredProfileTheHeaderIsEmptyButTheCountersCount) {
    addFriend("201", "甲", "1");
    addFriend("202", "乙", "1");
    addFriend("203", "丙", "3");
    auto me = showMeTab();
    EXPECT_EQ(me->headImage()->image(), TSRSystemInfoTool::getUserDefaultAvatarImage());
    EXPECT_EQ(me->titleLabel()->text(), "");
    EXPECT_EQ(me->signLabel()->text(), "");
    EXPECT_EQ(badgeOf(*me), "");
    EXPECT_TRUE(me->expireDateLabel()->isHidden());
    // The last argument of addFriend decides the counter: two entries with "1" count in the first,
    // one with "3" in the second, and no entry with "2" leaves "0" in the third.
    EXPECT_EQ(me->counter(0)->meTitleLabel()->text(), "2");
    EXPECT_EQ(me->counter(1)->meTitleLabel()->text(), "1");
    EXPECT_EQ(me->counter(2)->meTitleLabel()->text(), "0");

    // Neither the avatar nor the header opens a card without a record.
    ASSERT_TRUE(driver_.tapId("headBtn"));
    ASSERT_TRUE(driver_.tapIn(me->tableView()->tableHeaderView().get(), {250, 92}));
    // Gives an animated push time to run, so that finding nothing opened does not just mean
    // looking too early.
    driver_.advance(0.5);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(top(), me.get());

    // The invitation still goes out, with an empty nickname.
    ASSERT_TRUE(driver_.selectRow(me->tableView().get(), IndexPath{2, 4}));
    // The share sheet is not a pushed screen. It is found as the pending request of the share
    // client.
    auto sheet = platform::services::ShareClient::shared().pendingRequest();
    ASSERT_TRUE(sheet);
    // The nickname stands right before "邀请您"; when it is empty, the second line starts with those
    // words.
    EXPECT_EQ(sheet->content.title, "我为特萨罗代言 \n邀请您赚钱啦！");
}

// Follows the numbers into the lists they stand for: the list a counter opens must hold as many
// users as the counter shows.
TEST_F(MeViewControllerTest, TheHeaderAndTheCountersOpenTheOwnCardAndTheFriendLists) {
    storeOwnProfile({{"userNickName", "果园老王"}});
    addFriend("201", "甲", "1");
    addFriend("202", "乙", "1");
    addFriend("203", "丙", "3");
    addFriend("204", "丁", "2");
    auto me = showMeTab();
    EXPECT_EQ(me->counter(0)->meDetailLabel()->text(), "好友");
    // Three counters share the 320 points of width without rounding, so the third starts at 2 ×
    // 320 / 3 = 640 / 3.
    EXPECT_EQ(me->counter(0)->frame(), Rect(0, 105, 320.0 / 3, 32));
    EXPECT_EQ(me->counter(2)->frame().x(), 640.0 / 3);

    struct Case {
        int tag;
        const char* screen;
        const char* attentionTitle;
        std::size_t users;
    };
    // The relation numbers do not follow the tags: "1" is tag 0, "3" is tag 1 and "2" is tag 2.
    // Fans are offered "关注他", to follow them, and the other two lists "取消关注", to stop following.
    const Case cases[] = {
        {0, "friend list 好友", "取消关注", 2},
        {1, "friend list 粉丝", "关注他", 1},
        {2, "friend list 关注", "取消关注", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Emptied for each tap, so that a size of 1 proves this tap opened exactly one screen.
        opened_.clear();
        ASSERT_TRUE(driver_.tap(me->counter(c.tag).get()));
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0].screen, c.screen);
        EXPECT_EQ(opened_[0].attentionTitle, c.attentionTitle);
        EXPECT_EQ(opened_[0].userCount, c.users);
        backToMeTab();
    }

    // A new fan counts at the next appearance.
    addFriend("205", "戊", "3");
    // Covers the tab only to make it appear again. The fans then go from 1 to 2 with the friend
    // added above.
    push(std::make_shared<platform::ui::ViewController>());
    backToMeTab();
    EXPECT_EQ(me->counter(1)->meTitleLabel()->text(), "2");

    // The avatar and a tap elsewhere on the header open the own card with the stored record.
    for (bool onAvatar : {true, false}) {
        SCOPED_TRACE(onAvatar);
        opened_.clear();
        ASSERT_TRUE(onAvatar ? driver_.tapId("headBtn")
                             : driver_.tapIn(me->tableView()->tableHeaderView().get(), {250, 92}));
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0].screen, "own name card");
        // Stops the test here if no record was handed over, since the next line reads through it.
        ASSERT_TRUE(opened_[0].user);
        EXPECT_EQ(opened_[0].user->userNickName, "果园老王");
        backToMeTab();
    }
}

// Runs the two kinds of reply apart: first the check sent on appearing, then the answer to a tap.
// They treat a missing code differently, see the tables below.
TEST_F(MeViewControllerTest, TheSignInButtonTakesTheLookOfEachReply) {
    struct CheckCase {
        const char* name;
        json body;
        const char* look;
        std::optional<std::string> tenYear, agency;
    };
    // For a check only code 0 gives the unsigned look; a reply without a code shows the signed
    // one. The fields activity and isAgency are taken over as they came, and a field left out ends
    // as nullopt, as in the last case.
    const CheckCase checks[] = {
        {"not yet", {{"resultCode", "0"}, {"activity", "1"}, {"isAgency", "1"}}, "       签到|sign_box", "1", "1"},
        {"signed", {{"resultCode", "1"}, {"activity", "0"}, {"isAgency", "0"}}, "已签到|sign_box1", "0", "0"},
        {"no code", {{"isAgency", "0"}}, "已签到|sign_box1", std::nullopt, "0"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        reply("friend", "signin", c.body);
        auto me = showMeTab();
        EXPECT_EQ(signLook(*me), c.look);
        EXPECT_EQ(me->isTenYearActivityNowUnderway(), c.tenYear);
        EXPECT_EQ(me->isAgency(), c.agency);
    }

    // Signed in yesterday, the tab still loaded: the next day's check brings the unsigned look back.
    {
        // Starts from the signed look, so that the change below can come only from the new check.
        auto me = showMeTab();
        EXPECT_EQ(signLook(*me), "已签到|sign_box1");
        push(std::make_shared<platform::ui::ViewController>());
        reply("friend", "signin", {{"resultCode", "0"}});
        backToMeTab();
        EXPECT_EQ(signLook(*me), "       签到|sign_box");
    }

    struct SignCase {
        const char* name;
        std::optional<json> body;   // nullopt: answered whole without a body
        const char* look;
        bool thanks;
    };
    // For a sign-in the code must be there: 0 signs in with thanks, 1 was signed before and gets
    // none, and the other answers leave the button unsigned. The second case sends its code as a
    // JSON number, which has to count the same as a string.
    const SignCase signs[] = {
        {"signed now", json{{"resultCode", "0"}}, "已签到|sign_box1", true},
        {"already today", json{{"resultCode", 1}}, "已签到|sign_box1", false},
        {"other code", json{{"resultCode", "2"}}, "       签到|sign_box", false},
        // A reply that gives no code has not said the member signed in.
        {"no code", json::object(), "       签到|sign_box", false},
        {"failed", std::nullopt, "       签到|sign_box", false},
    };
    for (const auto& c : signs) {
        SCOPED_TRACE(c.name);
        // The check answers "not yet" first, so that the button starts unsigned and a wrong change
        // of look would be seen.
        reply("friend", "signin", {{"resultCode", "0"}});
        auto me = showMeTab();
        // Drops bars shown while the tab opened; bars() below then holds only what the tap caused.
        platform::ui::MessageBarManager::shared().reset();
        // The analytics client is shared and keeps the events of earlier cases, so the count is
        // compared with this base.
        const auto events = platform::services::AnalyticsClient::shared().eventIds().size();
        // Queued only now, after the tab has appeared. Check and sign-in use the same endpoint,
        // and a reply queued earlier would have gone to the check.
        if (c.body) reply("friend", "signin", *c.body);
        else server_.replyOnce("/api/friend.php", "signin", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
        ASSERT_TRUE(driver_.tapId("signBtn"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastRequest("friend", "signin")->field("operation"), "sign");
        // The tap is counted once whatever the server answers, the failed case included.
        EXPECT_EQ(platform::services::AnalyticsClient::shared().eventIds().size(), events + 1);
        EXPECT_EQ(platform::services::AnalyticsClient::shared().eventIds().back(), "tsr_me_signIn");
        EXPECT_EQ(signLook(*me), c.look);
        EXPECT_EQ(bars(), c.thanks ? std::vector<std::string>{"恭喜/签到成功"} : std::vector<std::string>{});
    }
}

// A sign-in whose answer was lost is looked for in today's sign-in state.
class MeSignInAnswerLostTest : public OrderAnswerLostChecks<MeViewControllerTest> {};

// The sign-in and the request that looks for it afterwards go to the same endpoint. Code 0 then
// says the member has not signed in today and code 1 that the sign-in did arrive.
TEST_F(MeSignInAnswerLostTest, ALostSignInIsCheckedInTodaysStateAndToldOnce) {
    // Kept outside the lambdas, because the first one opens the tab and the one that compares the
    // look needs it later.
    std::shared_ptr<TSRMeViewController> me;
    expectLostAnswersSettled({"a sign-in",
                              [&] {
                                  // The tab must start unsigned, or the look could not tell a
                                  // sign-in that was carried out from one that was not.
                                  reply("friend", "signin", {{"resultCode", "0"}});
                                  me = showMeTab();
                              },
                              [this] { ASSERT_TRUE(driver_.tapId("signBtn")); },
                              [this] { push(std::make_shared<platform::ui::ViewController>()); }, "friend", "signin",
                              "friend", "signin", {{"resultCode", "0"}}, {{"resultCode", "1"}}, "恭喜/签到成功", "",
                              "me.signin",
                              [&](bool carried) {
                                  // With another screen on top the look of the tab is not
                                  // compared.
                                  if (nav_->topViewController() != me.get()) return;
                                  EXPECT_EQ(signLook(*me), carried ? "已签到|sign_box1" : "       签到|sign_box");
                              },
                              nullptr, false, true, true});
}

// The purchase screen gets the activity and agency values the tab holds at the moment of the tap,
// so the test taps once after a failed check and once after an answered one.
TEST_F(MeViewControllerTest, TheVipButtonHandsOnWhatTheLastCheckSaid) {
    // The check fails: the values the tab starts with stay.
    server_.replyOnce("/api/friend.php", "signin", platform::testing::FixtureReply::withStatus(500));
    auto me = showMeTab();
    auto items = me->navigationItem().rightBarButtonItems();
    // Both items are indexed below, so a wrong number of them has to end the test here.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->customView()->frame().size, (platform::ui::Size{50, 25}));
    EXPECT_EQ(items[1]->customView()->frame().size, (platform::ui::Size{1, 20}));
    ASSERT_TRUE(driver_.tapId("vipButton"));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].screen, "vip purchase");
    // These two are the starting values, "1" for the activity and "0" for the agency, as no check
    // has replaced them yet.
    EXPECT_EQ(opened_[0].tenYearActivity, "1");
    EXPECT_EQ(opened_[0].isAgency, "0");

    // The reply leaves out activity on purpose and is queued before the tab appears again and
    // asks.
    reply("friend", "signin", {{"resultCode", "1"}, {"isAgency", "1"}});
    backToMeTab();
    ASSERT_TRUE(driver_.tapId("vipButton"));
    ASSERT_EQ(opened_.size(), 2u);
    // An answered check replaces both values: the missing activity turns the earlier "1" into
    // nullopt, where the failed check had left it alone.
    EXPECT_EQ(opened_[1].tenYearActivity, std::nullopt);
    EXPECT_EQ(opened_[1].isAgency, "1");
}

// Row 4 of the last section is left out of the table, since it opens no screen; it follows after
// the loop.
TEST_F(MeViewControllerTest, EveryRowOpensItsScreenWithItsInput) {
    storeOwnProfile({{"userNickName", "果园老王"}});
    auto me = showMeTab();
    // A case names either a recorded screen of another feature or a predicate for a real
    // controller of this one. The predicate is empty for recorded screens and must not be called
    // for them.
    struct Case {
        IndexPath path;
        const char* recorded;   // a screen of another feature, or nullptr
        bool withOwnRecord;
        std::function<bool(platform::ui::ViewController*)> isOwnScreen;
    };
    // Builds a predicate from a typed null pointer. The pointer is never read; it only carries the
    // type that the inner dynamic_cast tests for.
    auto is = [](auto* typed) {
        return [](platform::ui::ViewController* top) {
            return dynamic_cast<std::remove_pointer_t<decltype(typed)>*>(top) != nullptr;
        };
    };
    const Case cases[] = {
        {{0, 0}, "address book", false, {}},
        {{0, 1}, "level 1", false, {}},
        {{0, 2}, "level 10", false, {}},
        {{1, 0}, nullptr, false, is(static_cast<TSRMeActivityViewController*>(nullptr))},
        {{1, 1}, "mine tickets", false, {}},
        {{1, 2}, "wish mall", false, {}},
        {{1, 3}, "payout account", true, {}},
        {{2, 0}, nullptr, false, is(static_cast<TSRAnnounceViewController*>(nullptr))},
        {{2, 1}, nullptr, false, is(static_cast<TSREncodeViewController*>(nullptr))},
        {{2, 2}, "visitors", false, {}},
        {{2, 3}, "fruit basket", true, {}},
        {{2, 5}, "recharge", false, {}},
        {{2, 6}, nullptr, false, is(static_cast<TSRSetTableViewController*>(nullptr))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.path.section) + "," + std::to_string(c.path.row));
        opened_.clear();
        ASSERT_TRUE(driver_.selectRow(me->tableView().get(), c.path));
        // Lets the animated push finish before top() is read.
        driver_.advance(0.5);
        // A row that opens nothing stops the test here, before the checks below would look at the
        // tab itself.
        ASSERT_NE(top(), me.get());
        if (c.recorded) {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0].screen, c.recorded);
            if (c.withOwnRecord) {
                // The screen gets the record the tab holds at this moment.
                EXPECT_EQ(opened_[0].user, me->user());
            }
        } else {
            // A screen of this feature is pushed for real and leaves no entry, so an entry here
            // would mean that the row went somewhere else.
            EXPECT_TRUE(opened_.empty());
            EXPECT_TRUE(c.isOwnScreen(top()));
        }
        // Matches only for the row that opens the code card, which must show the tab's own record.
        if (auto* card = dynamic_cast<TSREncodeViewController*>(top())) {
            ASSERT_TRUE(card->userElement());
            EXPECT_EQ(card->userElement(), me->user());
        }
        // The next row is selected on the tab's table, so the tab has to be on top again.
        backToMeTab();
    }
    // The invitation opens the share sheet and stays on the tab.
    ASSERT_TRUE(driver_.selectRow(me->tableView().get(), IndexPath{2, 4}));
    EXPECT_EQ(top(), me.get());
    EXPECT_TRUE(platform::services::ShareClient::shared().pendingRequest());
}

// Checks the count in the connection titles first, then compares the visible cells with one table
// of looks before, during and after a scroll.
TEST_F(MeViewControllerTest, EveryRowKeepsItsOwnLookWhenTheMenuScrolls) {
    struct CountCase {
        std::optional<long long> stored;
        const char* title;
    };
    // A count is added only when it is stored and above zero: nothing and 0 both give the bare
    // title, 12 gives "(12)". The order matters, as the last case leaves 12 stored and the menu
    // below expects "一度人脉(12)".
    for (const auto& c : {CountCase{std::nullopt, "一度人脉"}, CountCase{0, "一度人脉"}, CountCase{12, "一度人脉(12)"}}) {
        SCOPED_TRACE(c.title);
        if (c.stored) defaults().set("level1_connections_total_num", *c.stored);
        else defaults().remove("level1_connections_total_num");
        EXPECT_EQ(TSRMeViewController::connectionRowTitle("一度人脉", "level1_connections_total_num"), c.title);
    }
    // Stored before the tab is shown, as the row titles are built from it.
    defaults().set("addressBook_connections_total_num", 3);
    auto me = showMeTab();
    struct Look {
        IndexPath path;
        const char* title;
        double font;
        bool line;
    };
    // The line is missing on the last rows of the first two sections, {0, 2} and {1, 3}, but stays
    // on the last row of the third.
    const Look looks[] = {
        {{0, 0}, "通讯录联系人(3)", 17, true}, {{0, 1}, "一度人脉(12)", 17, true}, {{0, 2}, "多维度人脉", 16, false},
        {{1, 0}, "十年VIP免费抢", 16, true},   {{1, 1}, "矿券兑换", 16, true},       {{1, 2}, "愿望商城", 16, true},
        {{1, 3}, "支付宝账户", 16, false},     {{2, 0}, "公告", 16, true},           {{2, 1}, "我的二维码", 17, true},
        {{2, 2}, "最近来访", 17, true},        {{2, 3}, "我的萨罗篮", 17, true},     {{2, 4}, "邀请好友", 16, true},
        {{2, 5}, "充值", 16, true},            {{2, 6}, "设置", 16, true},
    };
    // Compares the cells on screen and returns how many there were. Callers need that number: with
    // no cell visible the loop would pass without comparing anything.
    auto checkVisible = [&] {
        int seen = 0;
        for (const auto& l : looks) {
            auto* cell = me->tableView()->cellForRowAtIndexPath(l.path);
            if (!cell) continue;
            ++seen;
            SCOPED_TRACE(l.title);
            auto* title = rowTitle(l.path);
            // EXPECT and a continue stand in for ASSERT, which cannot be used in a lambda that
            // returns a value.
            EXPECT_TRUE(title);
            if (!title) continue;
            EXPECT_EQ(title->text(), l.title);
            EXPECT_EQ(title->font().pointSize(), l.font);
            // Line and flame are found by position, as third and fourth subview of the content
            // view, and are present but hidden where a row does not show them.
            EXPECT_EQ(!cell->contentView()->subviews().at(2)->isHidden(), l.line);
            // Only {1, 0} has the flame, and its title sits 2.5 points lower. A cell that served
            // this row before must lose both when it shows another.
            const bool flame = l.path.section == 1 && l.path.row == 0;
            EXPECT_EQ(!cell->contentView()->subviews().at(3)->isHidden(), flame);
            EXPECT_EQ(title->frame().y(), flame ? 12.5 : 10);
            // Only the payout account row shows a selection.
            EXPECT_EQ(cell->selectionStyle() != platform::ui::TableViewCellSelectionStyle::None,
                      l.path.section == 1 && l.path.row == 3);
        }
        return seen;
    };
    EXPECT_GT(checkVisible(), 5);
    // Scrolls to the end, so that other rows come into view and are compared with the same table.
    ASSERT_TRUE(driver_.pull(me->tableView().get(), platform::testing::UiDriver::Direction::Up));
    driver_.advance(1);
    EXPECT_GT(checkVisible(), 5);
    // Makes sure the pull reached the last row, or the comparison above would have seen the same
    // cells again.
    EXPECT_TRUE(me->tableView()->cellForRowAtIndexPath({2, 6}));
    ASSERT_TRUE(driver_.pull(me->tableView().get(), platform::testing::UiDriver::Direction::Down));
    driver_.advance(1);
    EXPECT_GT(checkVisible(), 5);
    EXPECT_TRUE(me->tableView()->cellForRowAtIndexPath({0, 0}));
    // The gap of 25 points separates sections; after the last one there is none.
    EXPECT_EQ(me->tableView()->rectForFooterInSection(0).height(), 25);
    EXPECT_EQ(me->tableView()->rectForFooterInSection(2).height(), 0);
}

// The same failure is played twice, once with the tab in view and once with it covered, and only
// the first may show a bar.
TEST_F(MeViewControllerTest, AFailedProfileLoadSaysSoOnlyWhileTheTabShows) {
    server_.replyOnce("/api/member.php", "getinfo", platform::testing::FixtureReply::withStatus(500));
    auto me = showMeTab();
    EXPECT_EQ(bars(), std::vector<std::string>{"提示/数据加载失败"});
    auto& analytics = platform::services::AnalyticsClient::shared();
    // The last analytics record belongs to the tab, which shows that its appearance was reported.
    EXPECT_EQ(analytics.records().back()["page"], "TSRMeViewController");

    // The tab asks as it appears; another screen covers it before the answer comes.
    push(std::make_shared<platform::ui::ViewController>());
    EXPECT_EQ(analytics.records().back()["type"], "pageEnd");
    // Removes the bar of the first failure, which would otherwise be counted below.
    platform::ui::MessageBarManager::shared().reset();
    server_.replyOnce("/api/member.php", "getinfo", platform::testing::FixtureReply::withStatus(500));
    // backToMeTab() would not do here, because it waits for the network. The pop sends the request
    // and the push covers the tab before the answer is let through.
    nav_->popToRootViewController(false);
    push(std::make_shared<platform::ui::ViewController>());
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(bars(), std::vector<std::string>{});
}

// Calls the share tool directly, without the tab, and plays the three ways a share can end:
// failed, done and cancelled.
TEST_F(MeViewControllerTest, TheInvitationCarriesTheOwnNameAndAddressAndSaysHowItWent) {
    storeOwnProfile({{"userNickName", "果园老王"}});
    auto& share = platform::services::ShareClient::shared();
    TSRShareTools::showInviteShare();
    auto sheet = share.pendingRequest();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->content.content, "指尖上的愿望，特萨罗等待您的加入！");
    // One text fills all three fields of the content.
    EXPECT_EQ(sheet->content.defaultContent, sheet->content.content);
    EXPECT_EQ(sheet->content.description, sheet->content.content);
    EXPECT_EQ(sheet->content.title, "我为特萨罗代言 \n果园老王邀请您赚钱啦！");
    EXPECT_EQ(sheet->content.url, TSRSystemInfoTool::getUserInviteUrl());
    EXPECT_EQ(sheet->content.mediaType, 2);
    EXPECT_EQ(sheet->content.imageData.substr(0, 3), "\xFF\xD8\xFF");   // a JPEG
    EXPECT_TRUE(sheet->platforms.empty());
    EXPECT_TRUE(sheet->statusBarTips);

    // The share client is not registered here: the share fails.
    share.choose(platform::services::SharePlatform::WeChatSession);
    // The outcome arrives only after the choice, so the alert is looked for once this has run.
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "Sorry");
    EXPECT_EQ(driver_.alert()->message, "分享失败，应用没安装 ，或请看日志错误描述");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));

    // With the app registered and QQ connected the share can succeed. A new sheet is opened for
    // it, as the first one has had its answer.
    share.registerApp("key");
    share.connectQQ("qq");
    TSRShareTools::showInviteShare();
    share.choose(platform::services::SharePlatform::QQ);
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "特萨罗");
    EXPECT_EQ(driver_.alert()->message, "分享成功");
    EXPECT_EQ(driver_.alert()->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(driver_.tapAlertButton("OK"));

    TSRShareTools::showInviteShare();
    share.cancelPending();
    driver_.settle();
    // Cancelling is the user's own choice and is answered with no alert at all.
    EXPECT_FALSE(driver_.alert());
}
