/*
 * Drives the screen of a friend's garden as a person would, against a fixture server, and checks
 * what it shows, what it requests and what stays on the navigation stack. Most tests open the
 * garden, queue a reply, tap a menu item or button, let the network settle and then read labels,
 * views or recorded requests. Replies must be queued before the tap that sends the request. The
 * garden loads whenever it appears, so covering it with a plain controller and popping that
 * controller forces a reload. Time moves only when a test advances the driver, which is how delays
 * and fading messages are stepped through.
 */
#include "tests/orchard/gardens/GardenTest.h"

#include "tests/core/OrderAnswerLostChecks.h"

#include "orchard/gardens/TSRFriendsGardenViewController.h"
#include "orchard/gardens/TSRFriendsWalkTableViewCell.h"
#include "orchard/service/TSRSquareDao.h"

#include "chat/ChatViewController.h"
#include "friends/TSRSaroletDao.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace {

using nlohmann::json;
using platform::ui::Rect;

TEST_F(GardenTest, ShowsTheVisitedOrchardEachTimeItAppears) {
    openGarden(friendOrchard(), true);
    EXPECT_EQ(garden_->title(), "果园老王的果园");
    auto load = lastRequest("fruit", "getorchard");
    ASSERT_TRUE(load);
    // The request names both sides: "100200" is the own user, "100002" the owner of the garden
    // being visited.
    EXPECT_EQ(load->field("userId"), "100200");
    EXPECT_EQ(load->field("targetUserId"), "100002");
    // A maturity time of "0" must show as a zero clock. Formatted as a real moment it would read
    // 08:00:00 on a UTC+8 device.
    EXPECT_EQ(garden_->matureTimeLabel()->text(), "00:00:00");
    // The level is taken from realGrowthType ("12"), while the background follows treeGrowthType
    // ("5"). The two fields change independently in the cases below.
    EXPECT_EQ(garden_->treeLevelLabel()->text(), "12");
    EXPECT_EQ(backgroundName(), "square_garden_cyantreebg");
    EXPECT_TRUE(driver_.isVisible(garden_->gardenerImageView()));
    EXPECT_TRUE(driver_.isVisible(garden_->fruitMatureImageView()));
    EXPECT_TRUE(garden_->HUD());
    driver_.advance(1.5);
    EXPECT_FALSE(garden_->HUD());

    const struct {
        const char* name;
        json changes;
        const char* clock;
        const char* level;
        const char* background;
        bool gardener;
        bool fruit;
    } cases[] = {
        // 08:00 UTC on a device in UTC+8.
        {"ripening", {{"latestMaturityTime", "1700035200"}, {"currentGardenerUserId", "0"}, {"totalMatureFruitNumber", "0"}},
         "16:00:00", "12", "square_garden_cyantreebg", false, false},
        {"type out of range keeps the tree", {{"treeGrowthType", "9"}, {"realGrowthType", "x"}},
         "00:00:00", "0", "square_garden_cyantreebg", true, true},
        {"type 0", {{"treeGrowthType", "0"}}, "00:00:00", "12", "square_garden_whitetreebg", true, true},
        {"rainbow", {{"treeGrowthType", "8"}}, "00:00:00", "12", "square_garden_rainbowtreebg", true, true},
    };
    // The cases run on one garden, so each starts with the picture the last one left. Type "9" has
    // no tree and keeps the cyan one already there, and a level that is no number ("x") shows as
    // "0". A gardener id of "0" hides the gardener, and a fruit total of "0" hides the fruit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json body = friendOrchard();
        // Only the named keys are replaced in a fresh body, so the changes of one case do not leak
        // into the next.
        body.update(c.changes);
        setOrchard(body);
        // Covering the garden and uncovering it makes it appear again, and that sends the new
        // load.
        nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        nav_->popViewController(false);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(garden_->matureTimeLabel()->text(), c.clock);
        EXPECT_EQ(garden_->treeLevelLabel()->text(), c.level);
        EXPECT_EQ(backgroundName(), c.background);
        EXPECT_EQ(driver_.isVisible(garden_->gardenerImageView()), c.gardener);
        EXPECT_EQ(driver_.isVisible(garden_->fruitMatureImageView()), c.fruit);
    }
    // A refused load changes nothing and takes the HUD away.
    setOrchard({{"resultCode", "1"}});
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // The rainbow tree is left over from the last case of the table, so this expectation depends
    // on that case staying last.
    EXPECT_EQ(backgroundName(), "square_garden_rainbowtreebg");
}

TEST_F(GardenTest, AFailedLoadSaysSoTwoSecondsLaterAndNoHudStays) {
    showOrchard();
    driver_.advance(1.5);
    server_.setReply("/api/fruit.php", "getorchard", platform::testing::FixtureReply::withStatus(500));
    garden_ = std::make_shared<TSRFriendsGardenViewController>();
    // The empty nickname makes the title fall back to the general one, and it has to be right
    // although the load itself fails.
    garden_->setTargetUserElement(visited("100003", ""));
    nav_->pushViewController(garden_, false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(garden_->title(), "好友的果园");
    EXPECT_FALSE(driver_.isShowing("加载失败"));
    // The delay is stepped through: nothing right after the answer, the words once 2.0 seconds
    // have passed, and no HUD after 1.5 more.
    driver_.advance(2.0);
    EXPECT_TRUE(driver_.isShowing("加载失败"));
    driver_.advance(1.5);
    EXPECT_FALSE(garden_->HUD());
}

TEST_F(GardenTest, EveryStealOutcomeOpensThePanelAndFreesTheTree) {
    openGarden();
    // While a steal from the tree is on its way, the tree takes no second tap; a dropped steal
    // frees it again, and, since it may have gone through, the friend's tree is read again
    // (unchanged here): not found yet, said in its own words, never a failure.
    server_.replyOnce("/api/fruit.php", "steal", platform::testing::FixtureReply::neverAnswer());
    ASSERT_TRUE(driver_.tapId("pickingButton"));
    // The lock can be checked only while the steal is really in flight, so the test waits until
    // the server holds the request.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    EXPECT_FALSE(garden_->pickingButton()->isUserInteractionEnabled());
    driver_.tapId("pickingButton");
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), UnsettledOrders::kBeingChecked);
    letTheCheckAnswer();
    // A steal whose result is unknown must not show an outcome text in the steal panel; the alert
    // below speaks for it instead.
    EXPECT_EQ(labelText("stoleMessageLabel"), "<none>");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "网络不给力，暂未查到您的偷果子。服务器可能稍后才处理它，查到后会告诉您；"
                                        "您也可以查看好友树上的果子和果篮中的特萨罗。");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_TRUE(garden_->pickingButton()->isUserInteractionEnabled());
    // The person steals again: asked first, and "确定" lets the next steals go.
    replyFruit("steal", {{"resultCode", "3"}});
    ASSERT_TRUE(driver_.tapId("pickingButton"));
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "上一笔偷果子的结果还未确认，确定再次偷吗？");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    // The panel is closed here so that the first case of the table starts from an uncovered tree.
    ASSERT_TRUE(driver_.tapId("stoleSureButton"));
    // Counted after the dropped steal and the repeated one, so that the comparison below measures
    // the table's steals alone.
    const std::size_t before = requestsOf("fruit", "steal");

    const struct {
        const char* name;
        json body;
        const char* message;
        std::vector<std::string> buttons;
        bool fruitLeft;
    } cases[] = {
        {"not ripe", {{"resultCode", "1"}}, "树上果子没有成熟，等果子成熟后再来摘取吧！", {"确定@925"}, true},
        {"stolen before", {{"resultCode", "3"}}, "对不起，您已经偷过/果子没成熟！", {"确定@925"}, true},
        {"loss", {{"resultCode", "0"}, {"stoleFruitNumber", "-2"}}, "偷果不成蚀把米，掉了-2个果子！", {"确定@925"}, false},
        {"win", {{"resultCode", "0"}, {"stoleFruitNumber", "5"}}, "恭喜您，此次您偷走了5个果子！", {"分享@290", "确定@1560"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A steal answered "0" hides the fruit, so it is shown again before each case. Without
        // this, a case that expects fruit to remain could fail because of the one before it.
        garden_->fruitMatureImageView()->setHidden(false);
        replyFruit("steal", c.body);
        ASSERT_TRUE(driver_.tapId("pickingButton"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(labelText("stoleMessageLabel"), c.message);
        // Each entry is a title and ten times its x position: a lone "确定" sits at 92.5, while the
        // win puts "分享" at 29 and "确定" at 156.
        EXPECT_EQ(stealButtons(), c.buttons);
        EXPECT_EQ(driver_.isVisible(garden_->fruitMatureImageView()), c.fruitLeft);
        EXPECT_TRUE(garden_->pickingButton()->isUserInteractionEnabled());
        // Panels with one button are closed before the next tap on the tree. The win has two and
        // stays open, because its share button is used after the loop; the win must therefore
        // remain the last case.
        if (c.buttons.size() == 1) {
            ASSERT_TRUE(driver_.tapId("stoleSureButton"));
        }
    }
    // Four cases, four requests: an answered steal is neither repeated nor checked again.
    EXPECT_EQ(requestsOf("fruit", "steal"), before + 4);
    EXPECT_EQ(lastRequest("fruit", "steal")->field("targetUserId"), "100002");
    // The win's share carries the count and its worth; the panel stays behind the sheet.
    ASSERT_TRUE(driver_.tapId("stoleShareButton"));
    auto& share = platform::services::ShareClient::shared();
    ASSERT_TRUE(share.pendingRequest());
    // The worth is derived from the count at 0.1 yuan a fruit, so 5 fruits give 0.5.
    EXPECT_EQ(share.pendingRequest()->content.title, "我在特萨罗收获了 5 个特萨罗，折合人民币 0.5 元，速来和我一起赚钱吧！");
    EXPECT_TRUE(driver_.findById("stoleView"));
    ASSERT_TRUE(driver_.tapId("stoleSureButton"));
    EXPECT_FALSE(driver_.findById("stoleView"));

    // From the menu, with the report, and an answer that came whole without a body.
    server_.replyOnce("/api/fruit.php", "steal", noBody());
    chooseRight(0);
    EXPECT_EQ(events().back(), "tsr_orchard_stoleFruit");
    // An answer that arrived whole but without a body is final and gets the failure text at once,
    // unlike the dropped steal above, which is looked up afterwards.
    EXPECT_EQ(labelText("stoleMessageLabel"), "网络异常，请检查网络是否正常！");
}

TEST_F(GardenTest, ATreeLockedByAStealAnsweredWhileCoveredIsFreeAgainOnReturn) {
    openGarden();
    replyFruit("steal", {{"resultCode", "1"}});
    ASSERT_TRUE(driver_.tapId("pickingButton"));
    // The cover is pushed before the network settles, so the answer reaches a garden that is no
    // longer on top.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ASSERT_TRUE(settleNetwork());
    // The outcome must not open a panel on a covered garden.
    EXPECT_FALSE(driver_.findById("stoleView"));
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // No panel was opened or closed here, so the tree has to be freed without relying on one.
    // Otherwise it would refuse taps for as long as this garden lives.
    EXPECT_TRUE(garden_->pickingButton()->isUserInteractionEnabled());
}

TEST_F(GardenTest, WateringOffersTheGardensBottleAndSendsOneRequestPerTap) {
    for (const char* state : {"2", "0"}) {
        SCOPED_TRACE(state);
        json body = friendOrchard();
        body["userVIPState"] = state;
        openGarden(body);
        chooseRight(1);
        EXPECT_EQ(events().back(), "tsr_orchard_helpToWater");
        // Any state other than "0" counts as a member here, in line with the bottle rule.
        const bool vip = std::string(state) != "0";
        EXPECT_TRUE(driver_.isShowing(vip ? "白色圣水瓶" : "白水瓶"));
        auto* bottle = dynamic_cast<platform::ui::Button*>(driver_.findById("waterBottleButton"));
        ASSERT_TRUE(bottle);
        EXPECT_EQ(bottle->currentBackgroundImage()->name(), vip ? "square_garden_bottle1" : "square_garden_bottle0");
    }
    // The count is taken before the taps because the fixture's server may already have seen other
    // requests. The replies queued next are used up in order, one for each tap.
    const auto before = requestsOf("fruit", "helpwater");
    replyFruit("helpwater", {{"resultCode", "0"}});
    replyFruit("helpwater", {{"resultCode", "1"}});
    // Answered whole without a body: the server cannot have watered.
    server_.replyOnce("/api/fruit.php", "helpwater", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
    const char* messages[] = {"浇水成功", "冷却中", "网络异常"};
    for (const char* message : messages) {
        ASSERT_TRUE(driver_.tapId("waterBottleButton"));
        ASSERT_TRUE(settleNetwork());
        // The third reply has no result code to translate, so it gives the short network text and
        // not one of the server's outcomes.
        EXPECT_EQ(garden_->messageRemainLabel()->text(), message);
        EXPECT_TRUE(driver_.isVisible(garden_->messageRemainLabel()));
    }
    // Three taps make exactly three requests, which also shows that the answer without a body was
    // not sent again.
    EXPECT_EQ(requestsOf("fruit", "helpwater"), before + 3);
    auto water = lastRequest("fruit", "helpwater");
    EXPECT_EQ(water->field("userId"), "100200");
    EXPECT_EQ(water->field("targetUserId"), "100002");
    // The bottle stays after use so that the person can water again; only the message goes away
    // with time.
    EXPECT_TRUE(driver_.findById("waterBottleButton"));
    driver_.advance(3.0);
    EXPECT_FALSE(driver_.isVisible(garden_->messageRemainLabel()));
}

TEST_F(GardenTest, AShakenBottleShowsItsCardAndIsAnsweredOrThrownAway) {
    openGarden();
    replyMall("shake", {{"resultCode", "0"}, {"userId", "100003"}, {"userNickName", "桃花岛主"}, {"userAvatar", ""},
                        {"wishBottleId", "41"}, {"contentType", "1"}, {"wishContent", "去看桃花"}, {"pubTime", "1"}});
    chooseLeft(0);
    EXPECT_EQ(events().back(), "tsr_orchard_shakeWishBottle");
    EXPECT_EQ(lastRequest("mall", "shake")->field("targetUserId"), "100002");
    EXPECT_EQ(labelText("shakeUserNickNameLabel"), "桃花岛主");
    EXPECT_EQ(labelText("shakeMessageLabel"), "去看桃花");
    // contentType "1" is a written wish: its text is shown and there is no voice bubble. The
    // second bottle, of type "2", expects the reverse.
    EXPECT_FALSE(driver_.findById("receiveingRecordButton"));
    // The bottle is stored as soon as it is shaken down, before the person has chosen what to do
    // with it.
    ASSERT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);
    ASSERT_TRUE(driver_.tap("回复"));
    auto* chat = dynamic_cast<ChatViewController*>(top());
    ASSERT_TRUE(chat);
    // The reply goes to the bottle's writer, "100003", and not to "100002", in whose garden it was
    // found.
    EXPECT_EQ(chat->chatter(), "100003");
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(driver_.findById("bottleWaveView"));
    // Answering closes the card but keeps the stored bottle.
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);

    replyMall("shake", {{"resultCode", "0"}, {"userId", "100003"}, {"userNickName", "桃花岛主"}, {"userAvatar", ""},
                        {"wishBottleId", "42"}, {"contentType", "2"}, {"wishContent", "x"}, {"pubTime", "1"}});
    chooseLeft(0);
    EXPECT_TRUE(driver_.findById("receiveingRecordButton"));
    EXPECT_FALSE(driver_.findById("shakeMessageLabel"));
    // A bubble with no voice file plays nothing.
    ASSERT_TRUE(driver_.tapId("receiveingRecordButton"));
    // No player may be created when there is no file, so the tap must leave this null.
    EXPECT_FALSE(garden_->player());
    ASSERT_TRUE(driver_.tap("扔掉"));
    EXPECT_FALSE(driver_.findById("bottleWaveView"));
    // The thrown bottle "42" leaves no entry: the one still stored is the bottle answered earlier.
    // Had both been kept, the size would be 2.
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);

    replyMall("shake", {{"resultCode", "1"}});
    chooseLeft(0);
    EXPECT_EQ(garden_->messageRemainLabel()->text(), "没有摇到愿望瓶");
    replyMall("shake", {{"resultCode", "7"}});
    chooseLeft(0);
    EXPECT_EQ(garden_->messageRemainLabel()->text(), "服务器处理异常");
}

TEST_F(GardenTest, WalkingOnStacksGardensAndHomeLeavesTheWholeChain) {
    TSRUserElement friendA;
    friendA.userId = "100004";
    friendA.userNickName = "阿香";
    friendA.userVIPState = "5";
    // The friend has to be in the local list before the strip opens, as its single row comes from
    // there.
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&friendA, std::string("1")));
    openGarden();
    chooseLeft(2);
    EXPECT_EQ(events().back(), "tsr_orchard_walkToOthers");
    auto* strip = garden_->friendsWalkTableView();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->numberOfRowsInSection(0), 1);
    auto* cell = dynamic_cast<TSRFriendsWalkTableViewCell*>(strip->visibleCells().at(0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->walkNickNameLabel()->text(), "阿香");
    EXPECT_EQ(cell->walkVIPImageView()->image()->name(), "120_month_vip_cover_small_icon");
    ASSERT_TRUE(driver_.selectRow(strip, {0, 0}));
    ASSERT_TRUE(settleNetwork());
    auto* next = dynamic_cast<TSRFriendsGardenViewController*>(top());
    ASSERT_TRUE(next);
    // Walking on pushes a second garden instead of reloading the first, so going back returns to
    // the garden visited before.
    EXPECT_NE(next, garden_.get());
    EXPECT_EQ(next->title(), "阿香的果园");
    EXPECT_EQ(lastRequest("fruit", "getorchard")->field("targetUserId"), "100004");
    // The garden beneath closed its panel as it was covered.
    EXPECT_FALSE(garden_->bgView()->superview());

    // A weak pointer watches the first garden's lifetime without prolonging it. The fixture's own
    // strong reference is dropped next, since it alone would keep the garden alive and make the
    // last check fail.
    std::weak_ptr<TSRFriendsGardenViewController> first = garden_;
    garden_.reset();
    // The new garden's loading HUD takes touches, so the home button can be reached only after it
    // has gone.
    driver_.advance(1.5);
    ASSERT_TRUE(driver_.tapId("goHomeButton"));
    ASSERT_TRUE(settleNetwork());
    // Home unwinds the whole chain, both gardens included, down to the orchard at the root; it is
    // not a single step back.
    EXPECT_EQ(top(), park_.get());
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    // Both gardens went with their timers.
    EXPECT_TRUE(first.expired());
}

TEST_F(GardenTest, HomeDoesNothingWhereNoChainBegan) {
    showOrchard();
    // This stack's root is a plain controller and not an orchard, so there is no start of a chain
    // to return to. The button can still be tapped, but the garden has to stay on top.
    auto plainRoot = std::make_shared<platform::ui::ViewController>();
    auto nav = std::make_shared<platform::ui::NavigationController>(plainRoot);
    show(nav);
    auto garden = std::make_shared<TSRFriendsGardenViewController>();
    garden->setTargetUserElement(visited());
    nav->pushViewController(garden, false);
    ASSERT_TRUE(settleNetwork());
    driver_.advance(1.5);
    ASSERT_TRUE(driver_.tapId("goHomeButton"));
    EXPECT_EQ(nav->topViewController(), garden.get());
}

TEST_F(GardenTest, TheGardensByRipenessAreClosedOnlyToTheStateZero) {
    openGarden();
    chooseLeft(3);
    EXPECT_TRUE(driver_.isShowing("抱歉，此功能只对VIP用户开放！"));
    ASSERT_TRUE(driver_.tap("取 消"));
    // Cancelling must take the panel off the view tree, otherwise it would lie over the garden.
    EXPECT_FALSE(garden_->bgView()->superview());
    chooseLeft(3);
    ASSERT_TRUE(driver_.tap("升 级"));
    EXPECT_EQ(top()->title(), "VIP服务");
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // Going to the VIP page closed the panel too, so it is not waiting when the person comes back.
    EXPECT_FALSE(garden_->bgView()->superview());

    // A tier opens the list, and so does an own orchard not loaded in this run: only "0" is
    // refused.
    for (const std::optional<std::string>& state : {std::optional<std::string>("3"), std::optional<std::string>()}) {
        SCOPED_TRACE(state.value_or("<not loaded>"));
        // The own state is changed after the garden was opened, so this also shows that it is read
        // when the item is chosen and not remembered from loading.
        TSRSquareDataManager::shareInstance()->myOrchardInfo()->userVIPState = state;
        chooseLeft(3);
        EXPECT_EQ(top()->title(), "超级遛一遛");
        nav_->popViewController(false);
        ASSERT_TRUE(settleNetwork());
    }
}

// The steal item's white hand stands above its white caption, rows of the red face between them:
// the lowest band of white across the middle of the picture is the caption's line alone.
TEST_F(GardenTest, TheStealItemsHandLeavesItsCaptionClear) {
    openGarden();
    // The start button unfolds the menu, which brings its items within reach of the search below.
    ASSERT_TRUE(driver_.tap(&garden_->sphereMenuRight()->start()));
    auto* item = dynamic_cast<platform::ui::ImageView*>(driver_.findById("stealItem"));
    ASSERT_TRUE(item && item->image());
    const auto& picture = item->image()->bitmap();
    ASSERT_FALSE(picture.empty());
    const auto whiteAt = [&](int x, int y) {
        // Pixels lie row by row with four bytes each, so (x, y) begins at 4 * (y * width + x): in
        // a picture 100 wide, (3, 2) begins at byte 812. The casts come before the multiplication
        // so that it is done in std::size_t.
        const auto* p = &picture.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                           static_cast<std::size_t>(x))];
        // The limits lie below 255 so that softened edges of the drawing still count as white,
        // while the red face and mostly transparent pixels do not.
        return p[0] >= 235 && p[1] >= 235 && p[2] >= 235 && p[3] >= 200;
    };
    // Rows with white in the caption's columns, from under the picture's top to above its rim.
    std::vector<std::pair<int, int>> bands;   // first and last row
    // In a picture of 100 by 100 this scans rows 20 to 83 and columns 33 to 65. One white pixel is
    // enough to mark a row.
    for (int y = picture.height / 5; y < picture.height * 84 / 100; ++y) {
        bool white = false;
        for (int x = picture.width / 3; x < picture.width * 2 / 3 && !white; ++x) white = whiteAt(x, y);
        if (!white) continue;
        // A single blank row does not split a band: after white in row 10, row 12 still joins it,
        // but row 13 starts a new one. This keeps thin gaps inside a character from counting as
        // space between hand and caption.
        if (!bands.empty() && bands.back().second >= y - 2) bands.back().second = y;
        else bands.emplace_back(y, y);
    }
    ASSERT_GE(bands.size(), 2u);   // the hand, then the caption
    // If the hand ran into the caption, both would merge into one tall band. At a height of 100,
    // the last band's first and last rows must be less than 20 apart.
    EXPECT_LT(bands.back().second - bands.back().first, picture.height / 5);
}

TEST_F(GardenTest, OneMenuOpenFoldsTheOther) {
    openGarden();
    ASSERT_TRUE(driver_.tap(&garden_->sphereMenuRight()->start()));
    EXPECT_TRUE(garden_->sphereMenuRight()->isExpanded());
    // The right menu is still open at this point, so this one tap must both fold it and unfold the
    // left.
    ASSERT_TRUE(driver_.tap(&garden_->sphereMenu()->start()));
    EXPECT_FALSE(garden_->sphereMenuRight()->isExpanded());
    EXPECT_TRUE(garden_->sphereMenu()->isExpanded());
}

// A help to water whose answer was lost is sent again by its check: refused as cooling down
// ("1"), the lost one watered; answered "0", this one did. Either way the tree was watered once.
class GardenWritesAnswerLostTest : public OrderAnswerLostChecks<GardenTest> {};

TEST_F(GardenWritesAnswerLostTest, ALostHelpToWaterIsSentAgainAndToldOnce) {
    // Said on the garden's short message while it shows, else in an alert.
    auto told = [this](bool carried) {
        // A watering that did not happen is told in the words for code "2", the refusal that the
        // repeat receives below.
        const std::string words = carried ? "浇水成功" : "服务器处理异常";
        // Where the words appear depends on whether the garden is still on top, so both places are
        // accepted, but the text must be the same.
        if (auto alert = driver_.alert()) {
            EXPECT_EQ(alert->message, words);
        } else {
            EXPECT_EQ(garden_->messageRemainLabel()->text(), words);
        }
    };
    // The closures open the bottle, tap it and leave the garden. The write and its check are both
    // "helpwater", because the check is the request sent again. The key ends in the friend's id,
    // which ties the unsettled watering to that one garden.
    expectLostAnswersSettled({"a help to water",
                              [this] {
                                  openGarden();
                                  chooseRight(1);
                              },
                              [this] { ASSERT_TRUE(driver_.tapId("waterBottleButton")); },
                              [this] { nav_->popViewController(false); },
                              "fruit", "helpwater", "fruit", "helpwater",
                              {{"resultCode", "2"}},   // the repeat refused: not watered
                              {{"resultCode", "1"}},   // cooling down from the lost one
                              "", "", "gardens.helpwater:100002", told, nullptr, false, true, true});
}

}  // namespace
