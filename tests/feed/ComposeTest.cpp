#include "FeedTest.h"

#include "feed/interaction/ComposeViewController.h"
#include "feed/interaction/FeedOrders.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/PhotoCell.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::Range;

namespace {

std::shared_ptr<const platform::ui::Image> photo(int shade) {
    platform::media::Bitmap b;
    b.width = 8;
    b.height = 6;
    b.rgba.assign(static_cast<std::size_t>(b.width * b.height * 4), static_cast<std::uint8_t>(shade));
    return platform::ui::Image::fromBitmap(std::move(b));
}

ComposeViewController::ImageList photos(int count, int firstShade = 10) {
    ComposeViewController::ImageList list;
    for (int i = 0; i < count; ++i) list.push_back(photo(firstShade + i));
    return list;
}

// The compose screen presented, as its openers present it, over a shown screen.
class ComposeTest : public FeedUiTest {
protected:
    void SetUp() override {
        // The member's own timeline, which the check of a status whose answer was lost reads.
        timeline({});
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
        compose_ = std::make_shared<ComposeViewController>();
        host_->presentViewController(std::make_shared<platform::ui::NavigationController>(compose_), false);
        driver_.advance(1);
    }
    void typeText(const std::string& text) { ASSERT_TRUE(driver_.typeText(compose_->textView(), text)); }
    bool sendEnabled() const { return compose_->sendItem()->isEnabled(); }
    bool presented() const { return host_->presentedViewController() != nullptr; }
    std::string alertTitle() const { return driver_.alert() ? driver_.alert()->title : ""; }
    PhotoCell* cell(int item) const {
        return dynamic_cast<PhotoCell*>(compose_->collectionView()->cellForItemAtIndexPath({0, item}));
    }
    void pressSend() { ASSERT_TRUE(driver_.tap(compose_->sendItem()->customView().get())); }
    // The member's own timeline holds these statuses of theirs, newest first, from now on.
    void timeline(const std::vector<std::pair<std::string, std::string>>& statuses) {
        json list = json::array();
        for (const auto& [doid, text] : statuses) list.push_back(statusDic(doid, "100", text));
        server_.setReply("/api/friend.php", "getafriendmessage",
                         envelopeReply({{"resultCode", "0"}, {"messageList", list}}));
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::shared_ptr<ComposeViewController> compose_;
};

TEST_F(ComposeTest, OpensWithTheKeyboardAndSendDisabledAndAsksForSimplifiedChinesePlaceNames) {
    EXPECT_EQ(compose_->title(), "发动态");
    EXPECT_TRUE(compose_->textView()->isFirstResponder());
    EXPECT_FALSE(sendEnabled());
    EXPECT_EQ(platform::UserDefaults::standard().array("AppleLanguages"), json::array({"zh-hans"}));
    EXPECT_EQ(compose_->collectionView()->numberOfItemsInSection(0), 0);
}

TEST_F(ComposeTest, SendIsEnabledExactlyWhileThereIsText) {
    compose_->takePhotos(photos(2));
    EXPECT_FALSE(sendEnabled());   // photos alone do not
    typeText("a");
    EXPECT_TRUE(sendEnabled());
    driver_.deleteBackward();
    EXPECT_FALSE(sendEnabled());
    typeText("   ");
    EXPECT_TRUE(sendEnabled());
}

TEST_F(ComposeTest, TheTextStaysWithin200CharactersWhateverTheEdit) {
    compose_->textView()->setText(repeated("字", 199));
    compose_->textView()->setSelectedRange({199, 0});
    typeText("a");
    EXPECT_FALSE(driver_.alert());
    typeText("b");
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_EQ(compose_->textView()->attributedText().length(), 200u);

    // Pasted over a selection: what it leaves counts, not where it starts.
    compose_->textView()->setSelectedRange({195, 5});
    ASSERT_TRUE(driver_.paste(compose_->textView(), "12345"));
    EXPECT_FALSE(driver_.alert());
    const std::string text = compose_->textView()->text();
    EXPECT_EQ(text.substr(text.size() - 5), "12345");
    compose_->textView()->setSelectedRange({10, 0});
    ASSERT_TRUE(driver_.paste(compose_->textView(), "x"));
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    EXPECT_EQ(compose_->textView()->attributedText().length(), 200u);

    // The emoji board holds to the limit too.
    compose_->selectedFacialViewIsDelete(0, false);
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    EXPECT_EQ(compose_->textView()->attributedText().length(), 200u);
}

TEST_F(ComposeTest, TheEmojiButtonSwapsKeyboardAndBoardAndAnEmojiClearsThePlaceholderForGood) {
    ASSERT_TRUE(driver_.tap(compose_->emojiButton()));
    EXPECT_EQ(compose_->emojiTaps(), 1);
    EXPECT_TRUE(compose_->faceView()->superview());
    EXPECT_FALSE(compose_->textView()->isFirstResponder());
    compose_->selectedFacialViewIsDelete(0, false);
    EXPECT_EQ(compose_->textView()->showPlainText(), "[em:1:]");
    EXPECT_TRUE(sendEnabled());
    ASSERT_TRUE(driver_.tap(compose_->emojiButton()));
    EXPECT_FALSE(compose_->faceView()->superview());
    EXPECT_TRUE(compose_->textView()->isFirstResponder());
    driver_.deleteBackward();
    EXPECT_EQ(compose_->textView()->placeHolder(), "");
    compose_->sendFace();   // the board's send key does nothing here
    EXPECT_FALSE(lastRequest("friend", "sendmessage"));
}

TEST_F(ComposeTest, PhotosBroughtByTheOpenerShowInTheGridAndNineAtMostAreKept) {
    compose_->takePhotos(photos(2));
    ASSERT_EQ(compose_->imageArray().size(), 2u);
    ASSERT_TRUE(cell(1));
    EXPECT_EQ(cell(1)->showImageView()->image(), compose_->imageArray()[1]);
    compose_->takePhotos(photos(10, 50));
    EXPECT_EQ(compose_->imageArray().size(), 9u);
    EXPECT_EQ(compose_->collectionView()->numberOfItemsInSection(0), 9);
    // Those held before stay first.
    EXPECT_EQ(compose_->imageArray()[2]->bitmap().rgba[0], 50);
}

TEST_F(ComposeTest, ATappedPhotoIsRemovedWithTheSheetsDelete) {
    compose_->takePhotos(photos(3));
    const auto second = compose_->imageArray()[1];
    compose_->collectionView()->tapItem({0, 1});
    driver_.settle();
    ASSERT_TRUE(driver_.actionSheet());
    EXPECT_EQ(driver_.actionSheet()->title, "操作");
    ASSERT_TRUE(driver_.tapActionSheetButton("取消"));
    EXPECT_EQ(compose_->imageArray().size(), 3u);
    compose_->collectionView()->tapItem({0, 1});
    driver_.settle();
    ASSERT_TRUE(driver_.tapActionSheetButton("删除"));
    ASSERT_EQ(compose_->imageArray().size(), 2u);
    EXPECT_NE(compose_->imageArray()[1], second);
    EXPECT_EQ(compose_->collectionView()->numberOfItemsInSection(0), 2);
}

TEST_F(ComposeTest, TheAddTileOpensThePickerForWhatTheGridStillHoldsAndTakesItsPhotosOnReturn) {
    compose_->takePhotos(photos(7));
    compose_->clickAddPhotoBtnAction();
    driver_.advance(1);
    auto* picker = dynamic_cast<LumoAssetsPickerController*>(compose_->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumNumberOfSelectionPhoto(), 2);
    compose_->tessaroFinishPickingImage(photos(2, 90));
    compose_->dismissViewController(false);
    driver_.advance(1);
    ASSERT_EQ(compose_->imageArray().size(), 9u);
    EXPECT_EQ(compose_->imageArray()[8]->bitmap().rgba[0], 91);
    ASSERT_TRUE(cell(0));   // the cells on screen show their photos
    EXPECT_EQ(cell(0)->showImageView()->image(), compose_->imageArray()[0]);

    // A full grid takes no more.
    compose_->clickAddPhotoBtnAction();
    driver_.advance(1);
    EXPECT_FALSE(compose_->presentedViewController());
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "最多可选9张图片");
}

TEST_F(ComposeTest, ABlankTextIsRefusedWithAnAlert) {
    typeText(" \t ");
    pressSend();
    EXPECT_EQ(alertTitle(), "文字不能为空或者全是空格");
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(lastRequest("friend", "sendmessage"));
}

TEST_F(ComposeTest, PublishingSendsTheTrimmedTextAndEachPhotoAsJpeg) {
    compose_->takePhotos(photos(2));
    typeText("  你好 @果园老王\n ");
    // While the server holds the status the progress shows.
    server_.replyOnce("/api/friend.php", "sendmessage", FixtureReply::heldUntilReleased(FixtureReply::withStatus(502)));
    pressSend();
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"正在发送..."});
    EXPECT_FALSE(compose_->textView()->isFirstResponder());
    auto request = lastRequest("friend", "sendmessage");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("userId"), "100");
    EXPECT_EQ(request->field("userNickName"), TSRSystemInfoTool::getUserNickName());
    EXPECT_EQ(request->field("textContent1"), "你好 @果园老王\n");
    ASSERT_EQ(request->files.size(), 2u);
    for (const auto& part : request->files) {
        EXPECT_EQ(part.contentType, "image/jpeg");
        auto decoded = platform::media::decodeImage(part.data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 8);
    }
    // Answered with an error status, the server may have it: the screen says the outcome is being
    // checked, and, the member's timeline not showing it when asked twice, that it is not found
    // yet: never that it failed.
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(messages(), std::vector<std::string>{UnsettledOrders::kBeingChecked});
    EXPECT_TRUE(driver_.hudTexts().empty());
    driver_.advance(3);
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(driver_.hudTexts().empty());
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message,
              "网络不给力，暂未查到您的动态。服务器可能稍后才处理它，查到后会告诉您。");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.advance(2);
    // Sent again, once the person said so, the server takes it.
    reply("friend", "sendmessage", {{"resultCode", "0"}});
    pressSend();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "上一笔动态的结果还未确认，确定再次发送吗？");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestCount("friend", "sendmessage"), 2u);
    // The success shows on the screen for 1.5 s before the screen goes.
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"发送成功"});
    driver_.advance(1.4);
    EXPECT_TRUE(presented());
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"发送成功"});
    driver_.advance(0.6);
    EXPECT_FALSE(presented());
}

// A status whose answer was lost (an error status, a reply cut short) is looked for on
// the member's timeline: found (newer than the newest of that text before), it shows the success
// and the screen goes; a second press meanwhile sends nothing and says the outcome is being
// checked.
TEST_F(ComposeTest, AStatusWhoseAnswerWasLostIsFoundOnTheTimeline) {
    const std::pair<const char*, FixtureReply> losses[] = {
        {"error status", FixtureReply::withStatus(502)},
        {"cut short", FixtureReply::cutShort(R"({"standardCode":"0","resu)", 80)},
    };
    for (const auto& [name, loss] : losses) {
        SCOPED_TRACE(name);
        platform::ui::MessageBarManager::shared().reset();
        // An earlier status of the same text is no proof.
        timeline({{"41", "又浇水了"}});
        typeText("又浇水了");
        server_.replyOnce("/api/friend.php", "sendmessage", loss);
        const auto sent = requestCount("friend", "sendmessage");
        pressSend();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(messages(), std::vector<std::string>{UnsettledOrders::kBeingChecked});
        EXPECT_TRUE(driver_.hudTexts().empty());
        // Pressed again while the check waits to ask once more.
        pressSend();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(requestCount("friend", "sendmessage"), sent + 1);
        // The next ask finds it.
        timeline({{"42", "又浇水了"}, {"41", "又浇水了"}});
        driver_.advance(3);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"发送成功"});
        driver_.advance(2);
        EXPECT_FALSE(presented());
        EXPECT_EQ(requestCount("friend", "sendmessage"), sent + 1);
        // The second press's words, the same as those on the screen, waited their turn and went
        // once the check ended; nothing said it failed.
        EXPECT_EQ(messages(), std::vector<std::string>{UnsettledOrders::kBeingChecked});
        EXPECT_FALSE(FeedOrders::unsettledStatus());
        compose_ = std::make_shared<ComposeViewController>();
        host_->presentViewController(std::make_shared<platform::ui::NavigationController>(compose_), false);
        driver_.advance(1);
    }
}

// A second press while the status is out, or once it went, publishes nothing more.
TEST_F(ComposeTest, OnePressPublishesOneStatus) {
    typeText("只发一次");
    // Pressed again while the server holds the first: nothing more goes (a second request would
    // be counted once the held one is answered and the network settles).
    server_.replyOnce("/api/friend.php", "sendmessage",
                      FixtureReply::heldUntilReleased(envelopeReply({{"resultCode", "500"}})));
    pressSend();
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    EXPECT_FALSE(sendEnabled());
    compose_->send();
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestCount("friend", "sendmessage"), 1u);
    // That one was refused, so 提交 sends again; once it went, nothing more.
    EXPECT_TRUE(sendEnabled());
    reply("friend", "sendmessage", {{"resultCode", "0"}});
    pressSend();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestCount("friend", "sendmessage"), 2u);
    compose_->send();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestCount("friend", "sendmessage"), 2u);
    EXPECT_FALSE(sendEnabled());
}

TEST_F(ComposeTest, AnyAnswerButZeroLeavesTheScreenOpenWithItsTextAndPhotos) {
    struct Case {
        const char* name;
        FixtureReply reply;
    };
    const Case cases[] = {
        {"500", envelopeReply({{"resultCode", "500"}})},
        {"no code", envelopeReply(json::object())},
        {"refused by the envelope", FixtureReply::json(R"({"standardCode":"2","standardMsg":"busy"})")},
    };
    compose_->takePhotos(photos(1));
    typeText("留着");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.replyOnce("/api/friend.php", "sendmessage", c.reply);
        const auto sent = requestCount("friend", "sendmessage");
        pressSend();
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(requestCount("friend", "sendmessage"), sent + 1);
        EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"发送失败"});
        driver_.advance(2);
        EXPECT_TRUE(presented());
        EXPECT_EQ(compose_->textView()->text(), "留着");
        EXPECT_EQ(compose_->imageArray().size(), 1u);
        EXPECT_TRUE(sendEnabled());
    }
}

TEST_F(ComposeTest, BackDropsEverythingAtOnce) {
    compose_->takePhotos(photos(1));
    typeText("不要了");
    compose_->cancel();
    driver_.advance(1);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(lastRequest("friend", "sendmessage"));
}

}  // namespace
