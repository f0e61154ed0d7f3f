/*
 * Checks the wallet's screens against scripted server replies. A test puts the reply for a request
 * in place, opens a screen or taps a button, lets the driver and the network settle, and then
 * reads labels, alerts and the requests the server recorded. The small builders at the top make
 * the JSON entries shared by the wallet tests and the record list tests. Order matters throughout:
 * a reply has to be set before the screen or tap that asks for it, and clearRequests has to come
 * before the step whose requests are counted.
 */
#include "WalletTest.h"

#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRDepositListViewController.h"
#include "wallet/TSRExChangeListViewController.h"
#include "wallet/TSRLoveAccountViewController.h"
#include "wallet/TSRRechargeViewController.h"
#include "wallet/TSRTicketListTableViewCell.h"
#include "wallet/TSRWithdrawDepositViewController.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"
#include "wallet/TSRWithdrawListTableViewCell.h"
#include "wallet/TSRWithdrawMineDepositView.h"

#include "platform/ui/Screen.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

// Amounts travel as text, so a row can be compared with the very string given here.
json exchangeEntry(const std::string& amount) { return {{"amount", amount}, {"dateline", "1"}}; }
// The status picks the words of the row: "0" shows as 审核中, "1" as 已发放 and "2" as 已驳回. The reason
// is sent as "message" whatever the status is.
json depositEntry(const std::string& amount, const std::string& status, const std::string& reason = "") {
    return {{"amount", amount}, {"dateline", "1"}, {"status", status}, {"message", reason}};
}
// The three figures are fixed, so tests can expect ￥1800, ￥600 and 1280 without passing them in.
// An empty vector becomes an empty JSON array, so the key is still present in the reply.
json wallet(std::vector<json> exchanges, std::vector<json> deposits) {
    return {{"resultCode", "0"}, {"useable", "1800"}, {"freeze", "600"},   {"extnum", "1280"},
            {"exchangeList", std::move(exchanges)},   {"depositList", std::move(deposits)}};
}

// The commission wallet, its two record lists and the love account.
class CommissionWalletTest : public WalletUiTest {
protected:
    void openWallet(const json& first) {
        // The first showing asks twice: when the view loads and when it appears.
        server_.setReply("/api/fruit.php", "depositindex", envelopeReply(first));
        wallet_ = std::make_shared<TSRWithdrawDepositViewController>();
        open(wallet_);
    }
    // Other requests go to the same path, so the path alone would count too many; the comparison
    // adds 1 for a matching mod and 0 for the rest. The count runs from the last clearRequests.
    std::size_t walletRequests() const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) n += r.mod() == "depositindex";
        return n;
    }
    // Looks at the hidden flag alone and says nothing about how many rows the table has.
    bool previewShows(platform::ui::TableView& table) const { return !table.isHidden(); }

    // Kept by the fixture so that a test can call loadData itself and compare the screen with
    // top() after others were pushed and popped.
    std::shared_ptr<TSRWithdrawDepositViewController> wallet_;
};

// Three replies reach the same open screen in turn: a good one, a refusal and a good one with
// empty lists. Each part starts from what the part before left on the screen, so they cannot be
// reordered.
TEST_F(CommissionWalletTest, TheBalancesAndPreviewsFollowTheLastGoodReply) {
    openWallet(wallet({exchangeEntry("1"), exchangeEntry("2"), exchangeEntry("3"), exchangeEntry("4"),
                       exchangeEntry("5")},
                      {depositEntry("600", "0"), depositEntry("1200", "2", "账户不符")}));
    EXPECT_EQ(wallet_->title(), "兑换矿券");
    EXPECT_EQ(walletRequests(), 2u);
    EXPECT_EQ(lastRequest("fruit", "depositindex")->field("uid"), "100");
    EXPECT_EQ(lastRequest("member", "getinfo")->field("targetUserId"), "100");
    EXPECT_EQ(wallet_->commissionAcountLabel()->text(), "￥1800");
    EXPECT_EQ(wallet_->freezeCommissionAcountLabel()->text(), "￥600");
    EXPECT_EQ(wallet_->usableTessaroNumStr(), "1280");
    // Five exchanges are kept; the preview's height shows three and neither scrolls nor selects.
    EXPECT_EQ(wallet_->exchangeListArray().size(), 5u);
    // This reference is read again after the reloads below, so the screen has to keep the same
    // table object.
    auto& exchanges = *wallet_->oreVolumeRecordTableView();
    EXPECT_TRUE(previewShows(exchanges));
    EXPECT_FALSE(exchanges.isUserInteractionEnabled());
    EXPECT_EQ(exchanges.frame().height() / TSRWithdrawDepositViewController::kExchangeRowHeight, 3);
    EXPECT_FALSE(wallet_->moreOreVolumeRecordBtn()->isHidden());
    EXPECT_TRUE(wallet_->noOreVolumeRecordLabel()->isHidden());
    // Rows count from 0, so row 1 is the second deposit, the one with status "2". The cast gives
    // null for a missing cell or one of another class, and the assertion stops the test before it
    // is used.
    auto* rejected =
        dynamic_cast<TSRWithdrawListTableViewCell*>(wallet_->withdrawalRecordTableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->currentMode()->text(), "已驳回");
    EXPECT_EQ(rejected->reasonLabel()->text(), "账户不符");

    // A refusal afterwards changes nothing.
    server_.setReply("/api/fruit.php", "depositindex", envelopeReply({{"resultCode", "1"}, {"useable", "0"}}));
    // The refusal carries a useable of "0", so a screen that ignored resultCode would now show ￥0
    // instead of ￥1800.
    wallet_->loadData();
    settleNetwork();
    EXPECT_EQ(wallet_->commissionAcountLabel()->text(), "￥1800");
    EXPECT_EQ(wallet_->exchangeListArray().size(), 5u);

    // Empty lists show their empty states and no "更多记录".
    server_.setReply("/api/fruit.php", "depositindex", envelopeReply(wallet({}, {})));
    // Unlike the refusal, this is a good reply that happens to hold no records, so it does replace
    // the five exchanges.
    wallet_->loadData();
    settleNetwork();
    EXPECT_FALSE(previewShows(exchanges));
    EXPECT_FALSE(previewShows(*wallet_->withdrawalRecordTableView()));
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one.
    for (platform::ui::View* v : {static_cast<platform::ui::View*>(wallet_->noOreVolumeRecordImageView().get()),
                                  static_cast<platform::ui::View*>(wallet_->noOreVolumeRecordLabel().get()),
                                  static_cast<platform::ui::View*>(wallet_->clockWithdrawalImageView().get()),
                                  static_cast<platform::ui::View*>(wallet_->noWithdrawalRecordLabel().get())}) {
        EXPECT_FALSE(v->isHidden());
    }
    EXPECT_TRUE(wallet_->moreOreVolumeRecordBtn()->isHidden());
    EXPECT_TRUE(wallet_->moreWithdrawalRecordBtn()->isHidden());
    EXPECT_TRUE(driver_.isShowing("暂时没有矿券兑换记录哦！"));
}

// With the first reply refused, neither the table nor the label for no records may show: the
// screen may say that there are no records only after a good reply has said so. The popup still
// opens and counts the missing figure as 0.
TEST_F(CommissionWalletTest, BeforeAnyGoodReplyNothingShowsAndTheExchangeHasNoFruit) {
    openWallet({{"resultCode", "1"}});
    EXPECT_EQ(wallet_->commissionAcountLabel()->text(), "");
    EXPECT_TRUE(wallet_->noOreVolumeRecordLabel()->isHidden());
    EXPECT_TRUE(wallet_->oreVolumeRecordTableView()->isHidden());
    ASSERT_TRUE(driver_.tap("兑换矿券"));
    auto* popup = driver_.first<TSRWithdrawMineDepositView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->userUsableTessaroNumberLabel()->text(), "可用特萨：0个");
    popup->removeSelf();
}

TEST_F(CommissionWalletTest, TheWalletAsksAgainAfterAnExchangeAndItsPopupLeadsToTheFruitPurchase) {
    openWallet(wallet({}, {}));
    // Drops the two requests made by opening the wallet, so the single one counted below can come
    // only from the exchange.
    server_.clearRequests();
    ASSERT_TRUE(driver_.tap("兑换矿券"));
    auto* popup = driver_.first<TSRWithdrawMineDepositView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->userUsableTessaroNumberLabel()->text(), "可用特萨：1280个");
    ASSERT_TRUE(driver_.typeText(popup->numTextField().get(), "100"));
    basketHolds("1280");
    // Has to be in place before the exchange button is tapped, because the tap sends the request.
    reply("fruit", "exchange", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap(popup->exchangeBtn().get()));
    settleNetwork();
    EXPECT_EQ(walletRequests(), 1u);
    // From here the popup is reached by its words, not through the pointer taken before the
    // exchange.
    ASSERT_TRUE(driver_.tap("兑换矿券"));
    ASSERT_TRUE(driver_.tap("去充值"));
    EXPECT_TRUE(dynamic_cast<TSRRechargeViewController*>(top()));
}

// The cached profile decides what the withdrawal button does. The test goes through an unbound
// account that is cancelled, the same account confirmed, and then a bound one, whose application
// brings the member back to the wallet.
TEST_F(CommissionWalletTest, AWithdrawalNeedsABoundAccountInTheCachedProfile) {
    openWallet(wallet({}, {}));
    // An account without a real name counts as unbound; "确定" opens the binding for the own record.
    cacheOwnProfile("pay@example.com", "");
    ASSERT_TRUE(driver_.tap("佣金提现"));
    EXPECT_EQ(alertText(), "请先绑定支付宝账户/");
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    EXPECT_EQ(top(), wallet_.get());
    ASSERT_TRUE(driver_.tap("佣金提现"));
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Lets the new screen finish appearing before top() is read.
    driver_.settle();
    auto* binding = dynamic_cast<TSRBankCardViewController*>(top());
    ASSERT_TRUE(binding);
    ASSERT_TRUE(binding->targerUserElement());
    EXPECT_EQ(binding->targerUserElement()->userId, "100");
    // The account already known is filled in, so the member has just the name left to add.
    EXPECT_EQ(binding->alpayNumTextField()->text(), "pay@example.com");

    // Back on the wallet it asks again; bound, the withdrawal opens and its success reloads.
    nav_->popViewController(false);
    driver_.settle();
    // The request the wallet sends on reappearing is answered here, so it cannot arrive after
    // clearRequests below and spoil the count.
    settleNetwork();
    // The old record goes first, so the profile read at the next tap can only be the one with a
    // real name.
    ASSERT_TRUE(TSRUserProfileDao::deleteUserBaseInfoWithUserId(std::string("100")));
    cacheOwnProfile("pay@example.com", "王小明");
    ASSERT_TRUE(driver_.tap("佣金提现"));
    driver_.settle();
    auto* apply = dynamic_cast<TSRWithdrawDepositeApplyViewController*>(top());
    ASSERT_TRUE(apply);
    // The counts at the end start here and cover the application and the return to the wallet.
    server_.clearRequests();
    reply("fruit", "deposit", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.typeText(apply->withDrawDepositeTextField().get(), "600"));
    ASSERT_TRUE(driver_.tap(apply->submitBtn().get()));
    settleNetwork();
    // The application has been answered by now. The clock moves on a second before the wallet is
    // expected on top again, and the second settle answers what it asks on its return.
    driver_.advance(1);
    settleNetwork();
    // The withdrawals are read before the application goes out; the wallet once through the
    // delegate, once on reappearing.
    EXPECT_EQ(top(), wallet_.get());
    EXPECT_EQ(requestCount("fruit", "depositlist"), 1u);
    EXPECT_EQ(walletRequests(), 2u);
}

TEST_F(CommissionWalletTest, TheIntroductionAndTheRecordListsOpenFromTheButtons) {
    openWallet(wallet({exchangeEntry("1")}, {depositEntry("600", "1")}));
    ASSERT_TRUE(driver_.tap("佣金介绍"));
    const auto intro = driver_.alert();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->title, "佣金说明");
    EXPECT_EQ(intro->message, TSRWithdrawDepositViewController::commissionIntroduction());
    // Compares the first line only; without a newline, find would give npos and the whole message
    // would be compared. The 18 trailing spaces belong to the text and are built by count because
    // they are easily lost in a literal.
    EXPECT_EQ(intro->message.substr(0, intro->message.find('\n')),
              "旗下好友使用特萨罗兑换矿券，系统会自动计算兑换率折算佣金给您提成。" + std::string(18, ' '));
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // Tapped through its own pointer, as is the other button below, so there is no doubt which
    // list each one opens.
    ASSERT_TRUE(driver_.tap(wallet_->moreOreVolumeRecordBtn().get()));
    EXPECT_TRUE(dynamic_cast<TSRExChangeListViewController*>(top()));
    // The wallet has to be on top again before its second button can be tapped.
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(driver_.tap(wallet_->moreWithdrawalRecordBtn().get()));
    EXPECT_TRUE(dynamic_cast<TSRDepositListViewController*>(top()));
}

TEST_F(CommissionWalletTest, OnlyTheShortScreenScrollsToItsButtons) {
    for (auto [w, h, scrolls] : {std::tuple{640, 960, true}, std::tuple{640, 1136, false}}) {
        SCOPED_TRACE(h);
        // Set before the screen is made, so that its layout finds this size from the start.
        platform::ui::Screen::main().setPixelMode(w, h);
        auto screen = std::make_shared<TSRWithdrawDepositViewController>();
        server_.setReply("/api/fruit.php", "depositindex", envelopeReply(wallet({}, {})));
        open(screen);
        const auto size = screen->scrollView()->contentSize();
        EXPECT_EQ(size.height > 0, scrolls);
        if (scrolls) {
            EXPECT_EQ(size.height, platform::ui::Screen::main().bounds().height() + 150);
        }
        // Takes the screen off again, so the next size opens from the same navigation state.
        nav_->popViewController(false);
        driver_.settle();
    }
}

// --- the record lists ---

class RecordListsTest : public WalletUiTest {
protected:
    // Keeps the pages in the order they were asked for, repeats included; a repeat is how a second
    // try for a failed page shows.
    std::vector<std::string> pagesAsked(const char* mod) const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) {
            if (r.mod() == mod) out.push_back(r.field("page"));
        }
        return out;
    }
};

// Making the list is enough to send the request. The two rows must be held while no view is
// loaded, and then appear once the screen opens.
TEST_F(RecordListsTest, TheFirstPageIsAskedForAtCreationAndKeptIfItComesBeforeTheScreenShows) {
    reply("fruit", "exchangelist", {{"resultCode", "0"}, {"exchangeList", {exchangeEntry("50"), exchangeEntry("20")}}});
    auto list = std::make_shared<TSRExChangeListViewController>();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_FALSE(list->isViewLoaded());
    ASSERT_EQ(list->elementDataSource().size(), 2u);
    open(list);
    EXPECT_EQ(list->title(), "矿券兑换记录");
    auto* row = dynamic_cast<TSRTicketListTableViewCell*>(list->listView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->numberLabel()->text(), "50");
    EXPECT_EQ(row->nameLabel()->text(), "矿  券");
    EXPECT_EQ(lastRequest("fruit", "exchangelist")->field("uid"), "100");
}

TEST_F(RecordListsTest, PagesGoOnAfterAnEmptyPageAndAFailedPageIsAskedForAgain) {
    reply("fruit", "depositlist", {{"resultCode", "0"}, {"depositList", {depositEntry("600", "0")}}});
    auto list = std::make_shared<TSRDepositListViewController>();
    open(list);
    // The entry without a value makes its request fail. Page 1 was asked for on creation; page 2
    // comes back empty and still counts, page 3 fails and does not, so page 3 is asked for again
    // and brings the second row.
    const std::optional<json> pages[] = {json{{"resultCode", "0"}, {"depositList", json::array()}}, std::nullopt,
                                         json{{"resultCode", "0"}, {"depositList", {depositEntry("1200", "1")}}}};
    for (const auto& page : pages) {
        replyOrFail("fruit", "depositlist", page);
        list->footer()->beginRefreshing();
        settleNetwork();
        // Checked after each pass, because the footer has to stop for an empty page and a failed
        // one as well as for a full one.
        EXPECT_FALSE(list->footer()->isRefreshing());
    }
    EXPECT_EQ(pagesAsked("depositlist"), (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_TRUE(driver_.hudTexts().size() <= 1);
    ASSERT_EQ(list->elementDataSource().size(), 2u);
    EXPECT_EQ(list->elementDataSource()[1].number(), "1200");
}

TEST_F(RecordListsTest, AFailedPageSaysSoBriefly) {
    replyOrFail("fruit", "exchangelist", std::nullopt);
    auto list = std::make_shared<TSRExChangeListViewController>();
    open(list);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"服务器处理异常"});
    // The words are read before the clock moves, since 0.8 seconds later they must be gone.
    driver_.advance(0.8);
    EXPECT_TRUE(driver_.hudTexts().empty());
}

TEST_F(RecordListsTest, AWithdrawalRowShowsItsStateAndOnlyARejectionItsReason) {
    reply("fruit", "depositlist",
          {{"resultCode", "0"},
           {"depositList", {depositEntry("1200", "2", "账户不符"), depositEntry("600", "0"), depositEntry("600", "1")}}});
    auto list = std::make_shared<TSRDepositListViewController>();
    open(list);
    // In the order of the reply above, statuses "2", "0" and "1", because the table keeps the
    // server's order.
    const struct {
        const char* state;
        bool reason;
    } rows[] = {{"已驳回", true}, {"审核中", false}, {"已发放", false}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        auto* cell = dynamic_cast<TSRWithdrawListTableViewCell*>(list->listView()->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->currentMode()->text(), rows[r].state);
        EXPECT_EQ(!cell->reasonLabel()->isHidden(), rows[r].reason);
        EXPECT_EQ(!cell->reasonRemainLabel()->isHidden(), rows[r].reason);
        EXPECT_EQ(cell->numberLabel()->text(), r == 0 ? "￥1200" : "￥600");
    }
    // A cell that showed a rejection and is filled again with a paid one drops the reason.
    auto* first = dynamic_cast<TSRWithdrawListTableViewCell*>(list->listView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    first->setTicketElement(TSRTicketElement::fromEntry(depositEntry("600", "1"), TSRTicketElement::Kind::Withdrawal));
    // Both the flag and the text are checked: old words left in a hidden label would return as
    // soon as it was shown again.
    EXPECT_TRUE(first->reasonLabel()->isHidden());
    EXPECT_EQ(first->reasonLabel()->text(), "");
}

// --- the love account ---

TEST_F(CommissionWalletTest, TheLoveAccountShowsItsTwoValuesAndKeepsItsPlaceWithoutATotal) {
    auto love = std::make_shared<TSRLoveAccountViewController>();
    love->setLoveValue("8");
    love->setCompanyLoveValue("");
    open(love);
    EXPECT_EQ(love->title(), "爱心账户");
    EXPECT_TRUE(driver_.isShowing("您贡献了爱心值8"));
    // Looked up by id, since a label without text cannot be found by its words.
    auto* total = dynamic_cast<platform::ui::Label*>(driver_.findById("companyLoveValueLabel"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), "");
    // 10 + 25 + 10 + 301 + 6 + 25 + 8: the blank total keeps its height.
    EXPECT_EQ(total->frame().y(), 385);
    auto* last = driver_.find("捐赠开启后，会公示相关证明");
    ASSERT_TRUE(last);
    // The first 25 is the height of the blank total. The sum is 461; if the total collapsed, this
    // line would sit at 436.
    EXPECT_EQ(last->frame().y(), 385 + 25 + 7 + 21 + 1 + 21 + 1);
}

}  // namespace
