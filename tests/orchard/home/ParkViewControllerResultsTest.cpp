/*
 * Checks what the orchard screen does with the server's answers to picking, fertilising, shaking
 * down a wish bottle and booking a purchase. Each test queues a reply, starts the action by tree,
 * menu, button or direct request, lets the network settle and then reads the labels, the stored
 * data and the requests sent. Replies differ mainly by their resultCode, and an answer with no
 * usable body is a case of its own. A pick also bars the tree while it is under way, so several
 * tests make sure the tree is freed again.
 */
#include "OrchardHomeTest.h"

#include "tests/orchard/OrchardTestData.h"

#include "chat/ChatViewController.h"
#include "orchard/service/TSRSquareDao.h"

#include "platform/foundation/Paths.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"

namespace {

using nlohmann::json;
using platform::ui::Rect;

// Every test here starts with the orchard already on screen and its opening time over. Data set
// with setOrchard inside a test therefore takes effect at the next load.
class ParkResultsTest : public OrchardHomeTest {
protected:
    void SetUp() override {
        showOrchard();
        driver_.advance(1.5);
    }

    // Counts the requests sent so far for one mod. Tests compare it with an earlier count, because
    // showing the screen has already caused loads.
    std::size_t requestsOf(const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/fruit.php")) n += r.mod() == mod;
        return n;
    }
    // Picks by the button on the tree instead of the menu item. The reply has to be queued before
    // this call, as it returns after the network has settled.
    void pickThroughTheTree() {
        ASSERT_TRUE(driver_.tapId("pickingButton"));
        ASSERT_TRUE(settleNetwork());
    }
    // The pick dialog's buttons, as frames in its panel.
    std::vector<std::string> pickButtons() const {
        std::vector<std::string> out;
        for (const auto& v : park_->pickView()->subviews()) {
            if (auto* b = dynamic_cast<platform::ui::Button*>(v.get())) {
                const Rect f = b->frame();
                out.push_back(b->currentTitle() + "@" + std::to_string(int(f.x() * 10)) + "," + std::to_string(int(f.y())));
            }
        }
        return out;
    }
};

TEST_F(ParkResultsTest, EveryPickReplyOpensThePickDialogAndFreesTheTree) {
    // A harvest gets two buttons, at x 29 and 156; the other answers get a single one at 92.5,
    // halfway between those. An unlisted code such as 5 falls to the general message.
    const struct {
        const char* name;
        json body;
        const char* message;
        std::vector<std::string> buttons;
    } cases[] = {
        {"harvest",
         {{"resultCode", "0"}, {"gainFruitNumber", "10"}, {"lovevalue", "1"}},
         "恭喜您，一共收获10个特萨罗！其中1个特萨罗作为慈善捐助，捐助到爱心账户，您的爱心增长1个特萨罗",
         {"分享@290,120", "确定@1560,120"}},
        {"not ripe", {{"resultCode", "1"}}, "树上果子还没有成熟，等果子成熟后再来采摘吧！", {"确定@925,120"}},
        {"no fruit", {{"resultCode", "2"}}, "树上没有果子，请浇彩色瓶子再来收获果子吧!", {"确定@925,120"}},
        {"other", {{"resultCode", "5"}}, "服务器处理异常！", {"确定@925,120"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replyFruit("pick", c.body);
        pickThroughTheTree();
        EXPECT_EQ(labelText("pickMessageLabel"), c.message);
        EXPECT_EQ(pickButtons(), c.buttons);
        // The tree must take touches again as soon as the answer is in, while the dialog is still
        // open.
        EXPECT_TRUE(park_->pickingButton()->isUserInteractionEnabled());
        ASSERT_TRUE(driver_.tapId("pickSureButton"));
        EXPECT_FALSE(driver_.findById("pickView"));
    }
    // An answer that arrives without a body is told as a network failure, and it frees the tree
    // just as a proper answer does.
    server_.replyOnce("/api/fruit.php", "pick", noBody());
    pickThroughTheTree();
    EXPECT_EQ(labelText("pickMessageLabel"), "网络异常,请检查网络是否正常！");
    EXPECT_TRUE(park_->pickingButton()->isUserInteractionEnabled());
}

// A pick whose answer never came whole may have gone through: the tree's own ripe fruit is read
// again, and what it lost is the harvest shown (never what the basket gained: other things move
// it too); a tree that lost nothing is not found yet, never a network failure. Meanwhile the tree
// takes a tap, which sends nothing.
TEST_F(ParkResultsTest, APickWhoseAnswerWasLostShowsWhatTheTreeLost) {
    // matureAfter is the ripe fruit the tree holds when it is read again. The tree starts with 12,
    // so "0" means 12 - 0 = 12 were picked, and "12" means nothing was lost, which brings the
    // alert instead of the panel.
    const struct {
        const char* name;
        const char* matureAfter;
        const char* message;   // in the pick panel
        const char* alert;
    } cases[] = {
        {"picked", "0", "恭喜您，一共收获12个特萨罗！", ""},
        {"not picked", "12", "<none>", "网络不给力，暂未查到您的收获。服务器可能稍后才处理它，查到后会告诉您；您也可以查看果园树上的果子和果篮中的特萨罗。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the full tree back, since the case before left its own reading as the served
        // orchard. The pick compares with what it reads before it goes out.
        setOrchard(orchard());
        server_.replyOnce("/api/fruit.php", "pick", platform::testing::FixtureReply::withStatus(500));
        pickThroughTheTree();
        json after = orchard();
        after["totalMatureFruitNumber"] = c.matureAfter;
        // The basket gained more meanwhile: no figure of it is the harvest's.
        setBasket("2280");
        // Set after the pick has failed and before the check is let through, so the first reading
        // sees the full tree and the check sees the changed one.
        setOrchard(after);
        EXPECT_EQ(lastBar(), UnsettledOrders::kBeingChecked);
        EXPECT_TRUE(park_->pickingButton()->isUserInteractionEnabled());
        // Counted before the second tap: the tree reacts to it, but no further pick may go out
        // while the first is being checked.
        const auto picks = requestsOf("pick");
        pickThroughTheTree();
        EXPECT_EQ(requestsOf("pick"), picks);
        letTheCheckAnswer();
        EXPECT_EQ(labelText("pickMessageLabel"), c.message);
        // No alert is treated as an empty text, so one comparison serves both cases.
        EXPECT_EQ(driver_.alert() ? driver_.alert()->message : std::string(), c.alert);
        if (std::string(c.message) != "<none>") {
            ASSERT_TRUE(driver_.tapId("pickSureButton"));
        }
        while (driver_.alert()) driver_.tapAlertButton("确定");
        // In the case without a harvest the pick may stay unconfirmed. Giving it up keeps it from
        // holding back the pick of the next case.
        if (auto earlier = UnsettledOrders::unconfirmed(TSRSystemInfoTool::getUserId(), OrchardOrders::kPick)) {
            earlier->giveUp();
        }
        driver_.advance(3);
    }
}

TEST_F(ParkResultsTest, AHarvestHidesTheRipeFruitReloadsTheOrchardAndSharesItsWorth) {
    // Taken before the pick, as the two loads expected below are counted from here: one reading
    // before the pick goes out and one reload after its answer.
    const auto loads = requestsOf("getorchard");
    replyFruit("pick", {{"resultCode", "0"}, {"gainFruitNumber", "45"}, {"lovevalue", "4"}});
    json after = orchard();
    after["totalMatureFruitNumber"] = "0";
    after["userUsableFruitNumber"] = "1321";
    // The changed orchard is in place before the pick starts. The harvest figure still comes from
    // the pick's reply, 45, and the usable fruit of 1321 from the reload.
    setOrchard(after);
    chooseRight(0);
    EXPECT_EQ(park_->pickNumStr(), "45");
    EXPECT_FALSE(driver_.findById("fruitMatureImageView"));
    // The pick's reply carries no usable fruit: the reload brings it (after the reading of the
    // tree taken before the pick went out, which a lost answer would be judged against).
    EXPECT_EQ(requestsOf("getorchard"), loads + 2);
    EXPECT_EQ(labelText("fruitAvailableNumLabel"), "1321");
    EXPECT_EQ(events().back(), "tsr_orchard_pickingFruit");

    ASSERT_TRUE(driver_.tapId("pickShareButton"));
    auto& share = platform::services::ShareClient::shared();
    ASSERT_TRUE(share.pendingRequest());
    // A fruit is worth a tenth of a yuan, so the 45 picked are shared as 4.5.
    EXPECT_EQ(share.pendingRequest()->content.title, "我在特萨罗收获了 45 个特萨罗，折合人民币 4.5 元，速来和我一起赚钱吧！");
    EXPECT_EQ(share.pendingRequest()->content.content, "指尖上的愿望，特萨罗等待您的加入！");
    // The share client is made to fail by hand. The user gets an alert, and closing it leaves the
    // pick dialog beneath in place.
    share.failPending(platform::services::SharePlatform::QQ, {7, "no app"});
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "Sorry");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    // The dialog stays for another share of the same harvest.
    EXPECT_TRUE(driver_.findById("pickView"));
}

TEST_F(ParkResultsTest, APickAnsweredWhileAnotherScreenCoversTheOrchardLeavesTheTreeFree) {
    // Holds the answer back, so the pick is still open when another screen covers the orchard. The
    // tree is barred for that time.
    server_.replyOnce("/api/fruit.php", "pick", platform::testing::FixtureReply::neverAnswer());
    ASSERT_TRUE(driver_.tapId("pickingButton"));
    EXPECT_FALSE(park_->pickingButton()->isUserInteractionEnabled());
    park_->walkUpVipClick();
    driver_.advance(1);
    // The answer arrives while the orchard is covered. The tree must not stay barred on return,
    // whichever way the screen deals with a reply it gets out of sight.
    server_.releaseHeld();
    settleNetwork();
    nav_->popViewController(false);
    driver_.advance(1);
    settleNetwork();
    EXPECT_TRUE(park_->pickingButton()->isUserInteractionEnabled());
}

TEST_F(ParkResultsTest, FertiliseRepliesShowTheirMessageAndTheGrowthOfThePacksApplied) {
    replyFruit("fertilize", {{"resultCode", "0"}, {"userSupperManureNumber", "0"}, {"userTotalGrowthValue", "51"}});
    chooseRight(2);
    ASSERT_TRUE(driver_.tapId("fertiliser0"));   // 2 packs held: the apply dialog
    // The apply dialog starts at one pack, so two taps make 3. At 5 points a pack that is a growth
    // of 15, which both the dialog and the label after the reply must show; the reply's total of
    // 51 is not what is displayed.
    ASSERT_TRUE(driver_.tapId("addButton"));
    ASSERT_TRUE(driver_.tapId("addButton"));
    EXPECT_EQ(labelText("growFruitNumLabel"), "施肥后可增长15的成长值");
    ASSERT_TRUE(driver_.tapId("determineButton"));
    ASSERT_TRUE(settleNetwork());
    const auto sent = lastRequest("fruit", "fertilize");
    ASSERT_TRUE(sent);
    // Type "2" is the super fertiliser sent through the apply dialog; type "1", further down, is
    // the common one, which goes out without a dialog.
    EXPECT_EQ(sent->field("manureType"), "2");
    EXPECT_EQ(sent->field("manureNumber"), "3");
    EXPECT_EQ(labelText("abnormalLabel"), "施肥成功");
    EXPECT_EQ(labelText("whiteWaterLabel"), "成长值+15");

    const struct {
        json reply;
        const char* message;
    } others[] = {{{{"resultCode", "1"}}, "道具余额不足"}, {{{"resultCode", "2"}}, "时间冷却中"}, {{{"resultCode", "8"}}, "服务器处理异常"}};
    for (const auto& o : others) {
        // Waits until the message before has gone, so the label read below belongs to this reply.
        driver_.advance(2.5);
        replyFruit("fertilize", o.reply);
        ASSERT_TRUE(driver_.tapId("fertiliser1"));   // common fertiliser, sent at once
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(labelText("abnormalLabel"), o.message);
        EXPECT_EQ(lastRequest("fruit", "fertilize")->field("manureType"), "1");
    }
    // Messages come with timers of their own: the earlier one hides a later message early.
    driver_.advance(1.5);
    server_.replyOnce("/api/fruit.php", "fertilize", noBody());
    ASSERT_TRUE(driver_.tapId("fertiliser1"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(labelText("abnormalLabel"), "网络异常");
    // The last message of the loop is now 2.5 seconds old and the network message 1.0. The older
    // timer has run out by then and takes the label away with it.
    driver_.advance(1.0);
    EXPECT_EQ(labelText("abnormalLabel"), "<none>");
}

TEST_F(ParkResultsTest, ATextBottleShowsItsWishAndGoesWhenThrownAway) {
    // Content type "1" is a wish in words: it is shown in a label, and there is no button for
    // playing a voice.
    replyMall("shake", {{"resultCode", "0"}, {"userId", "100002"}, {"userNickName", "果园老王"}, {"userAvatar", ""},
                        {"wishBottleId", "31"}, {"contentType", "1"}, {"wishContent", "愿果树年年丰收"}, {"pubTime", "1"}});
    chooseLeft(0);
    EXPECT_EQ(events().back(), "tsr_orchard_shakeWishBottle");
    EXPECT_EQ(lastRequest("mall", "shake")->field("targetUserId"), "100200");
    EXPECT_EQ(labelText("userNickNameLabel"), "果园老王");
    EXPECT_EQ(labelText("messageLabel"), "愿果树年年丰收");
    EXPECT_FALSE(driver_.findById("receiveingRecordButton"));
    // The bottle is stored when it is shown, before the user has answered it or thrown it away.
    ASSERT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);

    ASSERT_TRUE(driver_.tap("回复"));
    auto* chat = dynamic_cast<ChatViewController*>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "100002");
    // The chat gets the writer of the wish as its partner, with the nickname from the shake reply,
    // so no friend entry is needed for it.
    EXPECT_EQ(chat->targetUser()->userNickName, std::optional<std::string>("果园老王"));
    nav_->popViewController(false);
    driver_.settle();
    // The screen's disappearance closed the bottle.
    EXPECT_FALSE(driver_.findById("bottleWaveView"));

    // The avatar is left out of this reply, and the bottle must open all the same.
    replyMall("shake", {{"resultCode", "0"}, {"userId", "100003"}, {"userNickName", "桃花岛主"},
                        {"wishBottleId", "32"}, {"contentType", "1"}, {"wishContent", "去看桃花"}, {"pubTime", "1"}});
    chooseLeft(0);
    ASSERT_TRUE(driver_.tap("扔掉"));
    EXPECT_FALSE(driver_.findById("bottleWaveView"));
    // One bottle is left, as before this shake: the thrown one is not kept, while the first, which
    // was closed by leaving the screen, still is.
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);

    replyMall("shake", {{"resultCode", "1"}});
    chooseLeft(0);
    EXPECT_EQ(labelText("abnormalLabel"), "没有摇到瓶子");
}

TEST_F(ParkResultsTest, AVoiceBottlePlaysWithTheScreenDarkenedAtTheEarOnlyWhilePlaying) {
    const auto amr = readAll(platform::paths::resources() / "sandbox" / "wishvoices" / "demo-voice.amr");
    ASSERT_FALSE(amr.empty());
    // Served before the shake, because the bottle's content is an address and the voice is fetched
    // from there.
    server_.setReply("/voices/77.amr", platform::testing::FixtureReply::text(amr, "audio/amr"));
    replyMall("shake", {{"resultCode", "0"}, {"userId", "100003"}, {"userNickName", "桃花岛主"}, {"wishBottleId", "77"},
                        {"contentType", "3"}, {"wishContent", server_.url("/voices/77.amr")}, {"pubTime", "1"}});
    chooseLeft(0);
    // The play button appears once the voice has been fetched, which takes real waiting and not an
    // advance of the driver's clock.
    ASSERT_TRUE(waitFor([&] { return driver_.findById("receiveingRecordButton") != nullptr; }));
    EXPECT_FALSE(driver_.findById("messageLabel"));
    auto& session = platform::media::AudioSession::shared();
    ASSERT_TRUE(driver_.tapId("receiveingRecordButton"));
    ASSERT_TRUE(park_->playerRecord());
    EXPECT_TRUE(park_->playerRecord()->isPlaying());
    EXPECT_TRUE(session.isProximityMonitoringEnabled());
    // A second tap starts the voice again; the first playback's end does not switch off the
    // sensor of the second.
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.tapId("receiveingRecordButton"));
    driver_.advance(0.1);
    EXPECT_TRUE(session.isProximityMonitoringEnabled());
    // Had the second tap let the first playback run on, the position would be near 0.6. A value
    // near 0.1 shows that it began again.
    EXPECT_NEAR(park_->playerRecord()->currentTime(), 0.1, 0.05);
    // A whole duration from a point already 0.1 seconds in passes the end for certain, after which
    // the proximity sensor must be off again.
    driver_.advance(park_->playerRecord()->duration());
    EXPECT_FALSE(park_->playerRecord()->isPlaying());
    EXPECT_FALSE(session.isProximityMonitoringEnabled());
}

TEST_F(ParkResultsTest, ABookedPurchaseReloadsTheOrchard) {
    const auto loads = requestsOf("getorchard");
    replyFruit("buymanure", {{"resultCode", "0"}, {"userSupperManureNumber", "5"}});
    // Sends the booking through the screen's request object, without dialog or payment, so what is
    // tested is how the screen takes the reply.
    park_->request()->buySupperManureWithUserId("100200", "3", "1", "T1", "15.0", "9000");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(labelText("abnormalLabel"), "购买成功");
    // Code 0 causes exactly one reload, which brings the new number of packs to the screen.
    EXPECT_EQ(requestsOf("getorchard"), loads + 1);
    // Lets the success message run out, so that its timer cannot hide the message of the refused
    // booking.
    driver_.advance(2.5);
    replyFruit("buymanure", {{"resultCode", "1"}});
    park_->request()->buySupperManureWithUserId("100200", "3", "1", "T2", "15.0", "9000");
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(labelText("abnormalLabel"), "支付宝支付返回有误");
}

}  // namespace
