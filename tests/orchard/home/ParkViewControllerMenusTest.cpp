/*
 * Checks how the orchard screen's menus, drawer, dialog layers, progress display and message list
 * open, close and give way to one another. Most tests set the user's VIP state and show the screen
 * through one helper, then choose menu items or tap buttons by identifier. Friends and messages
 * are written straight into the local stores before the list that reads them is opened. Animations
 * and timers move when the test driver advances its clock, so the waits between steps are part of
 * what is tested.
 */
#include "OrchardHomeTest.h"

#include "orchard/gardens/TSRFriendsWalkTableViewCell.h"
#include "orchard/home/OurCropBasketViewController.h"
#include "orchard/home/TSRGardenFirstBgView.h"
#include "orchard/service/TSRSquareDao.h"

#include "core/TSRSqdbConnection.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace {

using nlohmann::json;
using platform::ui::Rect;

// Adds to the orchard fixture a way to show the screen for a given VIP state and a way to store
// friends for the walk strip.
class ParkMenusTest : public OrchardHomeTest {
protected:
    // Sets the served orchard first and shows the screen afterwards, so the state is there when
    // the data loads. A test may call it again to go on with another state.
    void show(const std::string& vipState = "0") {
        json body = orchard();
        body["userVIPState"] = vipState;
        setOrchard(body);
        showOrchard();
        driver_.advance(1.5);
    }
    void addFriend(const std::string& id, const std::string& nick, const std::string& vip, const std::string& note) {
        TSRUserElement e;
        e.userId = id;
        e.userNickName = nick;
        e.userVIPState = vip;
        e.userNote = note;
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, std::string("1")));
        // The note gets a second write through its own update call, which is skipped for an empty
        // one, so such a friend goes without a note and is listed by nickname.
        if (!note.empty()) {
            ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(id, note));
        }
    }
};

TEST_F(ParkMenusTest, EachMenuItemStartsItsActionAndOneMenuOpenFoldsTheOther) {
    show();
    // Code 2 means a tree without fruit. The dialog it opens is closed again before the next menu
    // choice.
    replyFruit("pick", {{"resultCode", "2"}});
    chooseRight(0);
    EXPECT_TRUE(lastRequest("fruit", "pick"));
    ASSERT_TRUE(driver_.tapId("pickSureButton"));
    chooseRight(1);
    EXPECT_TRUE(driver_.first<TSRGardenFirstBgView>());
    // The watering view is taken away by hand, so that it does not stay over the menu for the next
    // choice.
    driver_.first<TSRGardenFirstBgView>()->removeFromSuperview();
    chooseRight(2);
    EXPECT_TRUE(driver_.findById("fertiliserChoice"));
    ASSERT_TRUE(driver_.tap(park_->firstView()->subviews()[2].get()));

    chooseLeft(1);
    EXPECT_EQ(top()->title(), "许愿瓶");
    // Going back makes the orchard appear again, which is where the second "tsr_orchard_main" in
    // the list below comes from. The fertiliser choice and the wish bottle screen add no event of
    // their own.
    nav_->popViewController(false);
    driver_.advance(1.5);
    EXPECT_EQ(events(), (std::vector<std::string>{"tsr_orchard_main", "tsr_orchard_pickingFruit", "tsr_orchard_watering",
                                                  "tsr_orchard_main"}));

    // A start tap folds the other menu first, opened or not.
    ASSERT_TRUE(driver_.tap(&park_->florbMenuRight()->start()));
    EXPECT_TRUE(park_->florbMenuRight()->isExpanded());
    ASSERT_TRUE(driver_.tap(&park_->florbMenu()->start()));
    EXPECT_FALSE(park_->florbMenuRight()->isExpanded());
    EXPECT_TRUE(park_->florbMenu()->isExpanded());
}

TEST_F(ParkMenusTest, TheGardensByRipenessAreClosedOnlyToTheStateZero) {
    show("0");
    chooseLeft(3);
    EXPECT_TRUE(driver_.isShowing("抱歉，此功能只对VIP用户开放！"));
    EXPECT_TRUE(driver_.findById("square_garden_wavebottlebg"));
    ASSERT_TRUE(driver_.tap("取 消"));
    // Declining closes the prompt, so the item has to be chosen again to try the upgrade button.
    EXPECT_FALSE(driver_.findById("firstView"));
    chooseLeft(3);
    ASSERT_TRUE(driver_.tap("升 级"));
    EXPECT_EQ(top()->title(), "VIP服务");
    nav_->popViewController(false);
    driver_.settle();
    // The orchard's disappearance took the prompt away.
    EXPECT_FALSE(driver_.findById("firstView"));

    // A tier, or a state that is not "0" (an empty one included), opens the list.
    for (const char* state : {"3", ""}) {
        SCOPED_TRACE(state);
        show(state);
        chooseLeft(3);
        EXPECT_EQ(top()->title(), "超级遛一遛");
        EXPECT_EQ(events().back(), "tsr_orchard_walkToOthers");
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(ParkMenusTest, TheWalkStripShowsTheStoredFriendsAndOpensTheirGardens) {
    // The three friends cover the cases of the strip: a friend with a note, one without, and one
    // whose state "0" carries no badge.
    addFriend("100002", "果园老王", "3", "老王");
    addFriend("100003", "桃花岛主", "1", "");
    addFriend("100004", "阿香", "0", "");
    show();
    chooseLeft(2);
    EXPECT_TRUE(driver_.findById("square_garden_walkbg"));
    auto* strip = park_->friendsWalkTableView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->numberOfRowsInSection(0), 3);
    // The strip is a table turned a quarter turn about its corner at (15, 195): its rows run
    // across a band that lies on the board, above the board's bottom edge.
    EXPECT_EQ(strip->frame(), Rect(15, 75, 257, 120));
    EXPECT_EQ(strip->bounds().size, platform::ui::Size(120, 257));
    EXPECT_EQ(strip->superview()->bounds(), Rect(0, 0, 290, 199));
    // Keyed by the name shown, so the check does not depend on the order of the rows. The note
    // "老王" stands in place of the nickname "果园老王", and a cell without an image is entered as an
    // empty string.
    std::map<std::string, std::string> badges;
    for (auto* cell : strip->visibleCells()) {
        auto* walk = dynamic_cast<TSRFriendsWalkTableViewCell*>(cell);
        ASSERT_TRUE(walk);
        auto* badge = walk->walkVIPImageView()->image().get();
        badges[walk->walkNickNameLabel()->text()] = badge ? badge->name() : "";
    }
    EXPECT_EQ(badges, (std::map<std::string, std::string>{{"老王", "6_month_vip_cover_small_icon"},
                                                          {"桃花岛主", "1_month_vip_cover_small_icon"},
                                                          {"阿香", ""}}));
    // Selects the second row. The orchard that opens must be another controller than the user's
    // own, although its title follows the same pattern.
    ASSERT_TRUE(driver_.selectRow(strip, {0, 1}));
    EXPECT_TRUE(top()->title().ends_with("的果园"));
    EXPECT_NE(top(), park_.get());
}

TEST_F(ParkMenusTest, TheDrawerOpensItsThreeButtonsUnderTheBookAndFoldsThemAway) {
    show();
    // Taken before the drawer opens. All three buttons fold back to this one frame, so it serves
    // as the origin for each of them.
    const Rect folded = park_->baseketBtn()->frame();
    ASSERT_TRUE(driver_.tapId("bookPlayOutButton"));
    // Distances below the folded position. With a height of 37 the buttons cover 42 to 79, 84 to
    // 121 and 121 to 158, so the third begins exactly where the second ends.
    const double tops[] = {42, 84, 121};
    platform::ui::Button* buttons[] = {park_->baseketBtn(), park_->workBtn(), park_->marketBtn()};
    std::vector<Rect> opened;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Rect f = buttons[i]->frame();
        EXPECT_NEAR(f.y() - folded.y(), tops[i], 1e-9);
        EXPECT_NEAR(f.height(), 37, 1e-9);
        EXPECT_NEAR(f.x(), 320.0 / 35, 1e-9);
        opened.push_back(f);
    }
    ASSERT_TRUE(driver_.tapId("bookPlayBackButton"));
    // Folding is animated: right after the tap the button can still be seen, and 0.3 seconds later
    // all three are hidden.
    EXPECT_TRUE(driver_.isVisible(buttons[0]));
    driver_.advance(0.3);
    for (auto* b : buttons) {
        EXPECT_FALSE(driver_.isVisible(b));
        EXPECT_EQ(b->frame(), folded);
    }
    // Opening again must give the same frames as the first time, which would fail if the offsets
    // added up from one opening to the next.
    ASSERT_TRUE(driver_.tapId("bookPlayOutButton"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->frame(), opened[static_cast<std::size_t>(i)]);

    ASSERT_TRUE(driver_.tapId("workBtn"));
    EXPECT_EQ(top()->title(), "我的职员");
    nav_->popViewController(false);
    driver_.settle();
    // Tapped without opening the drawer again, so the drawer has to stay open while another screen
    // is pushed and popped.
    ASSERT_TRUE(driver_.tapId("marketBtn"));
    EXPECT_EQ(top()->title(), "身价市场");
    nav_->popViewController(false);
    driver_.settle();
    // Without the user's own record the basket opens all the same, for nobody in particular.
    ASSERT_TRUE(driver_.tapId("baseketBtn"));
    auto* basket = dynamic_cast<OurCropBasketViewController*>(top());
    ASSERT_TRUE(basket);
    EXPECT_FALSE(basket->userElement());
    EXPECT_EQ(events().back(), "tsr_orchard_loadFruitBasketInfo");
}

TEST_F(ParkMenusTest, DialogLayersCloseOneAtATimeAndTheHudKeepsOne) {
    show();
    // Creating a layer and adding it to the view are separate steps. The second layer goes inside
    // the first, so removing the first would take both away.
    park_->createAlertbg("square_ferti_bg.png");
    park_->view()->addSubview(park_->firstView()->sharedView());
    park_->createSecondAlertbg("square_garden_wavebottlebg");
    // The background accessor follows the layer created last, here the second one, and later the
    // new first one.
    EXPECT_EQ(park_->breedBg()->image()->name(), "square_garden_wavebottlebg");
    park_->firstView()->addSubview(park_->secondView()->sharedView());
    ASSERT_TRUE(driver_.tap(park_->secondView()->subviews()[1].get()));
    EXPECT_FALSE(park_->secondView()->superview());
    EXPECT_TRUE(driver_.isVisible(park_->firstView()));
    // The second layer is built again after being closed, to show that closing it once does not
    // stop it from being used another time.
    park_->createSecondAlertbg("square_garden_wavebottlebg");
    park_->firstView()->addSubview(park_->secondView()->sharedView());
    ASSERT_TRUE(driver_.tap(park_->secondView()->subviews()[1].get()));
    park_->createAlertbg("square_garden_walkbg");
    EXPECT_EQ(park_->breedBg()->image()->name(), "square_garden_walkbg");

    // A delay of -1 keeps the display up: it is still there after 60 seconds. The loading text
    // then replaces the result text, so one display is on screen and not two.
    park_->showOperationResultHUDInView(*park_->view(), "好了", true, -1);
    driver_.advance(60);
    ASSERT_TRUE(park_->HUD());
    park_->showLoadingHUDInView(*park_->view(), "加载中");
    EXPECT_EQ(park_->HUD()->labelText(), "加载中");
    EXPECT_EQ(driver_.hudTexts(), (std::vector<std::string>{"加载中"}));
    park_->removeHUD();
    // A second removal finds nothing left to remove and must do no harm.
    park_->removeHUD();
    EXPECT_FALSE(park_->HUD());
}

TEST_F(ParkMenusTest, TheOrchardMessagesListAndItsBlinkingDot) {
    show();
    auto* dot = park_->redPointImageView();
    platform::NotificationCenter::defaultCenter().post("newSquareMsgNotification");
    ASSERT_TRUE(park_->messageRemainTimer());
    // The blink begins with the dot hidden; by 0.2 seconds it is shown again. After 1.2 seconds in
    // all the timer is still running.
    EXPECT_EQ(dot->alpha(), 0);
    driver_.advance(0.2);
    EXPECT_EQ(dot->alpha(), 1);
    driver_.advance(1.0);
    EXPECT_TRUE(park_->messageRemainTimer()->isValid());
    // A second announcement replaces the timer.
    auto* first = park_->messageRemainTimer();
    platform::NotificationCenter::defaultCenter().post("newSquareMsgNotification");
    EXPECT_NE(park_->messageRemainTimer(), first);

    // Opening the list ends the blinking even when there is no message: the dot is hidden, the
    // timer is invalidated, and a notice takes the place of the table.
    park_->messageShow();
    EXPECT_TRUE(driver_.isShowing("暂无公告!"));
    EXPECT_FALSE(park_->notReadInfoTableView());
    EXPECT_EQ(dot->alpha(), 0);
    EXPECT_FALSE(park_->messageRemainTimer()->isValid());
    EXPECT_EQ(TSRSquareDao::getTotalNotReadedMsgNumber(), 0);

    // Three unread rows that differ in their chatId, written directly to the chat table. The
    // ASSERT returns from the inner function alone, so a failed insert shows again in the row
    // count below.
    for (const char* id : {"7", "8", "9"}) {
        TSRSqdbConnection::userChatInfoDBSetup()->inDatabase([&](TSRDatabase& db) {
            ASSERT_TRUE(db.executeUpdate(
                "insert into tsr_user_chatInfo(chatId,messageMode,fromUserId,toUserId,messageType,messageContentType,"
                "messageContent,messageContentFileName,messagePubTime,isReaded) "
                "values (:chatId,'2','100002','100200','7','1','老王帮你浇了水','','1433311629',0)",
                {{"chatId", std::string(id)}}));
        });
    }
    // The notice's layer is dealt with before the list is asked for again. Its subview is
    // addressed by position, so the order in which the layer is filled matters.
    ASSERT_TRUE(driver_.tap(park_->firstView()->subviews()[2].get()));
    park_->messageShow();
    auto* list = park_->notReadInfoTableView();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfRowsInSection(0), 3);
    EXPECT_EQ(list->rectForRowAtIndexPath({0, 1}).height(), 70);
    // The rows on screen are read now.
    EXPECT_EQ(TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo().size(), 3u - list->visibleCells().size());
}

}  // namespace
