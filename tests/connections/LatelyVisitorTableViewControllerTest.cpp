/*
 * Drives the recent-visitors screen with canned "getvisits" replies and checks what it shows,
 * sends and logs. Two plain tests cover the static rules for the time text and the row cap. The
 * fixture tests open the screen on a first page, then pull the footer for more. A reply has to be
 * queued before the action that triggers its request, which is why both openWith and pull queue
 * first. Paging is judged by the cursors found in the requests the test server recorded.
 */
#include "ConnectionsTest.h"

#include "connections/TSRLatelyVisitorTableViewController.h"
#include "connections/TSRVisitLatelyCell.h"

#include "platform/services/AnalyticsClient.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

// Visitors `from`..`from + count - 1`, each visit a minute before the one listed before it.
json visitors(int from, int count) {
    json list = json::array();
    for (int i = from; i < from + count; ++i) {
        // Id, name, time and VIP state all follow from i, so expectations can be worked out:
        // visitor 1 has id 501, a time of 1714525447 and vipState "1". The VIP state wraps after
        // 6.
        list.push_back({{"userId", std::to_string(500 + i)},
                        {"userAvatar", ""},
                        {"userNickName", "访客" + std::to_string(i)},
                        {"visitTime", std::to_string(1714525507 - 60 * i)},
                        {"vipState", std::to_string(i % 7)}});
    }
    return {{"resultCode", "0"}, {"recentVisitorList", list}};
}

class LatelyVisitorTableViewControllerTest : public ConnectionsUiTest {
protected:
    void openWith(const std::optional<json>& firstPage) {
        replyOrFail("getvisits", firstPage);
        screen_ = std::make_shared<TSRLatelyVisitorTableViewController>();
        open(screen_);
    }
    void pull(const std::optional<json>& body) {
        replyOrFail("getvisits", body);
        screen_->footer()->beginRefreshing();
        ASSERT_TRUE(settleNetwork());
    }
    int rows() { return screen_->tableView()->numberOfRowsInSection(0); }
    std::vector<std::string> cursorsAsked() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/member.php")) out.push_back(r.field("oldestTime"));
        return out;
    }
    // The analytics lines of the page: "pageBegin", "pageEnd" and event ids, in order.
    static std::vector<std::string> analytics() {
        std::vector<std::string> out;
        for (const auto& r : platform::services::AnalyticsClient::shared().records()) {
            // A record with this page name gives its type, so the event branch is reached just by
            // records without that page. Event ids are therefore collected whichever page logged
            // them.
            if (r.value("page", "") == "TSRLatelyViewController") out.push_back(r.value("type", ""));
            else if (r.value("type", "") == "event") out.push_back(r.value("id", ""));
        }
        return out;
    }

    std::shared_ptr<TSRLatelyVisitorTableViewController> screen_;
};

TEST(LatelyVisitorRules, VisitTimesReadInTheDeviceZoneWithMinutesBetweenHoursAndSeconds) {
    // The expected texts are eight hours ahead of UTC, so the zone has to stay pinned while the
    // cases run. An absent time reads as second 0, which gives 08:00:00 on the first day of 1970.
    PinnedZone zone;
    struct Case {
        std::optional<std::string> seconds;
        std::string text;
    };
    // In the first case month and minute are both 05 and could be swapped unnoticed; the second,
    // with month 12 and minute 07, tells them apart. The fraction .9 is dropped, not rounded up to
    // 10:07:01.
    const Case cases[] = {
        {"1714525507", "2024年05月01日09:05:07"},
        {"1733191620", "2024年12月03日10:07:00"},
        {"1733191620.9", "2024年12月03日10:07:00"},
        {std::nullopt, "1970年01月01日08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds.value_or("(absent)"));
        EXPECT_EQ(TSRLatelyVisitorTableViewController::visitTimeText(c.seconds), c.text);
    }
}

TEST(LatelyVisitorRules, MembersWithoutVipSeeFiveVisitorsAtMost) {
    struct Case {
        std::size_t held;
        const char* vip;
        int rows;
    };
    // The cap applies to the state "0": 12 held become 5, while 3 stay 3. An empty state is not
    // capped and shows all 12.
    for (const Case& c : {Case{12, "0", 5}, Case{5, "0", 5}, Case{3, "0", 3}, Case{12, "1", 12}, Case{12, "", 12}}) {
        SCOPED_TRACE(std::to_string(c.held) + " held, VIP " + c.vip);
        EXPECT_EQ(TSRLatelyVisitorTableViewController::shownVisitorCount(c.held, c.vip), c.rows);
    }
}

TEST_F(LatelyVisitorTableViewControllerTest, VisitorsPageByTheLastVisitTimeAndACapHidesTheRestWithoutVip) {
    openWith(visitors(0, 12));
    EXPECT_EQ(screen_->title(), "最近来访");
    EXPECT_EQ(rows(), 5);
    pull(visitors(12, 3));
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(screen_->recentlyArr().size(), 15u);
    // The cursor comes from the last visitor held, not the last one shown: with 12 held and 5
    // visible it is the time of visitor 11, 660 seconds before the first.
    EXPECT_EQ(cursorsAsked(), (std::vector<std::string>{"", std::to_string(1714525507 - 60 * 11)}));
    EXPECT_EQ(lastRequest("member", "getvisits")->field("userId"), "100");

    // The cap is worked out again on reload from the stored state, so the 10 hidden visitors
    // appear without another request.
    defaults().setString("login_userVIPState", "2");
    screen_->tableView()->reloadData();
    EXPECT_EQ(rows(), 15);
    auto* cell =
        dynamic_cast<TSRVisitLatelyCell*>(screen_->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->userNickNameLabel()->text(), "访客1");
    // Row 1 is visitor 1, a minute before 09:05:07.
    EXPECT_EQ(cell->timeLabel()->text(), "2024年05月01日09:04:07");
    EXPECT_EQ(imageName(cell->vipFlagImage()->image()), "1_month_vip_cover_small_icon.png");
    EXPECT_TRUE(bars().empty());
}

TEST_F(LatelyVisitorTableViewControllerTest, EmptyRefusedAndFailedPagesSayWhatHappenedAndStopTheFooter) {
    openWith(visitors(0, 0));
    // The refusal and the failed transfer come while the list is still empty, so neither may move
    // the cursor or leave the footer spinning.
    pull(json{{"resultCode", "2"}});
    EXPECT_FALSE(screen_->footer()->isRefreshing());
    pull(std::nullopt);
    pull(visitors(0, 2));
    pull(visitors(2, 0));
    // Five replies give three bars: one each for the empty opening page, the refusal and the
    // failed transfer. The last empty page arrives with two visitors held and adds none.
    EXPECT_EQ(bars(), (std::vector<std::string>{"提示/暂无人访问您,要加油了哦 亲!", "提示/加载数据失败!",
                                                "提示/网络不是很好!"}));
    // The cursor stays empty until a visitor is held, so the first page is asked for four times.
    // The fifth request carries the time of visitor 1.
    EXPECT_EQ(cursorsAsked(), (std::vector<std::string>{"", "", "", "", std::to_string(1714525507 - 60)}));
    EXPECT_EQ(rows(), 2);
    // Every successful page reports the event, the empty ones included.
    EXPECT_EQ(analytics(),
              (std::vector<std::string>{"pageBegin", "tsr_me_loadRecentAccessFriendList",
                                        "tsr_me_loadRecentAccessFriendList", "tsr_me_loadRecentAccessFriendList"}));
}

TEST_F(LatelyVisitorTableViewControllerTest, ARowOpensTheVisitorsCardAndLeavingEndsThePageView) {
    json page = visitors(0, 2);
    // The second visitor gets the member's own id, the "100" sent as userId, so that row 1 has to
    // open the own card.
    page["recentVisitorList"][1]["userId"] = "100";
    openWith(page);
    ASSERT_TRUE(driver_.selectRow(screen_->tableView(), IndexPath::forRow(1, 0)));
    nav_->popToViewController(screen_.get(), false);
    ASSERT_TRUE(driver_.selectRow(screen_->tableView(), IndexPath::forRow(0, 0)));
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
    EXPECT_EQ(opened_, (std::vector<std::string>{"own:100", "card:500"}));
    nav_->popViewController(false);
    driver_.settle();
    // Each card opened ends the page view and each return begins another, but the load event
    // occurs once: coming back does not fetch the visitors again.
    EXPECT_EQ(analytics(), (std::vector<std::string>{"pageBegin", "tsr_me_loadRecentAccessFriendList", "pageEnd",
                                                     "pageBegin", "pageEnd", "pageBegin", "pageEnd"}));
}

}  // namespace
