/*
 * Plays the employees screen against staged replies of the employ service and checks its orders:
 * work, guard, gift, fire, buying freedom and fawning on the boss. The market sits in a shared
 * data manager that the screen shows and the answers change, so the tests compare labels, cells
 * and alerts after each answer, and many cases build on the result of the one before. Two tests
 * hold an answer back on the server while another screen covers this one, to check which order an
 * answer belongs to and whether its alert may still show. The texts for fawning are tested last,
 * without a screen.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/MyEmployeeViewController.h"

#include "friends/TSRSaroletFriendStore.h"

#include "platform/ui/Image.h"

#include <functional>

namespace {

using nlohmann::json;

// State "2" is guarding the orchard, "1" working and "0" idle. Numbers go as text, as in the other
// replies here.
json employee(const std::string& id, const std::string& nick, const std::string& state, const std::string& worth) {
    return {{"userId", id},           {"userNickName", nick},         {"userAvatar", ""},
            {"employeeState", state}, {"sellingPriceOfSlave", worth}, {"bossFawnState", "0"}};
}

// The employees screen over the orchard tab: three employees (guarding, working, idle) and a boss.
class MyEmployeeTest : public OrchardHomeTest {
protected:
    // Row 2, "胖虎" with the worth 95, is the idle one and thus the one that can be given orders.
    // Most tests work on it, and their expected figures start from his 95, the player's own worth
    // of 120 and the balance of 1280.
    static json market(const json& boss) {
        return {{"resultCode", "0"},
                {"userNickName", "小特萨"},
                {"sellingPriceOfSlave", "120"},
                {"userUsableFruitNumber", "1280"},
                {"employeeList", json::array({employee("100011", "阿强", "2", "150"), employee("100015", "小美", "1", "210"),
                                              employee("100021", "胖虎", "0", "95")})},
                {"bossInfo", boss}};
    }
    static json boss() {
        return {{"userId", "100002"}, {"userNickName", "果园老王"}, {"userAvatar", ""}, {"sellingPriceOfSlave", "860"}};
    }
    // Stages the market and an empty hire list before showing anything, since the screens ask
    // while loading. Each call makes a new screen, so a test may open several in turn, provided it
    // takes the old one off the stack.
    void open(const json& bossRecord = boss()) {
        server_.setReply("/api/employ.php", "getemployee", envelopeReply(market(bossRecord)));
        server_.setReply("/api/employ.php", "canhire", envelopeReply({{"resultCode", "0"}, {"userListToHire", json::array()}}));
        showOrchard();
        screen_ = std::make_shared<MyEmployeeViewController>();
        nav_->pushViewController(screen_, false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(1.5);
    }
    // The cell of that row, scrolled into view.
    MyWorkerCollectionViewCell* cell(int row) {
        // Callers fetch the cell anew for each use and keep no pointer, since scrolling and
        // reloading may give a row another cell. The result is null when the row has no cell of
        // this kind.
        screen_->myWorkerView()->scrollToItemAtIndexPath({0, row}, platform::ui::CollectionViewScrollPosition::Top, false);
        driver_.settle();
        return dynamic_cast<MyWorkerCollectionViewCell*>(screen_->myWorkerView()->cellForItemAtIndexPath({0, row}));
    }
    // Counts the requests since the last clearing, which is why the looping tests clear them at
    // the end of a round.
    std::size_t sent(const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/employ.php")) n += r.mod() == mod;
        return n;
    }
    // Taps a choice of the open panel and lets the answer in.
    void choose(const std::string& title) {
        ASSERT_TRUE(driver_.tap(title));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
    }
    // Every request answered but those held.
    bool settleBesideHeld() {
        // Used while a test holds a reply on purpose: the held request is left out of the waiting,
        // which would otherwise have it to wait for.
        return platform::testing::settleNetwork(loop_, server_, [this] { driver_.settle(); }, platform::testing::kWaitLimit,
                                                platform::testing::HeldRequests::LeaveToTimeOut);
    }
    // The alerts in the order they show, each closed with "确定".

    std::shared_ptr<MyEmployeeViewController> screen_;
};

TEST_F(MyEmployeeTest, TheHeaderTheGridAndItsStateImagesShowTheSharedMarket) {
    open();
    EXPECT_FALSE(screen_->HUD());
    EXPECT_EQ(labelText("nameText"), "小特萨");
    EXPECT_EQ(labelText("priceText"), "120");
    EXPECT_EQ(labelText("ourcropText"), "1280");
    EXPECT_EQ(labelText("myemployeeText"), "3/5");
    ASSERT_EQ(screen_->myWorkerView()->numberOfItemsInSection(0), 3);
    // The "nobg" image marks what the employee is doing now: row 0 guards, so the look button has
    // it, and row 1 works, so the work button has it. The idle row 2 has the "yesbg" image on
    // both.
    const struct {
        int row;
        const char* work;
        const char* look;
    } rows[] = {{0, "square_iswork_yesbg", "square_islook_nobg"},
                {1, "square_iswork_nobg", "square_islook_yesbg"},
                {2, "square_iswork_yesbg", "square_islook_yesbg"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto* c = cell(r.row);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->isWorkBtn()->backgroundImage(0), platform::ui::Image::named(r.work));
        EXPECT_EQ(c->isLookBtn()->backgroundImage(0), platform::ui::Image::named(r.look));
    }
    EXPECT_EQ(cell(0)->nameLabel()->text(), "名称：阿强");
    EXPECT_EQ(cell(0)->priceLabel()->text(), "身价：150");
    // A 128-point cell: a 78-point avatar, a fire button 40.8 wide starting at the middle.
    EXPECT_EQ(cell(0)->frame().width(), 128);
    // The avatar is centred: 25 + 78 + 25 = 128.
    EXPECT_EQ(cell(0)->iconView()->frame(), (platform::ui::Rect{25, 25, 78, 78}));
    EXPECT_EQ(cell(0)->fireBtn()->frame().x(), 64);
    EXPECT_NEAR(cell(0)->fireBtn()->frame().width(), 40.8, 1e-9);
}

TEST_F(MyEmployeeTest, AnEmployeeIsNamedByTheNoteKeptForThemWhenThereIsOne) {
    auto store = std::make_shared<TSRSaroletFriendStore>();
    // The shared store is global state. It is put in before the screen opens, so the names can use
    // the notes, and taken out again at the end of the test.
    TSRFriendStore::setShared(store);
    for (const char* id : {"100011", "100015"}) {
        TSRUserElement friendRow;
        friendRow.userId = id;
        friendRow.userNickName = "x";
        // Both are made friends first, because the notes are then set on those rows of the store.
        ASSERT_TRUE(store->addFriendToFriendList(friendRow, "1"));
    }
    ASSERT_TRUE(store->updateNoteForTargetUserId("100011", "强哥"));
    // An empty note counts as none, so this employee keeps the nickname "小美" while the other is
    // shown by the note.
    ASSERT_TRUE(store->updateNoteForTargetUserId("100015", ""));
    open();
    EXPECT_EQ(cell(0)->nameLabel()->text(), "名称：强哥");
    EXPECT_EQ(cell(1)->nameLabel()->text(), "名称：小美");
    TSRFriendStore::setShared(nullptr);
}

// The ids "0" and "" both mean that there is no boss, even when the record carries a nickname. The
// segment then shows the sentence about not being hired in place of the panel.
TEST_F(MyEmployeeTest, TheBossSegmentShowsThePanelOnlyForABossWithAnId) {
    const struct {
        const char* name;
        json boss;
        bool panel;
    } cases[] = {{"a boss", boss(), true},
                 {"id 0", {{"userId", "0"}}, false},
                 {"empty id", {{"userId", ""}, {"userNickName", "x"}}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The market outlives the screen, so it is emptied before each case. Otherwise the boss of
        // the case before could still be there.
        TSRSquareDataManager::shareInstance()->employeeMarketInfo()->reset();
        open(c.boss);
        ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
        EXPECT_TRUE(screen_->myWorkerView()->isHidden());
        EXPECT_FALSE(screen_->myBossView()->isHidden());
        EXPECT_EQ(driver_.isShowing("赎身"), c.panel);
        EXPECT_EQ(driver_.isShowing("您还未被任何人雇佣。"), !c.panel);
        if (c.panel) {
            EXPECT_TRUE(driver_.isShowing("名称：果园老王"));
        }
    }
}

// These refusals are made on the client from the known state: an alert comes up and no request is
// sent.
TEST_F(MyEmployeeTest, AGuardingEmployeeIsNotSentToWorkNorAWorkingOneToGuard) {
    open();
    ASSERT_TRUE(driver_.tap(cell(0)->isWorkBtn()));
    driver_.advance(0.5);
    EXPECT_EQ(driver_.closeAlerts(), std::vector<std::string>{"提示|该员工正在看护果园"});
    ASSERT_TRUE(driver_.tap(cell(1)->isLookBtn()));
    driver_.advance(0.5);
    EXPECT_EQ(driver_.closeAlerts(), std::vector<std::string>{"提示|该员工正在打工"});
    // The panel may not exist yet or may exist without being on screen. Both count as not shown.
    EXPECT_FALSE(screen_->workView() && screen_->workView()->superview());
    EXPECT_EQ(sent("work") + sent("guard"), 0u);
}

TEST_F(MyEmployeeTest, WorkAnswersShowTheirAlertsInOrderTheOwnGainFirst) {
    open();
    // A refusal leaves the employee idle; an accepted order shows them at work at once.
    const struct {
        const char* name;
        json reply;
        std::vector<std::string> alerts;
        const char* ownWorth;
        const char* theirWorth;
        const char* workImage;
    } cases[] = {
        {"not an employee", {{"resultCode", "1"}}, {"提示|该用户不是您的员工"}, "120", "95", "square_iswork_yesbg"},
        {"still working", {{"resultCode", "2"}}, {"提示|上次打工还没结束"}, "120", "95", "square_iswork_yesbg"},
        {"server", {{"resultCode", "500"}}, {"提示|服务器处理异常"}, "120", "95", "square_iswork_yesbg"},
        {"unknown", {{"resultCode", "3"}}, {}, "120", "95", "square_iswork_yesbg"},
        {"both gains",
         {{"resultCode", "0"}, {"employerSellingPriceChange", "5"}, {"employeeSellingPriceChange", "3"}, {"userUsableFruitNumber", "1300"}},
         {"提示|您的职员的牺牲奉献让您的身价增长了5个特萨罗哦~", "提示|呦~主人真是幸运，您的职员身价增长了3个特萨罗哦~"},
         "125", "98", "square_iswork_nobg"},
        {"no gain", {{"resultCode", "0"}, {"userUsableFruitNumber", "1310"}}, {}, "125", "98", "square_iswork_nobg"},
    };
    // The cases share one screen and their results add up. "both gains" raises 120 by 5 to 125 and
    // 95 by 3 to 98, and "no gain" then expects the same 125 and 98.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("employ", "work", c.reply);
        // In the last case the employee is already at work, and a further work order is still
        // sent. The client stops this order only for one who is guarding.
        ASSERT_TRUE(driver_.tap(cell(2)->isWorkBtn()));
        choose("派去小煤窑挖煤");
        EXPECT_EQ(lastRequest("employ", "work")->field("actionType"), "2");
        EXPECT_EQ(lastRequest("employ", "work")->field("employeeUserId"), "100021");
        // Closing collects the alerts in the order they appeared, so this compares their order
        // too: the player's own gain comes before the employee's. Code 3 must bring none.
        EXPECT_EQ(driver_.closeAlerts(), c.alerts);
        EXPECT_EQ(labelText("priceText"), c.ownWorth);
        EXPECT_EQ(cell(2)->priceLabel()->text(), std::string("身价：") + c.theirWorth);
        EXPECT_EQ(cell(2)->isWorkBtn()->backgroundImage(0), platform::ui::Image::named(c.workImage));
    }
    // The balance is taken over from the latest reply that has one, not worked out on the client.
    EXPECT_EQ(labelText("ourcropText"), "1310");
    // At work now, the employee is refused the orchard on the client.
    ASSERT_TRUE(driver_.tap(cell(2)->isLookBtn()));
    driver_.advance(0.5);
    EXPECT_EQ(driver_.closeAlerts(), std::vector<std::string>{"提示|该员工正在打工"});
    EXPECT_EQ(sent("guard"), 0u);
}

// A work order still out when another screen covers the employees never takes a later order's
// answer, whenever its own comes: the later order's employee is at work and worth what that
// order's answer says. An answer that comes once the screen is visible again shows its alerts;
// it cannot tell whether the market loaded on the return holds its gains, and the market is
// asked again: the server then holds both orders' gains.
TEST_F(MyEmployeeTest, AnOrderOutWhileCoveredLeavesTheNextOrdersAnswerToThatOrder) {
    const std::vector<std::string> nextAlerts = {"提示|您的职员的牺牲奉献让您的身价增长了5个特萨罗哦~",
                                                 "提示|呦~主人真是幸运，您的职员身价增长了3个特萨罗哦~"};
    const std::vector<std::string> firstAlerts = {"提示|您的职员的牺牲奉献让您的身价增长了4个特萨罗哦~",
                                                  "提示|呦~主人真是幸运，您的职员身价增长了7个特萨罗哦~"};
    // When the first order's answer is let go last, its alerts come after those of the second
    // order.
    std::vector<std::string> bothAlerts = nextAlerts;
    bothAlerts.insert(bothAlerts.end(), firstAlerts.begin(), firstAlerts.end());
    // Covered: the first answer's gains are not added, so the reloaded 120 and 95 grow only by 5
    // and 3, to 125 and 98. After the next order: both count, 120 + 5 + 4 = 129 and 95 + 3 + 7 =
    // 105.
    const struct {
        const char* name;
        bool answeredAfterTheNextOrder;
        std::vector<std::string> alerts;
        const char* ownWorth;
        const char* theirWorth;
    } cases[] = {{"answered while covered", false, nextAlerts, "125", "98"},
                 {"answered after the next order", true, bothAlerts, "129", "105"}};
    const json firstGains = {{"resultCode", "0"}, {"employerSellingPriceChange", "4"}, {"employeeSellingPriceChange", "7"}};
    const json nextGains = {{"resultCode", "0"}, {"employerSellingPriceChange", "5"}, {"employeeSellingPriceChange", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The held reply is used up by the first work order, so the second one gets the ordinary
        // reply set later. This lets the two orders be answered in reverse.
        server_.replyOnce("/api/employ.php", "work",
                          platform::testing::FixtureReply::heldUntilReleased(envelopeReply(firstGains)));
        ASSERT_TRUE(driver_.tap(cell(2)->isWorkBtn()));
        ASSERT_TRUE(driver_.tap("去歌厅卖唱"));
        // Waiting until the server holds the request makes sure that the order went out before the
        // screen is covered.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        driver_.settle();
        if (!c.answeredAfterTheNextOrder) {
            server_.releaseHeld();
            ASSERT_TRUE(settleNetwork());
        }
        nav_->popViewController(false);
        // Returning loads the market again. In the second case the first order is still held at
        // this point, so the wait has to leave it aside.
        ASSERT_TRUE(settleBesideHeld());
        // Back: the market loaded again shows the employee idle, as the server says; sent again.
        reply("employ", "work", nextGains);
        // The employee can be sent out again only because the reloaded market shows him idle.
        ASSERT_TRUE(driver_.tap(cell(2)->isWorkBtn()));
        ASSERT_TRUE(driver_.tap("派去小煤窑挖煤"));
        ASSERT_TRUE(settleBesideHeld());
        // What the server holds once it has carried out both orders.
        auto world = market(boss());
        // The new market is staged before the held answer is let go, because that late answer
        // makes the screen ask again. Its 129 and 105 are the starting figures plus the gains of
        // both orders.
        world["sellingPriceOfSlave"] = "129";
        world["employeeList"][2] = employee("100021", "胖虎", "1", "105");
        server_.setReply("/api/employ.php", "getemployee", envelopeReply(world));
        // In the first case nothing is held any more and this changes nothing. In the second it
        // delivers the first order's answer now, after the second one's.
        server_.releaseHeld();
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        EXPECT_EQ(driver_.closeAlerts(), c.alerts);
        // Two orders a round, neither lost nor repeated. The requests are cleared below so that
        // the next round counts from 0.
        EXPECT_EQ(sent("work"), 2u);
        EXPECT_EQ(cell(2)->priceLabel()->text(), std::string("身价：") + c.theirWorth);
        EXPECT_EQ(cell(2)->isWorkBtn()->backgroundImage(0), platform::ui::Image::named("square_iswork_nobg"));
        EXPECT_EQ(labelText("priceText"), c.ownWorth);
        nav_->popViewController(false);
        driver_.settle();
        server_.clearRequests();
    }
}

// Every order's answer shows its alert when it comes while the screen is visible, after a
// return from a covering screen as well, and none when it comes while the screen is covered.
TEST_F(MyEmployeeTest, AnAnswerShowsItsAlertOnlyWhenItComesWhileTheScreenIsVisible) {
    // For the orders that ask first: a tap on the button, a pause for the dialog to appear, then
    // its "确定".
    const auto confirm = [this](platform::ui::Button* button) {
        ASSERT_TRUE(driver_.tap(button));
        driver_.advance(0.5);
        ASSERT_TRUE(driver_.tap("确定"));
    };
    const auto onBoss = [this](const char* button, const char* then) {
        ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
        ASSERT_TRUE(driver_.tap(button));
        driver_.advance(0.5);
        ASSERT_TRUE(driver_.tap(then));
    };
    const struct {
        const char* mod;
        json reply;
        // The order is a function, run only after open has made the round's screen, because the
        // cells and the panel it taps do not exist before.
        std::function<void()> order;
        const char* alert;
    } orders[] = {
        {"work", {{"resultCode", "0"}, {"employerSellingPriceChange", "5"}},
         [&] {
             ASSERT_TRUE(driver_.tap(cell(2)->isWorkBtn()));
             ASSERT_TRUE(driver_.tap("去歌厅卖唱"));
         },
         "提示|您的职员的牺牲奉献让您的身价增长了5个特萨罗哦~"},
        {"pacify", {{"resultCode", "0"}, {"userUsableFruitNumber", "1278"}},
         [&] {
             ASSERT_TRUE(driver_.tap(cell(2)->isPriceBtn()));
             ASSERT_TRUE(driver_.tap("给职员小费(消耗2个特萨罗)"));
         },
         "提示|长工拿着你给的小费，感激涕零，身价涨了2个特萨罗。"},
        {"guard", {{"resultCode", "0"}}, [&] { confirm(cell(2)->isLookBtn()); }, "提示|已派送该员工看护果园。"},
        {"fire", {{"resultCode", "3"}}, [&] { confirm(cell(2)->fireBtn()); }, "提示|长工在打工中，不能解雇"},
        {"redeem", {{"resultCode", "2"}}, [&] { onBoss("赎身", "确定"); }, "提示|你正在打工，不能赎身。"},
        {"softsoap", {{"resultCode", "2"}}, [&] { onBoss("讨好", "给老板暖床"); }, "一天只能讨好一次|"},
    };
    // Each order is played twice, once answered while covered and once after the return. A fresh
    // screen and a freshly loaded market each time keep the gains of one round out of the next.
    for (const auto& o : orders) {
        for (const bool whileCovered : {true, false}) {
            SCOPED_TRACE(std::string(o.mod) + (whileCovered ? " while covered" : " after the return"));
            open();
            server_.replyOnce("/api/employ.php", o.mod,
                              platform::testing::FixtureReply::heldUntilReleased(envelopeReply(o.reply)));
            o.order();
            ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
            nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
            driver_.settle();
            if (whileCovered) {
                server_.releaseHeld();
                ASSERT_TRUE(settleNetwork());
                driver_.advance(0.5);
                // Nothing shows over the covering screen, and the check after the return expects
                // an empty list: the alert is dropped, not kept for later.
                EXPECT_FALSE(driver_.alert());
            }
            nav_->popViewController(false);
            ASSERT_TRUE(settleBesideHeld());
            if (!whileCovered) {
                // Let go only now, with the screen visible again: the same answer has to show its
                // alert, although its order was given before the screen was covered.
                server_.releaseHeld();
                ASSERT_TRUE(settleNetwork());
            }
            driver_.advance(0.5);
            EXPECT_EQ(driver_.closeAlerts(), whileCovered ? std::vector<std::string>{} : std::vector<std::string>{o.alert});
            nav_->popViewController(false);
            driver_.settle();
            server_.clearRequests();
        }
    }
}

TEST_F(MyEmployeeTest, GiftAnswersRaiseTheWorthAndKeepTheBalanceWhenTheReplyHasNone) {
    open();
    const struct {
        const char* name;
        json reply;
        const char* alert;
        const char* fruit;
        const char* worth;
    } cases[] = {
        {"film", {{"resultCode", "0"}, {"userUsableFruitNumber", "1277"}},
         "看完电影，你的长工充分感觉到了老板的慷慨，充分的休息后，你的长工身价涨了4个特萨罗。", "1277", "99"},
        {"short", {{"resultCode", "1"}, {"userUsableFruitNumber", "2"}}, "您的特萨罗余额不足。", "2", "99"},
        {"server without balance", {{"resultCode", "500"}}, "服务器处理异常", "2", "99"},
        {"too often", {{"resultCode", "3"}}, "亲，每天对同个职员只能安抚5次，不能过度溺爱哦~", "2", "99"},
    };
    // The cases follow on from each other. The film raises the worth by 4, from 95 to 99, and no
    // refusal after it changes that. The balance follows a reply that carries one, even a refusal,
    // as with the 2 of "short", and otherwise stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("employ", "pacify", c.reply);
        ASSERT_TRUE(driver_.tap(cell(2)->isPriceBtn()));
        choose("带职员去看电影(消耗3个特萨罗)");
        EXPECT_EQ(driver_.closeAlerts(), std::vector<std::string>{std::string("提示|") + c.alert});
        EXPECT_EQ(labelText("ourcropText"), c.fruit);
        EXPECT_EQ(cell(2)->priceLabel()->text(), std::string("身价：") + c.worth);
    }
}

// Guarding and firing share the question, the confirmation and the request, and differ in their
// table of codes. Code 500 is silent for both, unlike for work and gifts.
TEST_F(MyEmployeeTest, GuardAndFireAnswerWithTheirTables) {
    open();
    const struct {
        const char* mod;
        const char* code;
        const char* alert;   // empty: none
    } cases[] = {{"guard", "0", "已派送该员工看护果园。"}, {"guard", "2", "该长工已经在看守果园了。"},
                 {"guard", "500", ""},                 {"fire", "3", "长工在打工中，不能解雇"},
                 {"fire", "500", ""},                  {"fire", "0", "解雇成功"}};
    // The successful dismissal has to be the last case, because it removes the employee that the
    // other cases tap.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mod) + c.code);
        reply("employ", c.mod, {{"resultCode", c.code}, {"userUsableFruitNumber", "1200"}});
        const bool guard = std::string(c.mod) == "guard";
        ASSERT_TRUE(driver_.tap(guard ? cell(2)->isLookBtn() : cell(2)->fireBtn()));
        driver_.advance(0.5);
        EXPECT_TRUE(driver_.isShowing(guard ? "您确定打发“胖虎”去做园丁？" : "您确定要解雇“胖虎”吗？"));
        ASSERT_TRUE(driver_.tap("确定"));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        // An expected text that starts with the terminator is empty and stands for no alert at
        // all.
        EXPECT_EQ(driver_.closeAlerts(), *c.alert ? std::vector<std::string>{std::string("提示|") + c.alert}
                                          : std::vector<std::string>{});
    }
    EXPECT_EQ(lastRequest("employ", "fire")->field("employeeUserId"), "100021");
    // The list went from three to two without the market being staged anew.
    EXPECT_EQ(labelText("myemployeeText"), "2/5");
    EXPECT_EQ(labelText("ourcropText"), "1200");
}

TEST_F(MyEmployeeTest, ATouchBesideTheChoicesClosesThemWithoutAnOrder) {
    open();
    ASSERT_TRUE(driver_.tap(cell(2)->isWorkBtn()));
    ASSERT_TRUE(screen_->workView());
    EXPECT_TRUE(driver_.isShowing("去歌厅卖唱"));
    // The point lies inside the panel's view but beside its choices. The view object stays with
    // the screen and is only taken off it, so its superview is what tells whether it shows.
    ASSERT_TRUE(driver_.tapIn(screen_->workView(), {5, 5}));
    EXPECT_FALSE(screen_->workView()->superview());
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(sent("work"), 0u);
}

TEST_F(MyEmployeeTest, FawningTellsWhatTheBossGaveAndRaisesTheWorthTheFreedomDialogNames) {
    open();
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
    const struct {
        const char* way;
        json reply;
        std::vector<std::string> alerts;
        bool panelStays;
    } cases[] = {
        {"给老板暖床",
         {{"resultCode", "0"}, {"userFruitNumberChange", "4"}, {"employeeFruitNumberChange", "4"}, {"userUsableFruitNumber", "1284"}},
         {"提示|给主人暖暖床，慷慨的老板一高兴，你得到了4个特萨罗。"}, false},
        {"帮老板出气", {{"resultCode", "0"}, {"employeeSellingPriceChange", "3"}},
         {"提示|今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，你的身价提升了3个特萨罗。"}, false},
        {"帮老板做大餐", {{"resultCode", "2"}}, {"一天只能讨好一次|"}, false},
        {"帮老板做大餐", {{"resultCode", "7"}}, {}, true},
    };
    // Each round starts with a tap on "讨好", so the panel has to be gone by then. A known answer
    // closes it, while the unknown code 7 leaves it open, and the touch beside the choices closes
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        reply("employ", "softsoap", c.reply);
        ASSERT_TRUE(driver_.tap("讨好"));
        choose(c.way);
        // The boss goes as userId. In the answer for code 2 the text is the alert's title and the
        // message is empty.
        EXPECT_EQ(lastRequest("employ", "softsoap")->field("userId"), "100002");
        EXPECT_EQ(driver_.closeAlerts(), c.alerts);
        EXPECT_EQ(screen_->workView()->superview() != nullptr, c.panelStays);
        if (c.panelStays) {
            ASSERT_TRUE(driver_.tapIn(screen_->workView(), {5, 5}));
        }
    }
    // The worth label and the model both hold the worth plus the change, and buying freedom
    // names that worth, which is the one the server charges.
    EXPECT_EQ(labelText("priceText"), "123");
    EXPECT_EQ(TSRSquareDataManager::shareInstance()->employeeMarketInfo()->sellingPriceOfSlave, "123");
    ASSERT_TRUE(driver_.tap("赎身"));
    driver_.advance(0.5);
    EXPECT_TRUE(driver_.isShowing("你现在身价是123"));
    EXPECT_FALSE(driver_.isShowing("你现在身价是120"));
}

TEST_F(MyEmployeeTest, BuyingFreedomLeavesTheNoteInTheBossArea) {
    open();
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
    ASSERT_TRUE(driver_.tap("赎身"));
    driver_.advance(0.5);
    EXPECT_TRUE(driver_.isShowing("你现在身价是120"));
    ASSERT_TRUE(driver_.tap("取消"));
    driver_.advance(0.5);
    // Cancelling sends nothing, yet the event is recorded once: it belongs to the press on the
    // button, not to the purchase.
    EXPECT_EQ(sent("redeem"), 0u);
    const auto& ids = events();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "tsr_longtermEmployeeMarketInfo_buyFreedom"), 1);

    // The refusal has to come first, because a success ends the employment and takes the button
    // away with the panel.
    for (const char* code : {"2", "0"}) {
        SCOPED_TRACE(code);
        reply("employ", "redeem", {{"resultCode", code}, {"sellingPriceOfSlave", "140"}, {"userUsableFruitNumber", "400"}});
        ASSERT_TRUE(driver_.tap("赎身"));
        driver_.advance(0.5);
        ASSERT_TRUE(driver_.tap("确定"));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        EXPECT_EQ(driver_.closeAlerts(), std::vector<std::string>{std::string("提示|") +
                                                          (code[0] == '0' ? "赎身成功！" : "你正在打工，不能赎身。")});
    }
    // The roles are reversed against firing: the boss goes as userId and the player to be freed as
    // employeeUserId.
    EXPECT_EQ(lastRequest("employ", "redeem")->field("userId"), "100002");
    EXPECT_EQ(lastRequest("employ", "redeem")->field("employeeUserId"), "100200");
    EXPECT_TRUE(driver_.isShowing("您还未被任何人雇佣。"));
    EXPECT_FALSE(driver_.isShowing("讨好"));
}

// Way 1 uses the first number and the worth, and leaves out whichever is 0. With 5, 9 and 3 it
// names 5 and 3, and with all three 0 it names both as 0. Way 2 also goes by the first number and
// speaks of the worth only when that is 0, even if the second is 7. Way 3 names the second number,
// 6 and not 1. Any other way, such as 4, gives an empty text.
TEST(EmployeeRulesTest, AFawnMessageIsChosenByTheFruitAndWorthChanges) {
    const struct {
        int way, u, e, p;
        const char* message;
    } cases[] = {
        {1, 5, 0, 0, "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，慷慨的老板拿了5个特萨罗做医药费。"},
        {1, 0, 0, 3, "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，你的身价提升了3个特萨罗。"},
        {1, 5, 9, 3,
         "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，慷慨的老板拿了5个特萨罗做医药费，你的身价提升了3个特萨罗。"},
        {1, 0, 0, 0,
         "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，慷慨的老板拿了0个特萨罗做医药费，你的身价提升了0个特萨罗。"},
        {2, 4, 4, 0, "给主人暖暖床，慷慨的老板一高兴，你得到了4个特萨罗。"},
        {2, 0, 7, 2, "给主人暖暖床，慷慨的老板一高兴，虽然没得到特萨罗，但你的身价提升2个特萨罗。"},
        {3, 1, 6, 2, "给主人做顿大餐，主人吃的很开心，赏了你6个特萨罗，身价提升2个特萨罗。"},
        {4, 1, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(EmployeeRules::fawnMessage(c.way, c.u, c.e, c.p), c.message);
    }
}

}  // namespace
