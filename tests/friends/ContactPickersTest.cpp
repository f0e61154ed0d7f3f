/*
 * Drives the two contact pickers by simulated taps, typing and clock steps, and checks what leaves
 * them: a list of user ids handed to a delegate, a gift posted to the server, or an ask sent as an
 * instant message. Each test pushes a picker above an opener on one navigation stack, so staying
 * or leaving shows in which controller is on top. Server replies and user defaults must be in
 * place before the step that reads them. Dialogs, message bars and unsettled gifts live in shared
 * queues that outlast a single gift, so the loops over cases clear them between rounds.
 */
#include "FriendsTest.h"

#include "friends/QzAlertView.h"
#include "friends/TSRMultipleContactPickingCell.h"
#include "friends/TSRMultipleContactPickingViewController.h"
#include "friends/TSRSingleContactPickingViewController.h"
#include "orchard/service/FruitOrder.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImMessageBody.h"
#include "platform/testing/ImTestBed.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// The note defaults to empty, in which case the nickname is the name the list shows. The avatar is
// an empty string rather than unset, and the ask test expects that empty string back in the
// message.
std::shared_ptr<TSRUserElement> person(const std::string& id, const std::string& nick, const std::string& note = "") {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = id;
    e->userNickName = nick;
    e->userNote = note;
    e->userAvatar = "";
    return e;
}

// Gives two sections of two: 阿香 and Anna under A, Tom and 天空 (tiankong) under T. Tom is filed by
// his nickname but shown and searched by his note 老板, so "lao" finds him.
TSRFriendIndex::UserList friendsList() {
    return {person("200", "阿香"), person("201", "Tom", "老板"), person("202", "Anna"), person("203", "天空")};
}

// The screen that opens a picker, lower on the same navigation stack.
class Opener : public platform::ui::ViewController, public TSRMultipleContactPickingViewControllerDelegate {
public:
    // One copy for each call, so the size counts the handovers and later changes to the picker's
    // list do not show here.
    std::vector<std::vector<std::string>> handed;
    // The address of the list passed last, kept to compare identity, not content. It is good only
    // while the picker that owns the list lives.
    const std::vector<std::string>* lastList = nullptr;
    void finishPickingWishTargetUserList(const std::vector<std::string>& list) override {
        handed.push_back(list);
        lastList = &list;
    }
};

// Puts the opener at the root of the stack and pushes the picker above it, so that a picker that
// has left is recognised by opener_ being on top again.
template <class Picker>
class PickerTest : public FriendsUiTest {
protected:
    PickerTest() {
        opener_ = std::make_shared<Opener>();
        nav_ = std::make_shared<platform::ui::NavigationController>(opener_);
        show(nav_);
    }

    // Sets the list, title and return flag before the push, with configure() last so that a
    // derived fixture can add to them. The push is not animated and the driver settles, so the
    // caller can look up and select rows at once.
    std::shared_ptr<Picker> push(std::optional<std::string> title, bool shouldReturn) {
        auto p = std::make_shared<Picker>();
        p->setUserList(friendsList());
        p->setDisplayTitle(std::move(title));
        p->setShouldReturnAfterPicking(shouldReturn);
        configure(*p);
        nav_->pushViewController(p, false);
        driver_.settle();
        return p;
    }
    // Called from push() and not from the constructor, where a derived override would not yet be
    // reached.
    virtual void configure(Picker&) {}

    // Answers with a word in brackets when the row has no cell, a cell of another class or no
    // image, so a failed comparison prints what was found instead of crashing on a null pointer.
    static std::string boxOf(platform::ui::TableView& table, IndexPath ip) {
        auto* cell = dynamic_cast<TSRMultipleContactPickingCell*>(table.cellForRowAtIndexPath(ip));
        if (!cell) return "(no cell)";
        auto image = cell->selectedStateBtn()->backgroundImage(platform::ui::ControlState::Normal);
        return image ? image->name() : "(none)";
    }

    static IndexPath rowOf(TSRIndexedFriendListViewController& p, const std::string& id) {
        return friendRowOf(p, id);
    }

    // A failed ASSERT here ends this helper, not the test that called it, so the test would go on
    // outside search mode with the failure recorded.
    void enterSearch(TSRIndexedFriendListViewController& p) {
        ASSERT_TRUE(driver_.tap(p.contactSearchTextField().get()));
        ASSERT_TRUE(p.isInSearchMode());
    }

    // The multiple picker gets this as a raw delegate pointer, so the fixture keeps the opener
    // alive for the whole test.
    std::shared_ptr<Opener> opener_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
};

// Multiple contact picker ------------------------------------------------------------------------

class MultiplePickerTest : public PickerTest<TSRMultipleContactPickingViewController> {
protected:
    void configure(TSRMultipleContactPickingViewController& p) override { p.setDelegate(opener_.get()); }
};

// Ticking again counts as a new tick: 200 and 202 are ticked, unticking 200 leaves 202, and
// ticking 200 once more puts it last, giving 202, 200.
TEST_F(MultiplePickerTest, HandsOverTheTicksInTheOrderTickedAndLeaves) {
    auto p = push(std::string("添加屏蔽名单"), true);
    EXPECT_EQ(p->title(), "添加屏蔽名单");
    auto& table = *p->contactTableView();
    const auto a = rowOf(*p, "200"), b = rowOf(*p, "202");

    // With nothing ticked the button neither calls the delegate nor leaves, although this picker
    // was told to return after picking.
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    EXPECT_TRUE(opener_->handed.empty());
    EXPECT_EQ(nav_->topViewController(), p.get());

    ASSERT_TRUE(driver_.selectRow(&table, a));
    ASSERT_TRUE(driver_.selectRow(&table, b));
    EXPECT_EQ(boxOf(table, a), "multi_select_checked.png");
    ASSERT_TRUE(driver_.selectRow(&table, a));
    EXPECT_EQ(boxOf(table, a), "multi_select_unChecked.png");
    EXPECT_EQ(table.lastRowAnimation(), platform::ui::TableViewRowAnimation::Fade);
    ASSERT_TRUE(driver_.selectRow(&table, a));
    EXPECT_EQ(*p->pickedUserIdList(), (std::vector<std::string>{"202", "200"}));

    ASSERT_TRUE(driver_.tapId("confirmButton"));
    ASSERT_EQ(opener_->handed.size(), 1u);
    EXPECT_EQ(opener_->handed[0], (std::vector<std::string>{"202", "200"}));
    EXPECT_EQ(opener_->lastList, p->pickedUserIdList().get());   // the picker's own list
    driver_.advance(0.4);
    EXPECT_EQ(nav_->topViewController(), opener_.get());
}

// Builds the picker by hand because push() would set a display title and the return flag. With
// both left alone, the title from setTitle() survives the push, and each confirm hands the list
// over again while the picker stays.
TEST_F(MultiplePickerTest, StaysWhenNotAskedToReturnAndKeepsTheOpenersTitle) {
    opener_->setTitle("opener");
    auto p = std::make_shared<TSRMultipleContactPickingViewController>();
    p->setTitle("请选择推荐给谁");
    p->setUserList(friendsList());
    p->setDelegate(opener_.get());
    nav_->pushViewController(p, false);
    driver_.settle();
    EXPECT_EQ(p->title(), "请选择推荐给谁");
    ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "201")));
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    ASSERT_TRUE(driver_.tapId("confirmButton"));
    EXPECT_EQ(opener_->handed.size(), 2u);
    EXPECT_EQ(nav_->topViewController(), p.get());
}

// A friend is ticked and the return flag is set, so the missing confirm is what keeps the opener's
// list empty.
TEST_F(MultiplePickerTest, LeavingWithTheBackButtonHandsNothingOver) {
    auto p = push(std::nullopt, true);
    ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "201")));
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(0.4);
    EXPECT_EQ(nav_->topViewController(), opener_.get());
    EXPECT_TRUE(opener_->handed.empty());
}

// The result table stays on screen when the typed text is gone, here even with no rows. The single
// picker does the opposite and brings its main list back, so the two behaviours must be kept
// apart.
TEST_F(MultiplePickerTest, SearchModeKeepsAnEmptiedResultListAndTicksShowInTheMainList) {
    auto p = push(std::nullopt, true);
    auto& hits = *p->contactSearchResultTableView();
    enterSearch(*p);
    EXPECT_FALSE(hits.isHidden());
    EXPECT_TRUE(p->contactTableView()->isHidden());
    EXPECT_EQ(hits.numberOfRowsInSection(0), 0);

    // The note 老板 is spelled laoban, so these three letters match 201 alone; the three deletions
    // further down empty the field again.
    ASSERT_TRUE(driver_.typeText(p->contactSearchTextField().get(), "lao"));
    ASSERT_EQ(p->contactSearchResultArray().size(), 1u);
    EXPECT_EQ(p->contactSearchResultArray()[0]->userId, "201");
    ASSERT_TRUE(driver_.selectRow(&hits, IndexPath::forRow(0, 0)));
    // The two tables draw the same tick with different images. After the search the main row shows
    // its own ticked image for 201, so a tick made among the results carries over to the main
    // list.
    EXPECT_EQ(boxOf(hits, IndexPath::forRow(0, 0)), "checkBox_checked.png");

    driver_.deleteBackward(3);
    EXPECT_TRUE(p->contactSearchResultArray().empty());
    EXPECT_FALSE(hits.isHidden());
    EXPECT_TRUE(p->contactTableView()->isHidden());

    ASSERT_TRUE(driver_.tapId("backArrowButton"));
    EXPECT_FALSE(p->isInSearchMode());
    EXPECT_FALSE(p->contactTableView()->isHidden());
    EXPECT_EQ(boxOf(*p->contactTableView(), rowOf(*p, "201")), "multi_select_checked.png");
    // Outside search mode an edit does nothing.
    p->contactSearchTextField()->setText("ann");
    // "ann" would match Anna in search mode, so the empty result comes from the mode and not from
    // a search without hits.
    p->textChangeAction();
    EXPECT_TRUE(p->contactSearchResultArray().empty());
}

// The list machinery --------------------------------------------------------------------------

class GiftPickerTest : public PickerTest<TSRSingleContactPickingViewController> {
protected:
    // The starting point for gifts: 10 usable fruit and a VIP state that passes the membership
    // check. It is set before a picker is pushed, since the picker asks for the usable fruit once
    // it is up; tests that need other values replace them.
    GiftPickerTest() {
        server_.setReply("/api/fruit.php", "fruitplate",
                         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "10"}}));
        defaults().setString("login_userVIPState", "1");
        defaults().setString("login_userNickName", "我");
    }

    // The member's fruit order not yet settled, if any.
    static std::shared_ptr<UnsettledOrder> unsettledFruitOrder() {
        return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), FruitOrder::kScope);
    }

    // Waits for the usable number, because a gift confirmed without it is refused as too large.
    // The wait uses EXPECT since ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<TSRSingleContactPickingViewController> pushGift() {
        auto p = push(std::string("赠送特萨罗"), true);
        EXPECT_TRUE(waitFor([&] { return p->useableNumberStr().has_value(); }));
        return p;
    }

    // The queue owns the dialog, so the pointer must not be used once the dialog has left it.
    // Tests ask again after each confirmation, when another dialog may be on top.
    QzAlertView* topDialog() {
        const auto& q = QzAlertViewQueue::sharedInstance().alertViews();
        return q.empty() ? nullptr : q.back().get();
    }

    // Confirms the dialog on top with its other button and lets it fade.
    void confirmTop() {
        // Fetched at each call, so two calls in a row confirm the amount and then the second
        // question of a gift. An ask has a single dialog and needs one call.
        auto* d = topDialog();
        ASSERT_TRUE(d);
        driver_.advance(0.3);
        ASSERT_TRUE(driver_.tap(d->otherButton().get()));
        driver_.advance(0.2);
    }
};

TEST_F(GiftPickerTest, SectionsIndexAndSearchFollowTheIndexedList) {
    auto p = pushGift();
    EXPECT_EQ(p->title(), "赠送特萨罗");
    EXPECT_EQ(p->allNameFirstCharArray(), (std::vector<std::string>{"A", "T"}));
    auto& table = *p->contactTableView();
    // Built at the screen's height, then placed below the bar: the list still ends inside it.
    EXPECT_EQ(p->view()->frame(), (platform::ui::Rect{0, 64, 320, 504}));
    // 568 - 102 is 466, which fits in the 504 points the view has below the bar.
    EXPECT_EQ(table.frame().height(), 568 - 102);
    EXPECT_LE(table.frame().maxY(), p->view()->bounds().height());
    EXPECT_EQ(p->sectionIndexTitlesForTableView(table).size(), 28u);
    EXPECT_TRUE(p->sectionIndexTitlesForTableView(*p->contactSearchResultTableView()).empty());

    // The note is shown in place of the nickname.
    EXPECT_NE(driver_.find("老板"), nullptr);
    EXPECT_EQ(driver_.find("Tom"), nullptr);

    // An index letter without a section keeps the list where it is; the big letter flashes.
    EXPECT_EQ(p->tableViewSectionForSectionIndexTitleAtIndex(table, "T", 20), 1);
    // The position counts from ★ at 0 and A at 1, which makes T 20 and Z 26. There is no friend
    // under Z, so the letter has no section of its own.
    EXPECT_EQ(p->tableViewSectionForSectionIndexTitleAtIndex(table, "Z", 26), 0);
    EXPECT_EQ(p->tableViewSectionForSectionIndexTitleAtIndex(table, "★", 0), 0);
    EXPECT_FALSE(p->indexCharacterLabel()->isHidden());
    EXPECT_EQ(p->indexCharacterLabel()->text(), "★");
    driver_.advance(1.0);
    EXPECT_TRUE(p->indexCharacterLabel()->isHidden());

    // Emptying the search field shows the main list again, still in search mode.
    enterSearch(*p);
    // Matches 天空, spelled tiankong; the four deletions below remove just these letters.
    ASSERT_TRUE(driver_.typeText(p->contactSearchTextField().get(), "tian"));
    EXPECT_EQ(p->contactSearchResultArray().size(), 1u);
    driver_.deleteBackward(4);
    EXPECT_FALSE(table.isHidden());
    EXPECT_TRUE(p->contactSearchResultTableView()->isHidden());
    EXPECT_TRUE(p->isInSearchMode());
    ASSERT_TRUE(driver_.tapId("backArrowButton"));
    EXPECT_FALSE(p->isInSearchMode());
    EXPECT_FALSE(p->contactSearchTextField()->isFirstResponder());
}

// Follows one gift from the row through both dialogs to the posted fields and the closing alert.
// The list's reactions stay suspended from the choice of the row until the second confirmation.
TEST_F(GiftPickerTest, AConfirmedGiftIsPostedAsAFruitGiftRecord) {
    auto p = pushGift();
    // Must be set before the second confirmation sends the gift. The love value 2 and the tax 1
    // are what the alert adds up to 3.
    reply("member", "conversation", {{"resultCode", "0"}, {"chatId", "9"}, {"pubTime", "1"},
                                     {"lovevalue", "2"}, {"tax", "1"}});
    ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "200")));
    auto* amount = topDialog();
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->kind(), QzAlertView::Kind::Gift);
    EXPECT_TRUE(p->reactionsAreSuspended());
    driver_.advance(0.3);
    // The dialog starts at 1, so eight taps give 9, the largest count that 10 usable fruit allow.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(driver_.tap(amount->addButton().get()));
    EXPECT_EQ(p->fruitNumberCount(), "9");
    confirmTop();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->kind(), QzAlertView::Kind::ConfirmAgain);
    EXPECT_TRUE(driver_.isShowing("请再次确认"));
    confirmTop();
    EXPECT_FALSE(p->reactionsAreSuspended());

    // The alert follows the server's answer, so once it shows the request has been recorded and
    // back() has an element to return.
    ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
    auto posted = server_.requestsTo("/api/member.php").back();
    EXPECT_EQ(posted.mod(), "conversation");
    EXPECT_EQ(posted.field("fromUserId"), "100");
    EXPECT_EQ(posted.field("fromUserNickName"), "我");
    EXPECT_EQ(posted.field("toUserId"), "200");
    EXPECT_EQ(posted.field("messageType"), "6");
    EXPECT_EQ(posted.field("messageContentType"), "1");
    EXPECT_EQ(posted.field("messageContent"), "9|");
    EXPECT_EQ(driver_.alert()->message, "扣除交税捐赠、爱心捐赠3个特萨");
    EXPECT_EQ(driver_.alert()->buttons, (std::vector<std::string>{"取消", "确认"}));
    // The picker stays after a gift even though it was pushed with the return flag set.
    EXPECT_EQ(nav_->topViewController(), p.get());
}

// One attempt: the VIP state goes into the user defaults, the count goes to the picker, and the
// prompt tells whether a local refusal or a request is expected.
struct GiftCheckCase {
    const char* name;
    const char* vip;
    const char* count;
    const char* prompt;   // nullptr: sent
};

// The comparison is strict: with 10 usable, a gift of 10 is refused and one of 9 goes out.
// Membership is refused for the state "0", while "5" and even "x" pass.
TEST_F(GiftPickerTest, AGiftNeedsMembershipAndMoreUsableFruitThanItGives) {
    auto p = pushGift();
    const GiftCheckCase cases[] = {
        {"not a member", "0", "1", "不好意思，您还不是会员，不能赠送特萨罗，请充值购买会员！"},
        {"as much as usable", "1", "10", "您的可用特萨罗数量不足，请及时充值！"},
        {"less than usable", "5", "9", nullptr},
        {"any other VIP value passes", "x", "1", nullptr},
        // The server judges the count itself.
        {"a count of 0", "1", "0", nullptr},
        {"no count", "1", "", nullptr},
    };
    // A code other than 0 is still a complete answer and settles the gift, which the wait at the
    // end of each sent case relies on.
    server_.setReply("/api/member.php", "conversation", envelopeReply({{"resultCode", "9"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setString("login_userVIPState", c.vip);
        server_.clearRequests();
        ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "200")));
        driver_.settle();
        // Calls the picker directly instead of tapping through the dialogs, which lets the cases
        // pass counts such as 0 or an empty string.
        p->donateTessaro(c.count, "");
        p->confirmDonateTessaro();
        driver_.settle();
        if (c.prompt) {
            EXPECT_TRUE(driver_.isShowing(c.prompt));
            // Counts requests of any kind, so a refused gift does not even read the usable fruit
            // again.
            EXPECT_EQ(server_.requestCount(), 0u);
        } else {
            // The usable fruit is read before the gift goes out (a fruit order), and the gift is
            // answered before the next goes out.
            ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/api/member.php").size() == 1; }));
            // While a gift is unsettled another one sends nothing, so the next case would wait for
            // a request that does not come.
            ASSERT_TRUE(waitFor([&] { return !unsettledFruitOrder(); }));
        }
        // Selecting the row opened an amount dialog that was not answered; without the reset it
        // would still be queued in the next case.
        QzAlertViewQueue::reset();
    }
}

// Four different result codes lead to one and the same error bar, so the user is not told which
// reason the server gave.
TEST_F(GiftPickerTest, EveryRefusalLooksLikeALostReply) {
    auto p = pushGift();
    const FixtureReply replies[] = {
        envelopeReply({{"resultCode", "1"}}), envelopeReply({{"resultCode", "3"}}),
        envelopeReply({{"resultCode", "5"}}), envelopeReply({{"resultCode", "77"}}),
    };
    for (const auto& reply : replies) {
        // Clears the previous round's bar; otherwise the wait below would end at once on the old
        // message.
        platform::ui::MessageBarManager::shared().reset();
        server_.replyOnce("/api/member.php", "conversation", reply);
        p->donateTessaro("3", "");
        p->confirmDonateTessaro();
        ASSERT_TRUE(waitFor([&] { return !platform::ui::MessageBarManager::shared().shownMessages().empty(); }));
        const auto& shown = platform::ui::MessageBarManager::shared().shownMessages().back();
        EXPECT_EQ(shown.title, "提示");
        EXPECT_EQ(shown.description, "消息发送失败，请检查网络!");
        EXPECT_EQ(shown.style, platform::ui::MessageBarStyle::Error);
    }
}

// A gift whose answer never came whole may have been given: the picker says it is being checked,
// sends nothing more meanwhile, and then tells what the usable fruit shows, since the server keeps
// no record of gifts the client can read: the gift's success when it dropped by the count exactly
// (the deduction is known only from an answer), not known yet when it did not move (never a
// failure: the server may still act on it), and not known, with where to look, when something
// else moved it too.
TEST_F(GiftPickerTest, AGiftWhoseAnswerWasLostIsToldByWhatTheBasketShows) {
    auto p = pushGift();
    const auto basket = [](const char* usable) {
        return envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", usable}});
    };
    // Each case starts at 10 usable and gives 3. A later reading of 10 means nothing moved, 7 is
    // exactly 10 - 3, and 27 is 10 - 3 + 20, which the gift alone does not explain.
    const struct {
        const char* name;
        const char* basketAfter;
        std::string words;
    } cases[] = {
        {"not found yet", "10", "网络不给力，暂未查到您的特萨罗赠送。服务器可能稍后才处理它，查到后会告诉您；您也可以查看果篮中的可用特萨罗。"},
        {"given", "7", TSRSingleContactPickingViewController::kGiftCarriedOut},
        {"given, and a gift received meanwhile", "27", "网络不给力，无法确认您的特萨罗赠送是否成功，请查看果篮中的可用特萨罗。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bars = platform::ui::MessageBarManager::shared();
        bars.reset();
        server_.clearRequests();
        // An error status carries no result code, so the gift may or may not have been carried
        // out. It is queued for one request, the gift itself.
        server_.replyOnce("/api/member.php", "conversation", FixtureReply::withStatus(500));
        p->donateTessaro("3", "");
        p->confirmDonateTessaro();
        ASSERT_TRUE(waitFor([&] { return !bars.shownMessages().empty(); }));
        EXPECT_EQ(bars.shownMessages().back().description, UnsettledOrders::kBeingChecked);

        // A second gift sends nothing while the first is checked.
        p->donateTessaro("3", "");
        p->confirmDonateTessaro();
        driver_.settle();
        EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 1u);
        EXPECT_EQ(bars.shownMessages().back().description, UnsettledOrders::kBeingChecked);

        // The basket read at once still shows 10; the reading a few seconds later, which would
        // confirm it, shows what the server made of the gift.
        server_.setReply("/api/fruit.php", "fruitplate", basket(c.basketAfter));
        // Steps the clock by 3 seconds at most four times and lets the network settle after each
        // step, so that a reading started by the clock is answered before time moves on. The loop
        // ends as soon as the gift is settled.
        for (int i = 0; i < 4 && unsettledFruitOrder(); ++i) {
            driver_.advance(3);
            ASSERT_TRUE(settleNetwork());
        }
        ASSERT_FALSE(unsettledFruitOrder());
        driver_.settle();
        auto alert = driver_.alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.words);
        EXPECT_TRUE(driver_.tapAlertButton(alert->buttons.front()));
        // Ten more seconds pass to show that neither a late failure message nor a second post
        // follows.
        for (int i = 0; i < 5; ++i) driver_.advance(2);
        EXPECT_NE(bars.shownMessages().back().description, "消息发送失败，请检查网络!") << "never a failure";
        EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 1u);
        // A gift that was not found stays on record as unconfirmed. Giving it up, and setting the
        // basket back to 10 below, lets the next case start from the same state.
        if (auto earlier = UnsettledOrders::unconfirmed(TSRSystemInfoTool::getUserId(), "friends.gift")) earlier->giveUp();
        server_.setReply("/api/fruit.php", "fruitplate", basket("10"));
    }
}

// Uses push() because pushGift() waits for a number that does not come here. The user is a member
// and gives just 1, so the missing number alone causes the refusal.
TEST_F(GiftPickerTest, WithoutTheUsableFruitEveryGiftIsRefusedLocally) {
    server_.setReply("/api/fruit.php", "fruitplate", FixtureReply::withStatus(500));
    auto p = push(std::string("赠送特萨罗"), true);
    // The single request is the reading of the usable fruit; the steps after it let the failed
    // answer reach the picker before the gift is tried.
    ASSERT_TRUE(waitFor([&] { return server_.requestCount() == 1; }));
    driver_.advance(0.1);
    runUntilIdle();
    p->donateTessaro("1", "");
    p->confirmDonateTessaro();
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("您的可用特萨罗数量不足，请及时充值！"));
    EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 0u);
}

TEST_F(GiftPickerTest, ChoosingFromTheSearchResultsSuspendsNothing) {
    auto p = pushGift();
    enterSearch(*p);
    ASSERT_TRUE(driver_.typeText(p->contactSearchTextField().get(), "ann"));
    ASSERT_TRUE(driver_.selectRow(p->contactSearchResultTableView().get(), IndexPath::forRow(0, 0)));
    EXPECT_FALSE(p->reactionsAreSuspended());
    auto* d = topDialog();
    ASSERT_TRUE(d);
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(d->cancelButton().get()));
    driver_.advance(0.2);
    // The field now holds "annx", which matches nobody, so the emptied result shows that edits are
    // still acted on after the dialog was cancelled.
    ASSERT_TRUE(driver_.typeText(p->contactSearchTextField().get(), "x"));
    EXPECT_TRUE(p->contactSearchResultArray().empty());
}

TEST_F(GiftPickerTest, CancellingTheAmountDialogResumesTheListsReactions) {
    auto p = pushGift();
    ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "202")));
    EXPECT_TRUE(p->reactionsAreSuspended());
    // The dialog's own field taking the keyboard does not switch the list to search mode.
    ASSERT_TRUE(driver_.tap(topDialog()->numberLabel().get()));
    // The list reacts to the keyboard by entering search mode, and the suspension set when the row
    // was chosen holds that back while the dialog's field is edited.
    EXPECT_FALSE(p->isInSearchMode());
    driver_.dismissKeyboard();
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(topDialog()->cancelButton().get()));
    EXPECT_FALSE(p->reactionsAreSuspended());
    EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 0u);
}

// Adds a second messaging device logged in as 200, the id of 阿香, so the test can read the ask on
// the receiver's side.
class AskPickerTest : public GiftPickerTest {
protected:
    AskPickerTest() : bed_(home() / "im") {
        EXPECT_TRUE(loginSharedIm(bed_));
        EXPECT_TRUE(bed_.login("friend", "200"));
    }
    platform::testing::ImTestBed bed_;
};

TEST_F(AskPickerTest, AnAskIsAnInstantMessageWithTheSendersAndReceiversNames) {
    defaults().setString("login_userAvatar", "https://img.test/me.jpg");
    auto p = push(std::string("索要特萨罗"), false);
    ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), rowOf(*p, "200")));
    auto* ask = topDialog();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->kind(), QzAlertView::Kind::Ask);
    // Twice the 10 usable fruit: the gift's limit does not apply to asking for fruit.
    ask->numberLabel()->setText("20");
    confirmTop();
    // Waits for arrival at the friend's device, not just for the sending, since received is read
    // with back() right after.
    ASSERT_TRUE(waitFor([&] { return !bed_.device("friend").events->received.empty(); }));
    const auto& message = bed_.device("friend").events->received.back();
    EXPECT_EQ(message->firstBody()->text(), "江湖救急,赠送给我20个特萨吧!");
    EXPECT_EQ(message->ext()["userNickName"], "我");
    EXPECT_EQ(message->ext()["userAvatar"], "https://img.test/me.jpg");
    EXPECT_EQ(message->ext()["othersUserNickName"], "阿香");
    // An empty avatar travels as an empty string beside the other names and pictures.
    EXPECT_EQ(message->ext()["othersUserAvatar"], "");
    ASSERT_TRUE(waitFor([&] { return driver_.isShowing("发送成功"); }));
    EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 0u);
    EXPECT_EQ(nav_->topViewController(), p.get());
}

}  // namespace
