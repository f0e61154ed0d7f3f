/*
 * Checks the timeline from its plain row geometry up to the whole screen on a navigation stack.
 * The first tests hand built statuses to the frame and the cell directly, and pictures to the
 * static scaling functions, with no server involved. The later ones queue answers on the loopback
 * server, push the timeline, let the network settle, and then tap, pick or scroll. What comes of
 * it is read back from the views, the requests received, the message bar and the strings the
 * navigation makers record. Answers and the user's id have to be in place before the push, because
 * the push starts the loading.
 */
#include "FeedTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "feed/interaction/ComposeViewController.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/interaction/appointCirCell.h"
#include "feed/interaction/appointTableViewController.h"
#include "feed/meet/TSRMeetDataManager.h"

#include "core/TSRNavigation.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::Rect;

namespace {

// Empty text leaves messageContent untouched instead of assigning an empty string. The default
// time is 04:00 UTC on 7 March 2015, so a device zone more than four hours behind UTC would show
// the 6th and upset the date box test.
std::shared_ptr<TSRCircleOfFriendMessageElement> timelineStatus(const std::string& text, int pictures,
                                                                 const std::string& seconds = "1425700800") {
    auto s = std::make_shared<TSRCircleOfFriendMessageElement>();
    s->messageId = "1";
    if (!text.empty()) s->messageContent = text;
    s->setPubTime(seconds);
    for (int i = 0; i < pictures; ++i) s->messageContentPics.push_back("pics://test/t" + std::to_string(i));
    return s;
}

// Four bytes a pixel, each of them 90. The sides are widened before multiplying so that the
// product is not computed in int; a 2448 by 3264 photo already takes 31,961,088 bytes.
platform::media::Bitmap timelineBitmap(int w, int h) {
    platform::media::Bitmap b;
    b.width = w;
    b.height = h;
    b.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 90);
    return b;
}

using TimelineRowTest = FeedUiTest;

TEST_F(TimelineRowTest, TheRowIsAtLeast65HighAndEnds10BelowItsPictures) {
    struct Case {
        const char* name;
        std::string text;
        int pictures;
        platform::ui::Size grid;
    };
    // The grid sizes fit pictures 70 wide with 5 between them: two give 2 * 70 + 5 = 145 and three
    // give 3 * 70 + 2 * 5 = 220. Four pictures therefore make a square of two by two, while five
    // need three columns and two rows. A single picture has a size of its own, 150 by 150.
    const Case cases[] = {
        {"no text", "", 0, {}},
        {"two lines", repeated("字", 20), 0, {}},
        {"five lines", repeated("字", 70), 0, {}},
        {"one picture", "a", 1, {150, 150}},
        {"four", "a", 4, {145, 145}},
        {"five", "a", 5, {220, 145}},
        {"nine", "a", 9, {220, 220}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSRAppointStatusFrame f;
        f.setMessageElement(timelineStatus(c.text, c.pictures));
        EXPECT_EQ(f.timeViewF(), Rect(10, 10, 50, 50));
        const Rect text = f.contentLabelF();
        EXPECT_EQ(text.x(), 70);
        EXPECT_EQ(text.y(), 10);
        // Without text the label has no width but keeps a height of 5, so its lower edge is at 15.
        if (c.text.empty()) {
            EXPECT_EQ(text, Rect(70, 10, 0, 5));
        }
        if (c.pictures > 0) {
            EXPECT_EQ(f.photosViewF(), Rect(70, text.maxY() + 5, c.grid.width, c.grid.height));
            EXPECT_DOUBLE_EQ(f.cellHeight(), f.photosViewF().maxY() + 10);
        } else {
            // The date box reaches from 10 to 60, so text shorter than 50 leaves the row at 60 + 5
            // = 65. Longer text decides the height itself, ending 5 above the row's foot. The two
            // rules meet at a text height of 50, where 10 + 50 + 5 is also 65.
            EXPECT_DOUBLE_EQ(f.cellHeight(), text.height() < 50 ? 65 : text.maxY() + 5);
        }
        EXPECT_EQ(f.topViewF(), Rect(0, 0, 320, f.cellHeight()));
    }
}

TEST_F(TimelineRowTest, TheDateBoxShowsTheDayOverTheMonthAndAReusedRowHidesOldPictures) {
    auto cell = std::make_shared<appointCirCell>(platform::ui::TableViewCellStyle::Subtitle, "status");
    auto withPictures = std::make_shared<TSRAppointStatusFrame>();
    withPictures->setMessageElement(timelineStatus("有图", 4));   // 2015-03-07 in the device's zone
    cell->setStatusFrame(withPictures);
    EXPECT_EQ(cell->day()->text(), "07");
    EXPECT_EQ(cell->month()->text(), "03月");
    EXPECT_FALSE(cell->photosView()->isHidden());
    auto plain = std::make_shared<TSRAppointStatusFrame>();
    plain->setMessageElement(timelineStatus("没图", 0));
    // The second status goes into the same cell, as happens when a table reuses a row. A cell that
    // only ever showed its picture view, and never hid it, would keep the four pictures of the
    // first status here.
    cell->setStatusFrame(plain);
    EXPECT_TRUE(cell->photosView()->isHidden());
    EXPECT_EQ(cell->contentLabel()->emojiText(), "没图");
    EXPECT_NEAR(cell->contentLabel()->frame().height(), plain->contentLabelF().height(), 1e-6);
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().y(), plain->contentLabelF().y());
}

// The 2448 by 3264 photo becomes 640 wide, and 3264 * 640 / 2448 = 853.3 gives a height of 853.
// The 1000 by 500 one is enlarged until its height is 640. The 600 by 900 one comes back
// unchanged, although its shorter side is below 640.
TEST(TimelineCoverTest, APhotoIsBroughtTo640OnItsShorterSideAndCutToTheTarget) {
    struct Case {
        int w, h;
        int outW, outH;
    };
    const Case cases[] = {{600, 900, 600, 900}, {2448, 3264, 640, 853}, {1000, 500, 1280, 640}, {640, 640, 640, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto out = appointTableViewController::imageByScalingToMaxSize(timelineBitmap(c.w, c.h));
        EXPECT_EQ(out.width, c.outW);
        EXPECT_EQ(out.height, c.outH);
    }
    // Filling 40 by 40 from 100 by 50 takes a scale of 40 / 50 = 0.8, which makes 80 by 40 and
    // leaves half the width to cut away. The check covers the final size, not which part of the
    // picture is kept.
    const auto cut = appointTableViewController::imageByScalingAndCroppingForSourceImage(timelineBitmap(100, 50), {40, 40});
    EXPECT_EQ(cut.width, 40);
    EXPECT_EQ(cut.height, 40);
}

// A timeline pushed on a navigation stack, the stored statuses and the newest page from the
// loopback server, with the screens it opens recorded.
class TimelineTest : public FeedUiTest {
protected:
    // The makers stand in for the real orchard and chat screens: each writes down what it was
    // given and returns an empty screen. They are set on TSRNavigation itself and capture this
    // fixture, so every test installs its own.
    void SetUp() override {
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::FriendsGarden, [this](std::shared_ptr<TSRUserElement> t) {
            // Missing values are written as empty strings, so the separating spaces stay. A user
            // without a nickname shows up as two spaces in a row between the id and the avatar.
            opened_.push_back("orchard " + t->userId.value_or("") + " " + t->userNickName.value_or("") + " " +
                              t->userAvatar.value_or(""));
            return std::make_shared<platform::ui::ViewController>();
        });
        TSRNavigation::setChatScreenMaker([this](const std::string& chatter, bool, std::shared_ptr<TSRUserElement> t) {
            opened_.push_back("chat " + chatter + " " + t->userNickName.value_or(""));
            return std::make_shared<platform::ui::ViewController>();
        });
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
    }
    // A nick of nullopt and an empty one are different inputs: the own timeline is opened with the
    // first, a stranger without a name with the second. A failed assertion in here ends this
    // helper, not the test that called it.
    void open(const std::string& user, std::optional<std::string> nick, const json& page) {
        reply("friend", "getafriendmessage", page);
        reply("friend", "getafriendmessage", page);   // loading and appearing both ask
        timeline_ = std::make_shared<appointTableViewController>();
        // The id and the nickname are set before the push, since the loading it starts has to know
        // whose statuses to ask for.
        timeline_->setTargetUserId(user);
        timeline_->setUserNickName(std::move(nick));
        nav_->pushViewController(timeline_, false);
        ASSERT_TRUE(settleNetwork());
    }
    // The cover's menu, "拍摄", and a photo taken: the cropper it opens, or null.
    platform::ui::ImageCropperViewController* cropCameraPhoto() {
        // The setting camera.available has to be true before this is called, otherwise the menu
        // answers with an alert in place of a camera. The clock is advanced after each step to let
        // the menu, the camera and the cropper come up.
        timeline_->btnClick();
        driver_.advance(1);
        if (!driver_.tap("拍摄")) return nullptr;
        driver_.advance(1);
        auto camera = platform::services::PhotoLibraryPicker::presentedPicker();
        if (!camera) return nullptr;
        camera->pickImage(timelineBitmap(2448, 3264));
        driver_.advance(1);
        // The cast gives null when something other than a cropper is presented. The pointer does
        // not own the cropper, so it may be used only while the timeline still presents it.
        return dynamic_cast<platform::ui::ImageCropperViewController*>(timeline_->presentedViewController());
    }
    // Comparing the whole list with a single entry also proves that no second message was shown.
    // Messages add up until the manager is reset.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) out.push_back(m.description);
        return out;
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<appointTableViewController> timeline_;
    std::vector<std::string> opened_;
};

// User 100 is the signed-in one. For that id the header takes the name from TSRSystemInfoTool,
// stays 200 high and has no follow button, whereas another user's header is 240 high to hold a row
// of buttons.
TEST_F(TimelineTest, TheOwnTimelineHasTheComposeButtonAndTheUsersOwnHeader) {
    open("100", std::nullopt, {{"resultCode", "0"}, {"loveValue", "12"}, {"messageList", json::array({statusDic("5", "100")})}});
    EXPECT_TRUE(timeline_->navigationItem().rightBarButtonItem());
    EXPECT_DOUBLE_EQ(timeline_->tableheadView()->frame().height(), 200);
    EXPECT_FALSE(timeline_->attentionBtn());
    EXPECT_EQ(timeline_->nicknameLabel()->text(), TSRSystemInfoTool::getUserNickName() + "(100)");
    EXPECT_EQ(timeline_->loveNumberLabel()->text(), "12");
    ASSERT_EQ(timeline_->statusFrames().size(), 1u);
    EXPECT_EQ(lastRequest("friend", "getafriendmessage")->field("userId"), "100");
    EXPECT_FALSE(timeline_->noStatusView());
}

TEST_F(TimelineTest, AnotherUsersTimelineOffersFollowOrchardAndChat) {
    open("7", std::string(""), {{"resultCode", "0"}, {"messageList", json::array()}});
    EXPECT_FALSE(timeline_->navigationItem().rightBarButtonItem());
    EXPECT_DOUBLE_EQ(timeline_->tableheadView()->frame().height(), 240);
    EXPECT_EQ(timeline_->nicknameLabel()->text(), "匿名(7)");
    // Three buttons of 90 leave 50 of the 320 width, shared by four gaps of 12.5. The buttons thus
    // start at 12.5, 115 and 217.5.
    const double g = (320 - 270) / 4.0;
    EXPECT_EQ(timeline_->attentionBtn()->frame(), Rect(g, 200, 90, 30));
    EXPECT_EQ(timeline_->enterGardenBtn()->frame(), Rect(2 * g + 90, 200, 90, 30));
    EXPECT_EQ(timeline_->directMessagesBtn()->frame(), Rect(3 * g + 180, 200, 90, 30));
    // No statuses: the notice, and the buttons fall back on what the opener gave.
    ASSERT_TRUE(timeline_->noStatusView());
    // The notice starts 10 below the header, which is 240 high here.
    EXPECT_DOUBLE_EQ(timeline_->noStatusView()->frame().y(), 250);
    const auto notice = timeline_->noStatusView()->subviews();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(dynamic_cast<platform::ui::Label&>(*notice[0]).text(), appointTableViewController::kEmptyText);
    EXPECT_EQ(timeline_->loveNumberLabel()->text(), "0");
    ASSERT_TRUE(driver_.tap(timeline_->enterGardenBtn()));
    driver_.advance(1);
    // The recorded orchard screen now covers the timeline, so it has to go before the chat button
    // can be tapped.
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(driver_.tap(timeline_->directMessagesBtn()));
    // The empty nickname reaches the orchard as it is, but the chat gets 匿名. The avatar falls back
    // on the site's setting.
    EXPECT_EQ(opened_, (std::vector<std::string>{"orchard 7  " + platform::settings::string("site.noAvatarUrl"),
                                                 "chat 7 匿名"}));
}

TEST_F(TimelineTest, TheOrchardAndChatTakeTheUserOfTheStatusesShown) {
    // The opener's name 小七 differs from the name in the status on purpose: the chat is opened with
    // n7, which shows that a loaded status wins over what the opener passed.
    open("7", std::string("小七"), {{"resultCode", "0"}, {"messageList", json::array({statusDic("5", "7")})}});
    ASSERT_TRUE(driver_.tap(timeline_->directMessagesBtn()));
    EXPECT_EQ(opened_, std::vector<std::string>{"chat 7 n7"});
}

TEST_F(TimelineTest, EachFollowAnswerIsSaidInTheMessageBar) {
    struct Case {
        FixtureReply reply;
        const char* message;
    };
    const Case cases[] = {
        {envelopeReply({{"resultCode", "0"}}), "关注成功"},
        {envelopeReply({{"resultCode", "1"}}), "关注的用户不存在"},
        {envelopeReply({{"resultCode", "2"}}), "您已经关注了该用户，不能重复关注"},
        {envelopeReply({{"resultCode", "500"}}), "关注失败"},
        {refusalReply(), "关注失败，请检查网络"},
    };
    open("7", std::string("小七"), {{"resultCode", "0"}, {"messageList", json::array()}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing the bar first lets each case see its own message alone. The same timeline
        // serves all the cases, so the button also has to stay usable after a successful follow.
        platform::ui::MessageBarManager::shared().reset();
        server_.replyOnce("/api/member.php", "attention", c.reply);
        ASSERT_TRUE(driver_.tap(timeline_->attentionBtn()));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        // The userId sent is that of the signed-in user who follows, not 7, the user being
        // followed.
        EXPECT_EQ(lastRequest("member", "attention")->field("userId"), "100");
    }
}

TEST_F(TimelineTest, ARowOpensItsStatusInTheDetail) {
    open("7", std::string("小七"), {{"resultCode", "0"}, {"messageList", json::array({statusDic("5", "7"), statusDic("4", "7")})}});
    reply("friend", "getmessage", {{"resultCode", "1"}});
    // Row 1 is the second status, so the detail has to carry id 4. A controller that ignored the
    // row and took the first would give 5.
    timeline_->tableViewDidSelectRowAtIndexPath(*timeline_->tableView(), {0, 1});
    driver_.advance(1);
    auto* detail = dynamic_cast<TSRAppointStatusViewController*>(nav_->viewControllers().back().get());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "详情");
    EXPECT_EQ(detail->messageMode(), "1");
    EXPECT_EQ(detail->messageElement()->messageId, "4");
}

TEST_F(TimelineTest, OnlyItsOwnPickOpensTheComposeScreenWithThePhotos) {
    open("100", std::nullopt, {{"resultCode", "0"}, {"messageList", json::array()}});
    // Another screen's picker announcing its pick opens nothing here.
    timeline_->btnClick();
    driver_.advance(1);
    // The notification carries no sender, so the timeline has to tell from its own state whether
    // the pick was its own. No picker has been opened yet, and nothing may appear.
    platform::NotificationCenter::defaultCenter().post(LumoAssetsPickerController::kActionSheetNotification);
    driver_.advance(2);
    EXPECT_FALSE(timeline_->presentedViewController());

    ASSERT_TRUE(driver_.tap("相册"));
    driver_.advance(1);
    auto* picker = dynamic_cast<LumoAssetsPickerController*>(timeline_->presentedViewController());
    ASSERT_TRUE(picker);
    timeline_->btnClick();   // the menu opened again does not answer twice
    driver_.advance(1);
    // The pick arrives in three steps: the picker reports that it finished, the images are handed
    // over, and the notification asks for the compose screen. The images have to come before the
    // notification, or there would be none to pass on.
    timeline_->LumoAssetsPickerControllerDidFinishPickingAssets(*picker, {});
    timeline_->tessaroFinishPickingImage({platform::ui::Image::fromBitmap(timelineBitmap(4, 4))});
    platform::NotificationCenter::defaultCenter().post(LumoAssetsPickerController::kActionSheetNotification);
    // After 0.7 seconds the picker has gone and the compose screen is not up yet; 1.5 seconds
    // later it is. The delay keeps one presentation from running into the other.
    driver_.advance(0.7);
    EXPECT_FALSE(timeline_->presentedViewController());
    driver_.advance(1.5);
    auto* composeNav = dynamic_cast<platform::ui::NavigationController*>(timeline_->presentedViewController());
    ASSERT_TRUE(composeNav);
    auto* compose = dynamic_cast<ComposeViewController*>(composeNav->viewControllers().front().get());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->imageArray().size(), 1u);
}

TEST_F(TimelineTest, ACameraPhotoBecomesTheCoverAndGoesUpAsJpeg) {
    platform::settings::set("camera.available", true);
    open("100", std::nullopt, {{"resultCode", "0"}, {"messageList", json::array()}});
    auto* cropper = cropCameraPhoto();
    ASSERT_TRUE(cropper);
    EXPECT_DOUBLE_EQ(cropper->originalImage()->size().width, 640);
    EXPECT_DOUBLE_EQ(cropper->limitRatio(), 3);
    EXPECT_DOUBLE_EQ(cropper->cropFrame().y(), 100);

    // The refusal is queued on purpose. The new cover has to show before the server answers and
    // stay in place after the upload has failed, with the failure told in the message bar.
    reply("friend", "editbackgroundpic", {{"resultCode", "500"}});
    auto edited = platform::ui::Image::fromBitmap(timelineBitmap(32, 12));
    timeline_->imageCropperDidFinished(*cropper, edited);
    EXPECT_EQ(timeline_->pathCover()->image(), edited);
    ASSERT_TRUE(settleNetwork());
    auto request = lastRequest("friend", "editbackgroundpic");
    ASSERT_TRUE(request);
    ASSERT_EQ(request->files.size(), 1u);
    EXPECT_EQ(request->files[0].contentType, "image/jpeg");
    EXPECT_EQ(request->files[0].data.substr(0, 2), std::string("\xFF\xD8"));   // JPEG bytes, as labelled
    EXPECT_EQ(messages(), std::vector<std::string>{"封面上传失败"});
    EXPECT_EQ(timeline_->pathCover()->image(), edited);
}

// A cover whose answer was lost: the server offers no way to read a cover back.
class TimelineCoverAnswerLostTest : public OrderAnswerLostChecks<TimelineTest> {};

TEST_F(TimelineCoverAnswerLostTest, ALostCoverIsToldAsNotKnown) {
    // The first step opens the timeline and the second sends the cover. The wording expected here
    // says the cover may already have taken effect, unlike the plain failure text that follows a
    // refusal the server did send.
    expectLostAnswerNotKnown({"a cover",
                              [this] {
                                  platform::settings::set("camera.available", true);
                                  open("100", std::nullopt, {{"resultCode", "0"}, {"messageList", json::array()}});
                              },
                              [this] {
                                  auto* cropper = cropCameraPhoto();
                                  ASSERT_TRUE(cropper);
                                  timeline_->imageCropperDidFinished(*cropper, platform::ui::Image::fromBitmap(timelineBitmap(32, 12)));
                              },
                              "friend", "editbackgroundpic", "提示/网络不给力，无法确认新封面是否已经上传成功，它可能已经生效；如有需要，可以再换一次。",
                              "提示/封面上传失败", "feed.cover", nullptr});
}

TEST_F(TimelineTest, WithoutACameraTheMenuSaysSo) {
    platform::settings::set("camera.available", false);
    open("100", std::nullopt, {{"resultCode", "0"}, {"messageList", json::array()}});
    timeline_->btnClick();
    driver_.advance(1);
    // The menu offers 拍摄 even without a camera; it is the tap that brings the alert.
    ASSERT_TRUE(driver_.tap("拍摄"));
    driver_.advance(1);
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "你没有摄像头");
    EXPECT_TRUE(driver_.tapAlertButton("Drat!"));
}

TEST_F(TimelineTest, PullingDownStretchesTheCoverAndLoadsNothing) {
    open("100", std::nullopt, {{"resultCode", "0"}, {"messageList", json::array()}});
    // Counted after opening, which makes requests of its own, so that only requests caused by the
    // pull would show.
    const auto before = server_.requestCount();
    timeline_->tableView()->setContentOffset({0, -60}, false);
    driver_.settle();
    // Pulled down by 60, the cover starts at -60 and is 60 taller, so its lower edge stays at
    // kCoverHeight and no gap opens above it.
    EXPECT_DOUBLE_EQ(timeline_->pathCover()->frame().height(), appointTableViewController::kCoverHeight + 60);
    EXPECT_DOUBLE_EQ(timeline_->pathCover()->frame().y(), -60);
    EXPECT_EQ(server_.requestCount(), before);
}

}  // namespace
