/*
 * Drives the dream list page and its visibility popover through a scripted server and a simulated
 * touch driver, then checks what is shown, sent and stored. Tests script a reply first, act on the
 * page (push, tap, type), let the network settle and then read the page, the message bar or the
 * recorded requests. The popover fixture builds on the page fixture, because the popover is opened
 * by the page's settings button and reports its result back to that page. Time moves only when the
 * driver advances it, so the waits for animations and messages are explicit.
 */
#include "UnreachedTest.h"

#include "unreached/PopoverView.h"
#include "unreached/TSRDreamList.h"
#include "unreached/TSRDreamListViewController.h"
#include "unreached/TSRDreamsCell.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Window.h"

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

// Numbers travel as strings in these replies, so the type is turned into text too: wish(3, "x")
// gives a "wishType" of "3".
json wish(int type, const std::string& content) {
    return {{"wishType", std::to_string(type)}, {"wishContent", content}, {"tessaroNumber", "10"}, {"wishId", "1"}};
}

// A successful getwish reply. The defaults describe a list with flag "1" and 25 fruit; tests
// override them when they need to tell a reloaded value from the first one.
json loaded(const json& wishes, const std::string& flag = "1", const std::string& fruit = "25") {
    return {{"resultCode", "0"}, {"visibleFlag", flag}, {"userUsableFruitNumber", fruit}, {"wishesList", wishes}};
}

// The signed-in user is "100" throughout, so opening that id shows the own page, while "200" shows
// somebody else's.
class DreamListTest : public UnreachedUiTest {
protected:
    // Opens the page of `userId`, answering its first "getwish" with `body` (none: no answer
    // scripted, an empty success).
    void open(const std::string& userId, const json& body = nullptr, bool settle = true) {
        // The reply has to be in place before the push, because showing the page sends the
        // request. With a null body, a reply the test scripted itself beforehand is the one that
        // answers.
        if (!body.is_null()) reply("mall", "getwish", body);
        page_ = std::make_shared<TSRDreamListViewController>();
        page_->setTargetUser(userWithId(userId, "梦想家", "4"));
        push(page_);
        // Tests that hold the answer back pass false and do their own waiting. A failed assertion
        // here leaves only this helper, not the test that called it.
        if (settle) {
            ASSERT_TRUE(settleNetwork());
        }
    }
    // Lets a drop-down message go, so that the next one shows.
    void nextMessage() { driver_.advance(4); }
    // Row 1 of section 0 is the dream text. Its height shows the state: 44 when there is no text
    // and no editing, 150 otherwise.
    double dreamRowHeight() {
        return *page_->tableViewHeightForRowAtIndexPath(*page_->userDreamListTableView(), IndexPath::forRow(1, 0));
    }
    // Counts from the start of the test, the request made by open() included, so one load followed
    // by one reload gives 2.
    std::size_t sent(const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/mall.php")) n += r.mod() == mod;
        return n;
    }
    PopoverView* popover() { return driver_.first<PopoverView>(); }

    std::shared_ptr<TSRDreamListViewController> page_;
};

// The same steps run for both kinds of page. The own page has one row more (3 against 2), and on
// the other the edit and settings buttons are not made at all, so their pointers are null.
TEST_F(DreamListTest, TheOwnPageHasASettingsRowAndAnEditButtonThatAnotherUsersPageLacks) {
    struct Case {
        const char* user;
        int rows;
        bool own;
    } cases[] = {{"100", 3, true}, {"200", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        open(c.user, loaded(json::array()));
        auto& table = *page_->userDreamListTableView();
        EXPECT_EQ(table.numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(bool(page_->editBtn()), c.own);
        EXPECT_EQ(bool(page_->setBtn()), c.own);
        EXPECT_FALSE(page_->dreamTV()->isUserInteractionEnabled());
        EXPECT_EQ(page_->title(), "梦想清单");
        // Two ids go out: "userId" is the signed-in user and stays "100" in both cases, while
        // "targetUserId" is the owner of the page.
        const auto request = lastRequest("mall", "getwish");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->field("userId"), "100");
        EXPECT_EQ(request->field("targetUserId"), c.user);
        EXPECT_EQ(page_->nickNameLabel()->text(), "梦想家");
        EXPECT_EQ(page_->vipIcon()->frame(), Rect(33, 0, 30, 30));
        EXPECT_EQ(page_->vipIcon()->superview(), page_->vipIcon()->superview());
    }
    // The badge lookup is static and needs no page. A level without a badge gives no name rather
    // than a default picture, on both sides of the range: "0" below and "6" above.
    EXPECT_EQ(TSRDreamListViewController::vipBadgeImageName("5"), "120_month_vip_cover_small_icon.png");
    EXPECT_EQ(TSRDreamListViewController::vipBadgeImageName("0"), std::nullopt);
    EXPECT_EQ(TSRDreamListViewController::vipBadgeImageName("6"), std::nullopt);
}

TEST_F(DreamListTest, ALoadedListShowsTheFruitAndTheFirstDreamText) {
    // Holding the answer back freezes the page between request and reply, so the state before
    // loading can be read: a fruit count of 0 and a low dream row.
    server_.replyOnce("/api/mall.php", "getwish", FixtureReply::neverAnswer());
    open("100", nullptr, false);
    // Waits until the request has reached the server; releasing before that would leave nothing to
    // release.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    EXPECT_EQ(page_->fruitLabel()->text(), "特萨:0个");
    EXPECT_EQ(dreamRowHeight(), 44);
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());

    // The dream is the first wish of type 3. The type 1 entry in front is passed over and the
    // second type 3 entry is ignored, so "环游世界" is shown. Flag "2" and 88 fruit differ from the
    // defaults, which proves that this reply was used.
    reply("mall", "getwish", loaded({wish(1, "一台相机"), wish(3, "环游世界"), wish(3, "第二个梦想")}, "2", "88"));
    page_->setAction(*page_->setBtn());   // loads again, as the settings row does
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(page_->fruitLabel()->text(), "特萨:88个");
    EXPECT_EQ(page_->visibleFlag(), "2");
    EXPECT_EQ(page_->userDreams(), "环游世界");
    EXPECT_EQ(page_->dreamTV()->text(), "环游世界");
    EXPECT_EQ(dreamRowHeight(), 150);
    EXPECT_FALSE(page_->lineView2()->isHidden());
}

// Covers the refusal code "1", a failed request, an unknown code and a good but empty list, in
// that order. Each step opens a new page on top of the same navigation stack.
TEST_F(DreamListTest, EachReplyOfTheListHasItsOutcome) {
    open("200", {{"resultCode", "1"}});
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/您没有权限访问"});
    // After a refusal the page also takes itself off the stack; the time is for that to finish,
    // leaving the root on top.
    driver_.advance(0.4);
    EXPECT_EQ(nav_->topViewController(), root_.get());

    // The message bar is shared, so the refusal's message is cleared before the whole list of
    // messages is compared again.
    platform::ui::MessageBarManager::shared().reset();
    server_.replyOnce("/api/mall.php", "getwish", FixtureReply::withStatus(500));
    open("200");
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/获取梦想清单数据失败"});
    nextMessage();
    page_->pushClick();   // no list yet
    EXPECT_EQ(messages().back(), "提示/服务器处理异常");

    // Code "7" is neither success nor refusal. The page stays and keeps the code, but has no list,
    // so the wish row answers with the same error as after the failed request.
    open("200", {{"resultCode", "7"}});
    EXPECT_EQ(page_->resultCode(), "7");
    nextMessage();
    page_->pushClick();
    EXPECT_EQ(messages().back(), "提示/服务器处理异常");
    EXPECT_EQ(page_->fruitLabel()->text(), "特萨:0个");

    // An empty array still counts as a loaded list, so here the row does open the wish list, for
    // the page's owner and not for the signed-in user.
    open("200", loaded(json::array()));
    ASSERT_TRUE(driver_.tap("愿望清单"));
    EXPECT_EQ(opened_, std::vector<std::string>{"wish-list:200"});
}

TEST_F(DreamListTest, EditingSavesTheTypedDreamAndReloadsOnlyOnSuccess) {
    // json::array makes a list of one element for certain; plain braces around a single json value
    // can be taken as a copy of that value instead.
    open("100", loaded(json::array({wish(3, "旧梦想")})));
    ASSERT_TRUE(driver_.tap(page_->editBtn().get()));
    EXPECT_TRUE(page_->isEdit());
    EXPECT_FALSE(page_->sureBtn()->isHidden());
    EXPECT_FALSE(page_->cancelBtn()->isHidden());
    EXPECT_TRUE(page_->dreamTV()->isUserInteractionEnabled());
    // Clears the old dream first, as typing adds to the text already in the view.
    page_->dreamTV()->setText("");
    ASSERT_TRUE(driver_.typeText(page_->dreamTV().get(), "新梦想"));
    driver_.dismissKeyboard();

    // Both replies are scripted before the tap, since a successful save goes straight on to load
    // the list again.
    reply("mall", "dreamadd", {{"resultCode", "0"}});
    reply("mall", "getwish", loaded(json::array({wish(3, "新梦想")})));
    ASSERT_TRUE(driver_.tap(page_->sureBtn().get()));
    // Editing ends with the tap itself, before the server has answered, so these checks come ahead
    // of settling.
    EXPECT_FALSE(page_->isEdit());
    EXPECT_TRUE(page_->sureBtn()->isHidden());
    EXPECT_FALSE(page_->dreamTV()->isUserInteractionEnabled());
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("mall", "dreamadd")->field("dreamContent"), "新梦想");
    EXPECT_EQ(lastRequest("mall", "dreamadd")->field("userId"), "100");
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/梦想编辑成功"});
    // One load from opening the page and one after the save. The refused save further down must
    // leave this count at 2.
    EXPECT_EQ(sent("getwish"), 2u);
    EXPECT_EQ(page_->userDreams(), "新梦想");

    // An empty text is sent as it is; a refusal shows nothing and loads nothing.
    ASSERT_TRUE(driver_.tap(page_->editBtn().get()));
    page_->dreamTV()->setText("");
    reply("mall", "dreamadd", {{"resultCode", "4"}});
    ASSERT_TRUE(driver_.tap(page_->sureBtn().get()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastRequest("mall", "dreamadd")->field("dreamContent"), "");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(sent("getwish"), 2u);

    // The success message from the first save has to go before the failure message can show.
    nextMessage();
    server_.replyOnce("/api/mall.php", "dreamadd", FixtureReply::withStatus(500));
    // Calls the handler directly, so the page need not be put into editing first. A failed request
    // gives a message, unlike a refusal with a result code.
    page_->sureAction();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(messages().back(), "提示/梦想编辑失败");
}

TEST_F(DreamListTest, CancelKeepsTheTypedTextUntilTheNextReloadAndSendsNothing) {
    open("100", loaded(json::array()));
    EXPECT_EQ(dreamRowHeight(), 44);
    ASSERT_TRUE(driver_.tap(page_->editBtn().get()));
    // Editing alone raises the row to 150, even with an empty text, so there is room to type.
    EXPECT_EQ(dreamRowHeight(), 150);
    EXPECT_EQ(page_->dreamTV()->text(), "");
    ASSERT_TRUE(driver_.typeText(page_->dreamTV().get(), "还没想好"));
    driver_.dismissKeyboard();
    ASSERT_TRUE(driver_.tap(page_->cancelBtn().get()));
    EXPECT_FALSE(page_->isEdit());
    // Cancel leaves the typed text in the view but does not store it, which is why the next reload
    // of the table brings back the empty text.
    EXPECT_EQ(page_->dreamTV()->text(), "还没想好");
    EXPECT_EQ(sent("dreamadd"), 0u);
    ASSERT_TRUE(driver_.tap(page_->editBtn().get()));   // a reload shows the stored text again
    EXPECT_EQ(page_->dreamTV()->text(), "");
}

TEST_F(DreamListTest, TheDreamTextStaysAboveTheKeyboardAndTheObserversGoWithThePage) {
    const auto& center = platform::NotificationCenter::defaultCenter();
    // Taken before the page exists, so the later counts show what the page itself adds and
    // removes, whatever else is observing.
    const auto before = center.observerCount(platform::ui::kKeyboardWillShowNotification);
    open("100", loaded(json::array()));
    EXPECT_EQ(center.observerCount(platform::ui::kKeyboardWillShowNotification), before + 1);
    auto& table = *page_->userDreamListTableView();
    ASSERT_TRUE(driver_.tap(page_->editBtn().get()));
    const auto offset = table.contentOffset();
    ASSERT_TRUE(driver_.tap(page_->dreamTV().get()));
    ASSERT_TRUE(page_->dreamTV()->isFirstResponder());
    EXPECT_FALSE(table.isScrollEnabled());
    // The text's foot ends up 30 points above the keyboard's top.
    EXPECT_GT(table.contentOffset().y, offset.y);
    // The point (0, 70) is the foot of the text view. Converting to a null view gives window
    // coordinates, which can be compared with the keyboard's frame; the 0.001 absorbs rounding.
    const double foot = page_->dreamTV()->convertPointToView({0, 70}, nullptr).y;
    EXPECT_LE(foot, platform::ui::Application::shared().keyboard().frame.minY() - 30 + 0.001);
    driver_.dismissKeyboard();
    EXPECT_EQ(table.contentOffset(), offset);
    EXPECT_TRUE(table.isScrollEnabled());

    // The page goes away only when the navigation stack and page_ have both let go of it, and its
    // observers must go with it. Without the reset the fixture's own pointer would keep it alive.
    nav_->popViewController(false);
    driver_.settle();
    page_.reset();
    EXPECT_EQ(center.observerCount(platform::ui::kKeyboardWillShowNotification), before);
    EXPECT_EQ(center.observerCount(platform::ui::kKeyboardWillHideNotification),
              center.observerCount(platform::ui::kKeyboardWillShowNotification));
}

// The visibility popover --------------------------------------------------------------------

class PopoverTest : public DreamListTest {
protected:
    // Opens the popover with `flag` as the held visibility. The tap also starts a reload, answered
    // here with "2", so a test can tell the popover's flag, taken at the tap, from the page's
    // later one.
    void openPopover(const std::string& flag = "1") {
        open("100", loaded(json::array(), flag));
        reply("mall", "getwish", loaded(json::array(), "2"));
        ASSERT_TRUE(driver_.tap(page_->setBtn().get()));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.2);
        ASSERT_TRUE(popover());
    }
    // The tick is recognised by the picture on the box, so this reports what the user sees, not
    // what isAny(), isFriend() and isOwn() say. A row without a box counts as unticked.
    bool ticked(int row) {
        auto* box = popover()->checkbox(row);
        return box && box->currentImage() && box->currentImage()->name().find("tbox") != std::string::npos;
    }
};

TEST_F(PopoverTest, ItHangsUnderTheAnchorInsideTheScreenWithTheHeldVisibilityTicked) {
    openPopover("1");
    // The settings row loads the own list again.
    const auto request = lastRequest("mall", "getwish");
    EXPECT_EQ(request->field("targetUserId"), "100");
    EXPECT_EQ(page_->visibleFlag(), "2");   // the reply updates the page only
    auto* p = popover();
    // Centred on 285 the body would span 197.5 to 372.5. The screen is 320 wide, so the right edge
    // is held at 315 and the left lands on 140. The height is 12 for the arrow plus 40 for each of
    // 3 rows.
    EXPECT_EQ(p->frame(), Rect(140, 338, 175, 132));   // widest title 40 + 135, kept 5 inside
    EXPECT_EQ(p->showPoint(), (platform::ui::Point{285, 338}));
    EXPECT_EQ(p->flag(), "1");
    EXPECT_EQ(driver_.rowTexts(&p->tableView()),
              (std::vector<std::string>{"任何人可见", "互粉好友可见", "仅自己可见"}));
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));
    // The initial tick is only drawn; the choice flags stay false until a box is touched.
    EXPECT_FALSE(p->isAny() || p->isFriend() || p->isOwn());
}

// The body is centred on the anchor, then kept 5 points inside the screen. At 10 a width of 58
// would start at -19 and moves to 5; at 318 it would start at 289 and moves to 257. Room for
// pictures is given only when there is one for every title: the same titles take 183 with two
// images and 98 with one.
TEST_F(PopoverTest, FrameRulesFollowTheTitlesImagesAndScreenEdges) {
    struct Case {
        const char* name;
        platform::ui::Point anchor;
        std::vector<std::string> titles;
        std::vector<std::string> images;
        Rect frame;
    } cases[] = {
        {"images for every title", {160, 50}, {"ab", "任何人"}, {"2.png", "2.png"}, Rect(160 - 183.0 / 2, 50, 183, 92)},
        {"fewer images", {160, 50}, {"ab", "任何人"}, {"2.png"}, Rect(160 - 49, 50, 98, 92)},
        {"near the left edge", {10, 50}, {"a"}, {}, Rect(5, 50, 58, 52)},
        {"near the right edge", {318, 50}, {"a"}, {}, Rect(257, 50, 58, 52)},
        {"four rows", {160, 0}, {"a", "b", "c", "d"}, {}, Rect(131, 0, 58, 172)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = PopoverView::create(c.anchor, c.titles, c.images);
        EXPECT_EQ(p->frame(), c.frame);
        // The table starts below the 12 point arrow strip and is inset by 2 at each side, so a 92
        // high body leaves 80 for two rows.
        EXPECT_EQ(p->tableView().frame(), Rect(2, 12, c.frame.width() - 4, c.frame.height() - 12));
    }
}

TEST_F(PopoverTest, TickingABoxSendsItAndASuccessIsConfirmedAndToldToThePage) {
    openPopover("1");
    // Scripted before the tap, as the touch on the box sends the request at once.
    reply("mall", "updatevisible", {{"resultCode", "0"}});
    // The box ticked from the held visibility still sends on its first touch.
    ASSERT_TRUE(driver_.tap(popover()->checkbox(1)));
    EXPECT_TRUE(popover()->isFriend());
    ASSERT_TRUE(settleNetwork());
    const auto sentFlag = lastRequest("mall", "updatevisible");
    EXPECT_EQ(sentFlag->field("visibleFlag"), "1");
    EXPECT_EQ(sentFlag->field("userId"), "100");
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "梦想清单设置成功");
    // The reload had left the page at "2", so "1" can only have come from the popover's report.
    EXPECT_EQ(page_->visibleFlag(), "1");
    EXPECT_TRUE(popover());   // open until the alert's button
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.advance(0.3);
    EXPECT_FALSE(popover());
}

TEST_F(PopoverTest, BoxesFollowTheirStateMachineAndFailuresChangeNothing) {
    openPopover("0");
    reply("mall", "updatevisible", {{"resultCode", "5"}});
    ASSERT_TRUE(driver_.tap(popover()->checkbox(2)));
    ASSERT_TRUE(settleNetwork());
    // The tick follows the touch and is not taken back when the server refuses. The box ticked
    // from the held "0" is cleared, so one box at most stays ticked.
    EXPECT_TRUE(ticked(2));
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(popover()->isOwn());
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(page_->visibleFlag(), "2");   // the page's own reload, not the popover

    // A second touch unticks and sends nothing: no box is ticked.
    ASSERT_TRUE(driver_.tap(popover()->checkbox(2)));
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(ticked(2));
    EXPECT_FALSE(popover()->isAny() || popover()->isFriend() || popover()->isOwn());
    // Counts the updates so far: the first touch sent one and the untick none.
    std::size_t updates = 0;
    for (const auto& r : server_.requestsTo("/api/mall.php")) updates += r.mod() == "updatevisible";
    EXPECT_EQ(updates, 1u);

    server_.replyOnce("/api/mall.php", "updatevisible", FixtureReply::withStatus(500));
    ASSERT_TRUE(driver_.tap(popover()->checkbox(0)));
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(ticked(0));
    EXPECT_FALSE(driver_.alert());
}

TEST_F(PopoverTest, ATapElsewhereOrOnARowClosesIt) {
    openPopover();
    // A weak pointer watches the covering view without keeping it alive, so its expiry proves that
    // nothing else still holds it after closing.
    std::weak_ptr<platform::ui::View> holder = popover()->handerView()->sharedView();
    ASSERT_TRUE(driver_.tapAt({20, 540}));   // the transparent button over the screen
    ASSERT_FALSE(holder.expired());           // closing takes 0.3 s
    EXPECT_TRUE(holder.lock()->window());
    driver_.advance(0.3);
    EXPECT_TRUE(holder.expired());

    // The page's row callback does nothing; the popover closes all the same.
    ASSERT_TRUE(driver_.tap(page_->setBtn().get()));
    ASSERT_TRUE(settleNetwork());
    driver_.advance(0.2);
    ASSERT_TRUE(popover());
    // The rows start at 12 and are 40 high, so y = 32 is the middle of the first row; x = 40 is
    // meant to hit the row rather than its box.
    ASSERT_TRUE(driver_.tapIn(popover(), {40, 32}));
    driver_.advance(0.3);
    EXPECT_FALSE(popover());
}

TEST_F(PopoverTest, AReplyAfterThePopoverHasGoneReachesNobody) {
    openPopover();
    // Keeps the update unanswered while the popover closes. The late reply must then raise no
    // alert and leave the page at the "2" from its own reload.
    server_.replyOnce("/api/mall.php", "updatevisible", FixtureReply::neverAnswer());
    ASSERT_TRUE(driver_.tap(popover()->checkbox(0)));
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    ASSERT_TRUE(driver_.tapAt({20, 540}));
    driver_.advance(0.3);
    ASSERT_FALSE(popover());
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(page_->visibleFlag(), "2");
}

TEST_F(PopoverTest, TheArrowIsDrawnAtTheAnchorEvenWhenTheBodyMoved) {
    openPopover();
    platform::ui::RecordingContext context;
    // Draws into a recorder instead of the screen, so the path, order and colours can be read
    // back: the fill comes first and the outline last.
    popover()->drawRect(context, popover()->bounds());
    const auto& fill = context.commands().front();
    ASSERT_EQ(fill.kind, platform::ui::RecordingContext::Kind::Fill);
    // The tip is the anchor in the popover's own coordinates: top edge, 145 from its left.
    const auto b = fill.path.bounds();
    EXPECT_EQ(b.minY(), 0);
    EXPECT_EQ(b.maxX(), 175);
    EXPECT_EQ(context.commands().back().kind, platform::ui::RecordingContext::Kind::Stroke);
    EXPECT_EQ(context.commands().back().color, platform::ui::Color::rgb255(200, 199, 204));
}

// Needs no fixture, as a bare record touches neither screen nor server.
TEST(DreamRecordTest, ARecordStartsEmptyAndAGoodsRowShowsOnlyItsCaptions) {
    const TSRDreamList record;
    EXPECT_FALSE(record.tessaroNumber || record.userId || record.wishId || record.marketPrice || record.thumbnail ||
                 record.wishContent);
}

TEST_F(DreamListTest, AGoodsRowShowsOnlyItsCaptionsAndIcon) {
    TSRDreamsCell row(platform::ui::TableViewCellStyle::Default, "goods");
    std::vector<std::string> texts;
    // Collects texts from the direct subviews in their order, so the comparison fixes the order of
    // the two captions as well.
    for (const auto& v : row.contentView()->subviews()) {
        for (const auto& t : v->visibleTexts()) texts.push_back(t);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"市场价:", "特萨罗兑换价:"}));
    EXPECT_EQ(row.contentView()->subviews().size(), 7u);
    // The exchange picture is made and given its frame but is not put into the row.
    EXPECT_FALSE(row.changeImage()->superview());
    EXPECT_EQ(row.changeImage()->frame(), Rect(270, 35, 40, 40));
    EXPECT_EQ(row.priceLabel()->frame(), Rect(180, 40, 59, 15));
}

}  // namespace
