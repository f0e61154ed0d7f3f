/*
 * Drives the tab that lists reimbursement applications and merchants, with a scripted server
 * behind it. The tests follow its filters, paging, empty states, sharing and the screens opened
 * from it. Much of the file is about cancelling: an application may leave the list only when the
 * server has cancelled it, and a cancel whose answer was lost is settled by loading the list again
 * and confirming once. Replies are queued before the action that sends the request, the network is
 * settled after it, and the test clock is advanced to reach retries and confirmations. Request
 * counts matter as much as contents, since they show both needless and missing loads.
 */
#include "PayTest.h"

#include "core/OutcomeCheck.h"
#include "reimbursement/TSRPayDetailViewController.h"
#include "reimbursement/TSRPayMyconsumptionYouPayViewController.h"
#include "reimbursement/TSRShopDetailViewController.h"
#include "reimbursement/TSRSurroundingShopCell.h"
#include "reimbursement/TSRUpLoadMallViewController.h"

#include "platform/services/ShareClient.h"
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;
using platform::ui::IndexPath;
using Filter = TSRPayMyconsumptionYouPayViewController::Filter;

namespace {

// One application as the server lists it. "verify" holds its state, such as "0" under review, "1"
// approved or "2" rejected, and an empty picture list leads to the placeholders.
json application(const std::string& id, const std::string& verify, json pics = json::array({"a", "b", "c"})) {
    return {{"id", id},          {"name", "火锅" + id},     {"pic", std::move(pics)}, {"area", "浙江省|杭州市"},
            {"industry", "餐饮"}, {"price", "268.00"},      {"applyprice", "26.80"},  {"verify", verify},
            {"message", ""},     {"dateline", "1766995200"}};
}
// One page of applications. The "verify" beside the list belongs to the reply and not to a record;
// it decides the wording of the empty state. The page total is text, so a test can also send it
// blank.
json page(std::vector<json> items, const char* totalpage = "1", const char* verify = "1") {
    return {{"resultCode", "0"}, {"applyList", std::move(items)}, {"totalpage", totalpage}, {"verify", verify}};
}
// One merchant. An empty owner stands for a merchant without a number to show.
json merchant(const std::string& owner) {
    return {{"owner", owner},      {"name", "湖畔人家"},       {"cate", "中餐"},     {"area", "杭州"},
            {"dateline", "1764547200"}, {"address", "湖滨路28号"}, {"telephone", "0571-87654321"}, {"intro", "杭帮菜"},
            {"logo", "logo.jpg"}, {"banner", "banner.jpg"}};
}
// The merchants' counterpart of page, without a "verify" of its own.
json shopPage(std::vector<json> items, const char* totalpage = "1") {
    return {{"resultCode", "0"}, {"storeList", std::move(items)}, {"totalpage", totalpage}};
}

// Brings the tab up with a chosen first page and offers the steps a person can take on it. Each
// step queues its reply, acts, and waits for the network before it returns.
class PayTabTest : public PayUiTest {
protected:
    void openWith(const std::optional<json>& firstPage) {
        // The first appearance loads at once, so the reply has to be there before the tab opens.
        replyOrFail("fruit", "applylist", firstPage);
        tab_ = std::make_shared<TSRPayMyconsumptionYouPayViewController>();
        open(tab_);
    }
    // Asks for the next page by the footer. When the tab knows that no page is left it sends
    // nothing, and the queued reply stays unused.
    void pull(const std::optional<json>& body) {
        replyOrFail("fruit", "applylist", body);
        tab_->youPayFooter()->beginRefreshing();
        ASSERT_TRUE(settleNetwork());
    }
    void choose(Filter filter, const std::optional<json>& body) {
        // Bars from earlier replies are waited out before the filter button is tapped.
        waitOutBars();
        replyOrFail("fruit", "applylist", body);
        ASSERT_TRUE(driver_.tap(tab_->filterButton(filter)));
        ASSERT_TRUE(settleNetwork());
    }
    // Switches to segment 1, the merchants. The reply is queued first because the switch itself
    // loads the list.
    void showMerchants(const std::optional<json>& body) {
        waitOutBars();
        replyOrFail("mall", "storelist", body);
        ASSERT_TRUE(driver_.tapSegment(tab_->segmentedControl().get(), 1));
        ASSERT_TRUE(settleNetwork());
    }
    // A tap on a row's card (the card lies over the row's content view).
    bool tapRow(platform::ui::TableView& table, int r) {
        // Cells are asked for by row, so the row is scrolled into view and the layout settled
        // first. The result is false when there is still no cell.
        table.scrollToRowAtIndexPath(IndexPath::forRow(r, 0), platform::ui::TableViewScrollPosition::None, false);
        driver_.settle();
        auto* cell = table.cellForRowAtIndexPath(IndexPath::forRow(r, 0));
        return cell && driver_.tapIn(cell, {cell->bounds().width() / 2, cell->bounds().height() / 2});
    }
    // Gives null when the table has no cell for the row, so tests check it before use where that
    // is in doubt.
    TSRPayMyconsumptionYouPayCell* row(int r) {
        return dynamic_cast<TSRPayMyconsumptionYouPayCell*>(
            tab_->myconsumptionYouPayTableView()->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
    }
    // The ids in the order the tab holds them, with "?" for a record without an id, so that such a
    // record still shows up in a comparison.
    std::vector<std::string> listed() const {
        std::vector<std::string> ids;
        for (const auto& e : tab_->payOrderArray()) ids.push_back(e->payId.value_or("?"));
        return ids;
    }
    // One field from each list request recorded by the server, in the order of arrival. The first
    // load is included, which is why the expected lists start with it.
    std::vector<std::string> asked(const char* field) const {
        std::vector<std::string> out;
        for (const auto& r : requests("fruit", "applylist")) out.push_back(r.field(field));
        return out;
    }

    std::shared_ptr<TSRPayMyconsumptionYouPayViewController> tab_;
};

TEST_F(PayTabTest, TheFirstAppearanceListsTheWholeNetworkAndRowsShowTheirRecords) {
    // The first record has no photos and is approved, the second has photos and is under review.
    // Together they cover the placeholders and two of the row buttons.
    openWith(page({application("501", "1", json::array()), application("498", "0")}));
    const auto first = lastRequest("fruit", "applylist");
    ASSERT_TRUE(first);
    // An empty userId with verify "1" is the query for the whole network's approved applications.
    EXPECT_EQ(first->field("userId"), "");
    EXPECT_EQ(first->field("verify"), "1");
    EXPECT_EQ(first->field("page"), "1");
    EXPECT_FALSE(tab_->myconsumptionYouPayTableView()->isHidden());
    EXPECT_TRUE(tab_->emptyDataSourceView()->isHidden());
    auto* approved = row(0);
    ASSERT_NE(approved, nullptr);
    EXPECT_EQ(approved->reuseIdentifier(), "cellName0");
    EXPECT_EQ(approved->orderNoLabel()->text(), "单号：501");
    // 1766995200 is 08:00 UTC on that day, shown eight hours ahead.
    EXPECT_EQ(approved->applyForTimeLabel()->text(), "2025-12-29 16:00");
    EXPECT_EQ(approved->consumptionAreaLabel()->text(), "浙江省 杭州市");
    EXPECT_EQ(approved->forCommodityPricesLabel()->text(), "￥268.00");
    EXPECT_EQ(approved->reimbursementAmountLabel()->text(), "￥26.80");
    EXPECT_EQ(approved->submitExpenseAccountLabel()->text(), "报销所得");
    EXPECT_EQ(approved->submitExpenseAccountRemainLabel()->text(), "已审核");
    // Approved under the whole network: the view button, at the right end of the card's foot.
    EXPECT_FALSE(approved->checkButton()->isHidden());
    EXPECT_TRUE(approved->shareButton()->isHidden());
    // A quarter of the 320 points is 80, so the button starts at 3 * 80 - 4 = 236 and is 80 - 8 =
    // 72 wide.
    EXPECT_EQ(approved->checkButton()->frame(), platform::ui::Rect(3 * 320 / 4.0 - 4, 108, 320 / 4.0 - 8, 30));
    // The tag is the row's index, 0 here and 1 for the next row's undo button, which ties a tapped
    // button to its record.
    EXPECT_EQ(approved->checkButton()->tag(), 0);
    // A record without photos now carries placeholders, and its row the own avatar.
    EXPECT_EQ(tab_->payOrderArray()[0]->picUrlArray.size(), 3u);
    auto* reviewing = row(1);
    ASSERT_NE(reviewing, nullptr);
    EXPECT_FALSE(reviewing->undoButton()->isHidden());
    EXPECT_EQ(reviewing->undoButton()->tag(), 1);
    // A page that loads well says nothing.
    EXPECT_EQ(bars(), std::vector<std::string>{});
}

TEST_F(PayTabTest, PagesFollowTheReportedCountAndAnEmptyPageIsAskedForAgain) {
    openWith(page({application("9", "1")}, "3"));
    // currentPage is the next page to ask for, so it is 2 once the first page is in.
    EXPECT_EQ(tab_->currentPage(), 2);
    EXPECT_EQ(tab_->totalpage(), 3);
    // An empty page does not move the counter on, so page 2 is asked for a second time by the next
    // pull.
    pull(page({}, "3"));
    EXPECT_EQ(lastBar(), "系统消息/没有更多数据");
    // A blank total does not replace the 3 reported before, so page 3 is still asked for
    // afterwards.
    pull(page({application("8", "1")}, ""));
    pull(page({application("7", "1")}, "0"));
    const auto before = requests("fruit", "applylist").size();
    // The reply would be a failure, so an ordinary "no more data" bar at the end also shows that
    // nothing was sent.
    pull(std::nullopt);
    EXPECT_EQ(requests("fruit", "applylist").size(), before);   // page 4 of 3 is not asked for
    EXPECT_EQ(asked("page"), (std::vector<std::string>{"1", "2", "2", "3"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"9", "8", "7"}));
    EXPECT_FALSE(tab_->youPayFooter()->isRefreshing());
    EXPECT_EQ(lastBar(), "系统消息/没有更多数据");
}

TEST_F(PayTabTest, AnEmptyFilterShowsTheEmptyStateWithTheRepliesWording) {
    openWith(page({application("1", "1")}));
    // A filter other than All asks for the member's own applications: the user's id goes out
    // together with the state wanted.
    choose(Filter::Reviewing, page({}, "1", "0"));
    EXPECT_EQ(asked("userId").back(), "100");
    EXPECT_EQ(asked("verify").back(), "0");
    EXPECT_TRUE(tab_->myconsumptionYouPayTableView()->isHidden());
    EXPECT_FALSE(tab_->emptyDataSourceView()->isHidden());
    EXPECT_EQ(tab_->titleRemainLabel()->text(), "小特萨罗温馨提示");
    EXPECT_EQ(tab_->detailRemainLabel()->text(), "您暂时还没发现报销单，赶紧去报销吧");
    // The reply's "verify" is blank here and "0" before. The wording about the whole network comes
    // with the blank one, the personal wording with "0".
    choose(Filter::All, page({}, "1", ""));
    EXPECT_EQ(tab_->titleRemainLabel()->text(), "小特萨罗努力搜索全网");
    EXPECT_EQ(tab_->detailRemainLabel()->text(), "暂时还没发现报销单，赶紧去报销吧");
    // One bar for each of the two empty pages.
    EXPECT_EQ(bars(), (std::vector<std::string>{"系统消息/没有更多数据", "系统消息/没有更多数据"}));
    // A page with rows takes the empty state away again. A rejected application of the member's
    // own offers the view button.
    choose(Filter::Rejected, page({application("3", "2")}, "1", "2"));
    EXPECT_TRUE(tab_->emptyDataSourceView()->isHidden());
    EXPECT_EQ(row(0)->submitExpenseAccountRemainLabel()->text(), "已驳回");
    EXPECT_FALSE(row(0)->checkButton()->isHidden());
}

TEST_F(PayTabTest, ARefusedOrFailedPageKeepsTheListAndEndsTheFooter) {
    openWith(page({application("1", "1")}, "5"));
    // First a refusal by the server, then no usable answer. Both must end the footer, keep the
    // rows and leave the page counter at 2, so the same page can be pulled again.
    for (const auto& body : {std::optional<json>(json{{"resultCode", "1"}}), std::optional<json>()}) {
        pull(body);
        EXPECT_EQ(lastBar(), "提示/网络异常");
        EXPECT_FALSE(tab_->youPayFooter()->isRefreshing());
        EXPECT_EQ(listed(), std::vector<std::string>{"1"});
        EXPECT_EQ(tab_->currentPage(), 2);
    }
}

TEST_F(PayTabTest, AReplyForAFilterNoLongerShownIsDropped) {
    openWith(page({application("1", "1")}));
    // Each filter is answered by what it asks for, whichever request reaches the server first; the
    // answer to the first choice is held back until the last one's is shown, so that it comes last.
    server_.setFallback([](const FixtureRequest& r) -> std::optional<FixtureReply> {
        // Requests other than the list are passed on by returning nullopt.
        if (r.path != "/api/fruit.php" || r.mod() != "applylist") return std::nullopt;
        if (r.field("verify") == "0") {
            // Held back, so the test and not the network decides when the outdated answer arrives.
            return FixtureReply::heldUntilReleased(envelopeReply(page({application("20", "0")}, "1", "0")));
        }
        return envelopeReply(page({application("30", "2")}, "1", "2"));
    });

    // Two choices before either answer is in: only the answer to the last one counts.
    tab_->reviewingBtnClick();
    tab_->rejectedBtnClick();
    // Both conditions are needed. The last choice must be on screen and the first request must
    // have reached the server, otherwise the release below would not deliver the outdated answer
    // last.
    ASSERT_TRUE(waitFor([&] { return listed() == std::vector<std::string>{"30"} && server_.heldCount() == 1; }));
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    auto verifies = asked("verify");
    ASSERT_EQ(verifies.size(), 3u);
    std::sort(verifies.begin() + 1, verifies.end());   // the two choices' requests race to the server
    EXPECT_EQ(verifies, (std::vector<std::string>{"1", "0", "2"}));
    // The late answer with "20" has arrived by now and has changed neither the rows nor their
    // state.
    EXPECT_EQ(listed(), std::vector<std::string>{"30"});
    EXPECT_EQ(row(0)->submitExpenseAccountRemainLabel()->text(), "已驳回");
}

TEST_F(PayTabTest, AnApplicationLeavesTheListOnlyOnceTheServerCancelledIt) {
    openWith(page({application("7", "0"), application("8", "0")}));
    // Asked again after the cancel whose answer is lost, the server still has both.
    server_.setReply("/api/fruit.php", "applylist", envelopeReply(page({application("7", "0"), application("8", "0")})));
    ASSERT_TRUE(driver_.tap(row(1)->undoButton().get()));
    EXPECT_EQ(alertText(), "提示/确定要撤销报销订单吗？");
    // Turning the question down sends nothing to the server.
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    EXPECT_TRUE(requests("fruit", "cancelapply").empty());

    // The outcomes run from refused through lost to carried out. Only the last may remove the row,
    // so each earlier round finds application 8 at row 1 again.
    const std::optional<json> outcomes[] = {json{{"resultCode", "1"}}, std::nullopt, json{{"resultCode", "0"}}};
    const char* bars[] = {"提示/撤销失败", "提示/网络异常", "提示/撤销成功"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bars[i]);
        replyOrFail("fruit", "cancelapply", outcomes[i]);
        ASSERT_TRUE(driver_.tap(row(1)->undoButton().get()));
        ASSERT_TRUE(driver_.tapAlertButton("确定"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastBar(), bars[i]);
        EXPECT_EQ(lastRequest("fruit", "cancelapply")->field("applyId"), "8");
        // The list asks what became of a cancel whose answer was lost, and confirms the answer.
        driver_.advance(OutcomeCheck::kConfirmSeconds);
        ASSERT_TRUE(settleNetwork());
    }
    // The prepared list reply still holds both applications, so the row was removed because of the
    // cancel's own answer and not by a reload.
    EXPECT_EQ(listed(), std::vector<std::string>{"7"});
    EXPECT_EQ(requests("fruit", "cancelapply").size(), 3u);
    // The opening load, then two after the lost answer: one to ask and one to confirm. The refused
    // and the successful cancel cause none.
    EXPECT_EQ(requests("fruit", "applylist").size(), 3u);
}

// The detail's cancel is the row's: back on the list, an application the server cancelled is
// gone, one it did not cancel is still offered for cancelling.
TEST_F(PayTabTest, AnApplicationCancelledInItsDetailHasLeftTheListOnTheWayBack) {
    openWith(page({application("7", "0"), application("8", "0")}));
    server_.setReply("/api/fruit.php", "applylist", envelopeReply(page({application("7", "0"), application("8", "0")})));
    const std::optional<json> outcomes[] = {json{{"resultCode", "1"}}, std::nullopt, json{{"resultCode", "0"}}};
    // What the list must hold after each outcome. Refused and lost leave both rows, as the server
    // still lists application 8 each time.
    const std::vector<std::string> left[] = {{"7", "8"}, {"7", "8"}, {"7"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        waitOutBars();
        ASSERT_TRUE(tapRow(*tab_->myconsumptionYouPayTableView(), 1));
        auto* detail = dynamic_cast<TSRPayDetailViewController*>(nav_->topViewController());
        ASSERT_NE(detail, nullptr);
        replyOrFail("fruit", "cancelapply", outcomes[i]);
        ASSERT_TRUE(driver_.tap(detail->cancelApplyBtn().get()));
        // The detail's question is confirmed with 确认, while the row's uses 确定.
        ASSERT_TRUE(driver_.tapAlertButton("确认"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastRequest("fruit", "cancelapply")->field("applyId"), "8");
        // The list can settle a lost cancel only once it shows again, so the detail is left before
        // the clock moves on.
        nav_->popViewController(false);
        driver_.settle();
        driver_.advance(OutcomeCheck::kConfirmSeconds);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(listed(), left[i]);
        // The table is checked apart from the data, so a record removed without its row would be
        // noticed.
        EXPECT_EQ(tab_->myconsumptionYouPayTableView()->numberOfRowsInSection(0), static_cast<int>(left[i].size()));
    }
    EXPECT_EQ(row(0)->submitExpenseAccountRemainLabel()->text(), "审核中");
    // Loaded again, and confirmed, only back from the cancel whose answer was lost.
    EXPECT_EQ(requests("fruit", "applylist").size(), 3u);
}

// A cancel whose answer comes once the person has left the detail reaches the list all the
// same: the answer is said over the list, and an application the server cancelled leaves it.
// One whose answer is lost has the list loaded again, which shows what the server holds.
TEST_F(PayTabTest, ACancelAnsweredAfterTheDetailWasLeftReachesTheList) {
    // One way a late cancel can end: the answer itself, and what the server lists afterwards.
    // Keeping the two apart lets a lost answer belong to a cancel that was carried out as well as
    // to one that was not.
    struct LateCase {
        const char* name;
        FixtureReply answer;
        std::vector<std::string> serverHolds;
        const char* bar;
        std::vector<std::string> left;
        std::size_t loads;   // of the list, its first included
    };
    // A clear answer settles the matter with the opening load alone. A lost one costs two more
    // loads, one to ask and one to confirm, and the rows then follow what the server holds.
    const LateCase cases[] = {
        {"carried out", envelopeReply({{"resultCode", "0"}}), {"7"}, "提示/撤销成功", {"7"}, 1},
        {"refused", envelopeReply({{"resultCode", "1"}}), {"7", "8"}, "提示/撤销失败", {"7", "8"}, 1},
        {"lost, carried out", FixtureReply::withStatus(500), {"7"}, "提示/撤销失败,请检查网络", {"7"}, 3},
        {"lost, not carried out", FixtureReply::withStatus(500), {"7", "8"}, "提示/撤销失败,请检查网络", {"7", "8"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loads are counted for each case, so earlier cases' requests must not be included.
        server_.clearRequests();
        openWith(page({application("7", "0"), application("8", "0")}, "1", "0"));
        std::vector<json> held;
        for (const auto& id : c.serverHolds) held.push_back(application(id, "0"));
        server_.setReply("/api/fruit.php", "applylist", envelopeReply(page(held, "1", "0")));
        waitOutBars();
        ASSERT_TRUE(tapRow(*tab_->myconsumptionYouPayTableView(), 1));
        // Held weakly, so the test does not keep the detail alive and can see at the end whether
        // it was released.
        std::weak_ptr<platform::ui::ViewController> detail = nav_->viewControllers().back();
        auto* shown = dynamic_cast<TSRPayDetailViewController*>(detail.lock().get());
        ASSERT_NE(shown, nullptr);
        server_.replyOnce("/api/fruit.php", "cancelapply", FixtureReply::heldUntilReleased(c.answer));
        ASSERT_TRUE(driver_.tap(shown->cancelApplyBtn().get()));
        ASSERT_TRUE(driver_.tapAlertButton("确认"));
        // The detail is left only when the cancel has reached the server, so the answer really
        // comes too late for it.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        nav_->popViewController(false);
        driver_.settle();
        // While the answer is still open the list keeps both applications.
        EXPECT_EQ(listed(), (std::vector<std::string>{"7", "8"}));

        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastBar(), c.bar);
        driver_.advance(OutcomeCheck::kConfirmSeconds);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(listed(), c.left);
        EXPECT_EQ(tab_->myconsumptionYouPayTableView()->numberOfRowsInSection(0), static_cast<int>(c.left.size()));
        EXPECT_EQ(requests("fruit", "applylist").size(), c.loads);
        EXPECT_TRUE(detail.expired()) << "the detail goes once its cancel is answered";
        // Takes this round's tab off the stack before the next case opens its own.
        nav_->popToRootViewController(false);
        driver_.settle();
    }
}

// A cancel whose answer is lost while the detail shows is asked about once the person is back on
// the list, and not before: the filter shown is loaded again, quietly, a little later each time
// it gets no answer, until the server answers, then once more; the person's own loads still say
// that they failed.
TEST_F(PayTabTest, ALostCancelIsAskedAboutBackOnTheListUntilTheServerAnswers) {
    openWith(page({application("7", "0"), application("8", "0")}, "1", "0"));
    waitOutBars();
    ASSERT_TRUE(tapRow(*tab_->myconsumptionYouPayTableView(), 1));
    auto* detail = dynamic_cast<TSRPayDetailViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    replyOrFail("fruit", "cancelapply", std::nullopt);
    ASSERT_TRUE(driver_.tap(detail->cancelApplyBtn().get()));
    ASSERT_TRUE(driver_.tapAlertButton("确认"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/撤销失败,请检查网络");
    // Even a full minute brings no request while the detail is on top; the opening load remains
    // the only one.
    driver_.advance(60);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("fruit", "applylist").size(), 1u) << "asked while the detail shows";

    // The server is away for the first two loads.
    server_.setReply("/api/fruit.php", "applylist", FixtureReply::withStatus(500));
    // Remembered so the quiet loads below can be shown to add no bar, although two of them fail.
    const std::size_t barsBefore = bars().size();
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(settleNetwork());
    // Coming back to the list asks at once, without waiting for the clock.
    EXPECT_EQ(requests("fruit", "applylist").size(), 2u);
    driver_.advance(OutcomeCheck::kFirstRetrySeconds);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("fruit", "applylist").size(), 3u);
    // Loads that fail leave the rows as they were.
    EXPECT_EQ(listed(), (std::vector<std::string>{"7", "8"}));
    server_.setReply("/api/fruit.php", "applylist", envelopeReply(page({application("7", "0")}, "1", "0")));
    // The second wait is twice as long as the first.
    driver_.advance(2 * OutcomeCheck::kFirstRetrySeconds);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(listed(), std::vector<std::string>{"7"});
    driver_.advance(OutcomeCheck::kConfirmSeconds);
    ASSERT_TRUE(settleNetwork());
    // The opening load, two that failed, the one that was answered and one to confirm it.
    EXPECT_EQ(requests("fruit", "applylist").size(), 5u);
    EXPECT_EQ(bars().size(), barsBefore) << "the list's own asks said something";
    driver_.advance(120);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("fruit", "applylist").size(), 5u) << "asked once the server had answered";

    // The person's own choice that fails says so.
    server_.setReply("/api/fruit.php", "applylist", FixtureReply::withStatus(500));
    // Failure stays silent only for the list's own asks. A filter the person chooses reports it.
    choose(Filter::Reviewing, std::nullopt);
    EXPECT_EQ(lastBar(), "提示/网络异常");
}

TEST_F(PayTabTest, AnApprovedApplicationOfTheUsersOwnIsShared) {
    openWith(page({}));
    // Approved and the member's own: the row then offers sharing in place of the view button.
    choose(Filter::Approved, page({application("5", "1")}, "1", "1"));
    auto* approved = row(0);
    ASSERT_NE(approved, nullptr);
    EXPECT_TRUE(approved->checkButton()->isHidden());
    ASSERT_FALSE(approved->shareButton()->isHidden());
    auto& share = platform::services::ShareClient::shared();
    share.registerApp("key");
    // Only QQ is connected, so the same client can give a success now and a failure later with
    // another platform.
    share.connectQQ("qq");
    ASSERT_TRUE(driver_.tap(approved->shareButton().get()));
    // Tapping the button only prepares the request. Nothing is shared until a platform is chosen
    // below, so the content can be read first.
    auto pending = share.pendingRequest();
    ASSERT_TRUE(pending);
    // The amount is the approved 26.80 from "applyprice", not the 268.00 paid.
    EXPECT_EQ(pending->content.content, "报销26.80RMB，不花自己钱感觉倍爽！");
    EXPECT_EQ(pending->content.title, "我消费，特萨罗给报销");
    EXPECT_EQ(pending->content.url, TSRSystemInfoTool::getUserInviteUrl());
    share.choose(platform::services::SharePlatform::QQ);
    driver_.settle();
    EXPECT_EQ(alertText(), "特萨罗/分享成功");
    ASSERT_TRUE(driver_.tapAlertButton("OK"));
    ASSERT_TRUE(driver_.tap(approved->shareButton().get()));
    share.choose(platform::services::SharePlatform::WeChatSession);   // not connected: fails
    driver_.settle();
    EXPECT_EQ(alertText(), "Sorry/分享失败，应用没安装 ，或请看日志错误描述");
}

TEST_F(PayTabTest, EveryAppearanceRestartsTheListUntilAScreenIsOpenedFromTheTab) {
    openWith(page({application("5", "1")}));
    choose(Filter::Rejected, page({}, "1", "2"));
    reply("fruit", "applylist", page({application("5", "1")}));
    // Calls the appearance directly, as if the person had returned from elsewhere and not from a
    // screen opened by the tab.
    tab_->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(tab_->filter(), Filter::All);
    // The third load asks for "1" again, so the appearance dropped the Rejected filter and went
    // back to the whole network.
    EXPECT_EQ(asked("verify"), (std::vector<std::string>{"1", "2", "1"}));
    // A row opens its detail; coming back keeps the list as it is.
    waitOutBars();
    ASSERT_TRUE(tapRow(*tab_->myconsumptionYouPayTableView(), 0));
    auto* detail = dynamic_cast<TSRPayDetailViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // The detail works on the list's own record, not on a newly loaded one.
    EXPECT_EQ(detail->currentPayElement(), tab_->payOrderArray()[0]);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(tab_->isFirstEnter());
    // Coming back from the detail adds no load to the three made before.
    EXPECT_EQ(requests("fruit", "applylist").size(), 3u);
}

TEST_F(PayTabTest, TheMerchantSegmentListsMerchantsAndReloadsOnceAfterAnUpload) {
    openWith(page({application("5", "1")}));
    // Without an owner there is no merchant number, and the second row must hide its label.
    auto shopless = merchant("");
    showMerchants(shopPage({merchant("80012"), shopless}, "2"));
    const auto asked = lastRequest("mall", "storelist");
    ASSERT_TRUE(asked);
    // Like the applications, the merchants start with the whole network: no user id, verify "1"
    // and page 1.
    EXPECT_EQ(asked->field("uid"), "");
    EXPECT_EQ(asked->field("verify"), "1");
    EXPECT_EQ(asked->field("page"), "1");
    EXPECT_TRUE(tab_->fiveButtonBottomView()->isHidden());
    EXPECT_TRUE(tab_->myconsumptionYouPayTableView()->isHidden());
    EXPECT_FALSE(tab_->surroundingShopsTableView()->isHidden());
    // The button at the right of the navigation bar changes with the segment, here to the one for
    // merchants.
    EXPECT_EQ(tab_->navigationItem().rightBarButtonItem(), tab_->newsShopBar());
    auto* first = dynamic_cast<TSRSurroundingShopCell*>(
        tab_->surroundingShopsTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->merchantNumberLabel()->text(), "商家编号：80012");
    EXPECT_EQ(first->shopsNameLabel()->text(), "湖畔人家");
    ASSERT_TRUE(first->shopsAddressLabel()->attributedText());
    // The address is attributed text, so the label before it can have a colour of its own, which
    // is read at character 0.
    EXPECT_EQ(first->shopsAddressLabel()->attributedText()->string(), "地址：湖滨路28号");
    EXPECT_EQ(first->shopsAddressLabel()->attributedText()->attributesAt(0).foreground,
              platform::ui::Color::rgb255(122, 122, 122));
    auto* second = dynamic_cast<TSRSurroundingShopCell*>(
        tab_->surroundingShopsTableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->merchantNumberLabel()->isHidden());

    // An upload reported by the form or by a detail asks for the first page once, on the next
    // appearance, whichever segment shows.
    tab_->backFromUploadMallVC();
    // A second report before the next appearance must not lead to a second load.
    tab_->backFromMallDetailVCButNeedRefreshData();
    reply("mall", "storelist", shopPage({}));
    tab_->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    // The first appearance used up the request for a reload, so this one sends nothing and the
    // total stays at 2.
    tab_->viewWillAppear(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("mall", "storelist").size(), 2u);
    // The reload brought an empty list, so the empty state shows with the wording for merchants.
    EXPECT_EQ(tab_->titleRemainLabel()->text(), "小特萨罗努力搜索全网");
    EXPECT_EQ(tab_->detailRemainLabel()->text(), "暂时还没发现商家，赶紧去上传商家吧");

    // Back on the reimbursements the whole network's first page comes again.
    replyOrFail("fruit", "applylist", page({}));
    waitOutBars();
    ASSERT_TRUE(driver_.tapSegment(tab_->segmentedControl().get(), 0));
    ASSERT_TRUE(settleNetwork());
    // The filter buttons belong to the applications and come back with their segment.
    EXPECT_FALSE(tab_->fiveButtonBottomView()->isHidden());
    EXPECT_EQ(tab_->navigationItem().rightBarButtonItem(), tab_->newsBillBar());
    EXPECT_EQ(lastRequest("fruit", "applylist")->field("verify"), "1");
}

TEST_F(PayTabTest, TheBarButtonsOpenTheAgreementAndTheUploadForm) {
    openWith(page({}));
    // The handlers of the bar buttons are called directly, so it is their navigation that is
    // tested and not the tap.
    tab_->reimbursementRulesClick();
    driver_.settle();
    EXPECT_EQ(nav_->topViewController()->title(), "说明");
    nav_->popViewController(false);
    // The merchants are shown first so that there is a row to open after the upload form is
    // closed.
    showMerchants(shopPage({merchant("1")}));
    tab_->newsShopClick();
    driver_.settle();
    EXPECT_NE(dynamic_cast<TSRUpLoadMallViewController*>(nav_->topViewController()), nullptr);
    nav_->popViewController(false);
    waitOutBars();
    ASSERT_TRUE(tapRow(*tab_->surroundingShopsTableView(), 0));
    auto* detail = dynamic_cast<TSRShopDetailViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // As with the applications, the detail is given the list's own record.
    EXPECT_EQ(detail->currentShopElement(), tab_->surroundingShopsArray()[0]);
}

}  // namespace
