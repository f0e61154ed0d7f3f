/*
 * Drives the wish-bottle screen with simulated taps, swipes and typing, then checks what it shows,
 * what it asks of the test server and what stays in the local bottle table. The tests start from
 * open(), which seeds the table and pushes the screen; they then look at the screen itself, at one
 * of its two lists or at the hang panel. Results are read from the views, the recorded requests
 * and TSRSquareDao. The user's id is 100200, so the seeded bottles with that owner belong to the
 * own list and the others to the shaken one.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/service/TSRSquareDao.h"
#include "orchard/wishes/TSRWishBottleTableViewCell.h"
#include "orchard/wishes/TSRWishBottleViewController.h"

#include "chat/ChatViewController.h"

#include "platform/foundation/Dates.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <utility>

namespace {

using nlohmann::json;

// The wish-bottle screen pushed from the orchard tab, with bottles in the local table: two
// shaken down from other trees (a text and a voice) and two of the user's own.
class WishBottleScreenTest : public OrchardHomeTest {
protected:
    // Rows show a month and day in the device's zone, so the zone is pinned. The seeded 1767225600
    // is 00:00 UTC on 1 January 2026; in a zone west of Greenwich it would fall on 31 December.
    // EXPECT is used because ASSERT cannot return from a constructor.
    WishBottleScreenTest() { EXPECT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai")); }

    // Stores a bottle straight through the DAO, with no request to the server. ASSERT_TRUE needs a
    // void function, and a failed insert ends only this helper, not the test that called it.
    static void keep(const char* id, const char* owner, const char* nick, const char* type, const char* content,
                     const char* pubTime) {
        TSRWishBottleElement b;
        b.wishBottleId = id;
        b.userId = owner;
        b.userNickName = nick;
        b.userAvatar = "";
        b.contentType = type;
        b.wishContent = content;
        b.wishContentFileName = "";
        b.pubTime = pubTime;
        ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(&b));
    }
    // Seeds the table before the screen exists. The tree is set after the home tab is up and
    // before the push, so the request the screen makes on opening meets this tree.
    void open(const json& own = orchard()) {
        keep("501", "100002", "果园老王", "1", "一起摘果子", "1767225600");   // 2026-01-01 08:00 in China
        keep("502", "100003", "桃花岛主", "3", "http://voice", "");
        keep("601", "100200", "特萨体验号", "1", "平安喜乐", "1767139200");
        keep("602", "100200", "特萨体验号", "3", "", "1767139200");
        showOrchard();
        driver_.advance(1.5);
        setOrchard(own);
        screen_ = std::make_shared<TSRWishBottleViewController>();
        nav_->pushViewController(screen_, false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(1.5);
    }

    std::shared_ptr<TSRWishBottleViewController> screen_;
};

TEST_F(WishBottleScreenTest, TheOwnTreeIsTheBackgroundAndTheHudGoes) {
    json own = orchard();
    own["treeGrowthType"] = "8";
    open(own);
    EXPECT_EQ(screen_->title(), "许愿瓶");
    auto load = lastRequest("fruit", "getorchard");
    EXPECT_EQ(load->field("userId"), "100200");
    EXPECT_EQ(load->field("targetUserId"), "100200");
    EXPECT_EQ(screen_->gardenbg()->image()->name(), "square_garden_rainbowtreebg");
    EXPECT_FALSE(screen_->HUD());
    // Each caption under its button; the last one sits 7 points left of its button.
    const double W = platform::ui::Screen::main().bounds().width(), H = platform::ui::Screen::main().bounds().height();
    // Left edges of labels 65 points wide. W / 2 - 32.5 centres the middle one: at a width of 320
    // the three start at 20, 127.5 and 238.
    const std::pair<const char*, double> captions[] = {{"我晃的瓶子", 20}, {"挂一个", W / 2 - 32.5}, {"我的瓶子", W - 82}};
    for (const auto& [caption, x] : captions) {
        auto* label = driver_.find(caption);
        ASSERT_TRUE(label) << caption;
        EXPECT_EQ(label->frame(), platform::ui::Rect(x, H - 45, 65, 20)) << caption;
    }
}

TEST_F(WishBottleScreenTest, TheShakenListShowsEachBottleAndARowOpensAChatWithItsOwner) {
    open();
    ASSERT_TRUE(driver_.tapId("waveBottleButton"));
    auto* list = screen_->waveBottleTableView();
    ASSERT_TRUE(list);
    // Highest bottle id first; an empty time is the first of January in China.
    EXPECT_EQ(driver_.rowTexts(list),
              (std::vector<std::string>{"桃花岛主 | 01月 01日 | [语音]", "果园老王 | 01月 01日 | 一起摘果子"}));
    // Row 1 is bottle 501, below 502, so the tap falls on the text bottle of owner 100002.
    ASSERT_TRUE(driver_.selectRow(list, {0, 1}));
    ASSERT_TRUE(settleNetwork());
    auto* chat = dynamic_cast<ChatViewController*>(top());
    ASSERT_TRUE(chat);
    nav_->popViewController(false);
    ASSERT_TRUE(settleNetwork());
    // Coming back shows the list again (once the loading HUD has gone).
    driver_.advance(1.5);
    EXPECT_TRUE(driver_.isVisible(screen_->waveBottleTableView()));
    ASSERT_TRUE(driver_.tapId("deleteButton"));
    EXPECT_FALSE(driver_.findById("waveBottleTableView"));
}

TEST_F(WishBottleScreenTest, TheOwnListHasTheOwnHeaderAndARowThatDoesNothing) {
    open();
    ASSERT_TRUE(driver_.tapId("myBottleButton"));
    auto* list = screen_->myWishBottleTableView();
    ASSERT_TRUE(list);
    // Both own bottles carry the same time, so time cannot decide that 602 stands above 601. A
    // voice bottle reads [语音] even when its content is empty.
    EXPECT_EQ(driver_.rowTexts(list), (std::vector<std::string>{"12月 31日 | [语音]", "12月 31日 | 平安喜乐"}));
    EXPECT_TRUE(driver_.isShowing("特萨体验号"));
    ASSERT_TRUE(driver_.selectRow(list, {0, 0}));
    EXPECT_EQ(top(), screen_.get());
}

TEST_F(WishBottleScreenTest, ASwipeDeletesTheBottleFromTheLocalTableOnly) {
    open();
    const struct {
        const char* button;
        std::size_t left;
    } cases[] = {{"waveBottleButton", 1}, {"myBottleButton", 1}};
    // Each list starts with two rows, so one deletion must leave one. The tap on deleteButton ends
    // each pass by closing the list, so that the next button can be reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(driver_.tapId(c.button));
        auto* list = std::string(c.button) == "waveBottleButton" ? screen_->waveBottleTableView()
                                                                 : screen_->myWishBottleTableView();
        // A left swipe on the first row offers the delete button; the button deletes the row.
        ASSERT_TRUE(driver_.swipe(list->cellForRowAtIndexPath({0, 0}), platform::testing::UiDriver::Direction::Left));
        ASSERT_TRUE(driver_.tapId("deleteConfirmationButton"));
        EXPECT_EQ(list->numberOfRowsInSection(0), static_cast<int>(c.left));
        ASSERT_TRUE(driver_.tapId("deleteButton"));
    }
    // The row count on screen could drop while the bottle stayed stored, so the table is read as
    // well.
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);
    EXPECT_EQ(TSRSquareDao::getAllOfMyWishBottles().size(), 1u);
    EXPECT_EQ(server_.requestsTo("/api/mall.php").size(), 0u);
    // Reopened, the shaken list does not bring the bottle back.
    ASSERT_TRUE(driver_.tapId("waveBottleButton"));
    EXPECT_EQ(screen_->waveBottleTableView()->numberOfRowsInSection(0), 1);
}

TEST_F(WishBottleScreenTest, ABottleHungOnTheOwnTreeIsKeptAndSaysSoForASecond) {
    open();
    ASSERT_TRUE(driver_.tapId("hangBottleButton"));
    auto& panel = *screen_->hangPanel();
    EXPECT_TRUE(driver_.isVisible(screen_->transparentView()));
    ASSERT_TRUE(driver_.typeText(panel.textView(), "新年快乐"));
    // A touch on the dim overlay above the card puts the keyboard away.
    ASSERT_TRUE(driver_.tapIn(panel.backdrop(), {160, 80}));
    // Queued before the tap, so that it is ready when the request goes out. Id 700 and its time
    // are both above those of the seeded own bottles (602 and 1767139200), so the new bottle is
    // the one front() finds below.
    replyMall("handle", {{"resultCode", "0"}, {"wishBottleId", "700"}, {"pubTime", "1767225600"}});
    ASSERT_TRUE(driver_.tap(panel.hangButton()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("mall", "handle")->field("targetUserId"), "100200");
    EXPECT_EQ(screen_->messageRemainLabel()->text(), "成功挂好瓶子");
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(TSRSquareDao::getAllOfMyWishBottles().front()->wishContent, "新年快乐");
    driver_.advance(1.0);
    EXPECT_FALSE(driver_.isVisible(screen_->messageRemainLabel()));
}

}  // namespace
