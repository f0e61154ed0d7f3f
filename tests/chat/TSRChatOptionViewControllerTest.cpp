/*
 * Checks the settings screen of a chat and the dialogue that clears its history. A test opens the
 * settings over a plain chat screen, selects a row and reads the outcome from the navigation
 * stack, a label or a delegate probe. Clearing has two halves that are tested apart: the settings
 * row only passes the wish on to the delegate, while ChatHistoryClearing asks for confirmation,
 * removes the messages and runs a callback. Name cards come from replaceable makers, so tests can
 * put titled screens in their place.
 */
#include "ChatImTest.h"
#include "ChatSnapshot.h"

#include "chat/ChatHistoryClearing.h"
#include "chat/TSRChatChangeChatBgViewController.h"
#include "chat/TSRChatOptionViewController.h"
#include "core/TSRLocalizedString.h"
#include "core/TSRNavigation.h"
#include "friends/TSRSaroletDao.h"

#include "platform/media/ImageCodec.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <fstream>

using platform::ui::IndexPath;

namespace {

// The chat as the settings see it: counts the clearings it was asked for; answers to the
// operation only when told to.
class ChatOptionDelegateProbe : public TSRChatOptionViewControllerDelegate {
public:
    explicit ChatOptionDelegateProbe(bool implements) : implements_(implements) {}
    // Lets one class play both a delegate that offers the operation and one that does not.
    bool respondsTo(Method m) const override {
        return implements_ && m == Method::RemoveAllMessageInConversion;
    }
    // Counts even if respondsTo says no, so a call made without asking first shows up as 1 where 0
    // is expected.
    void removeAllMessageInConversion() override { ++clearings; }
    int clearings = 0;

private:
    bool implements_;
};

class TSRChatOptionViewControllerTest : public ChatImUiTest {
protected:
    void SetUp() override {
        ChatImUiTest::SetUp();
        TSRUserElement peerUser;
        peerUser.userId = kPeer;
        peerUser.userNickName = "Peer Nick";
        // The peer becomes a friend first, so that the tests have an entry on which to set a note.
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&peerUser, "1"));
        // Stands in for the chat. It is the root of the stack, and the swipe test expects to land
        // on it.
        chatScreen_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(chatScreen_);
        show(nav_);
    }

    // Each call builds a new settings screen and pushes it onto whatever is on top, so a test that
    // opens several pops the earlier one first. No delegate is set; a test that needs one adds it
    // before selecting a row.
    std::shared_ptr<TSRChatOptionViewController> open(const std::string& userId = kPeer, const std::string& avatar = "") {
        auto target = std::make_shared<TSRUserElement>();
        target->userId = userId;
        target->userNickName = "Peer Nick";
        target->userAvatar = avatar;
        auto settings = std::make_shared<TSRChatOptionViewController>();
        settings->setTargetUser(target);
        nav_->pushViewController(settings, false);
        driver_.advance(1);
        return settings;
    }
    void select(TSRChatOptionViewController& settings, int row) {
        // Calls the controller's selection method directly, without a tap through the driver. Time
        // then has to pass before the outcome is read.
        settings.tableViewDidSelectRowAtIndexPath(*settings.settingTableView(), IndexPath{0, row});
        driver_.advance(1);
    }
    // A pushed screen of its own title, to tell which screen opened.
    static std::shared_ptr<platform::ui::ViewController> titled(const std::string& title) {
        auto screen = std::make_shared<platform::ui::ViewController>();
        screen->setTitle(title);
        return screen;
    }
    std::string topTitle() const { return nav_->topViewController() ? nav_->topViewController()->title() : ""; }

    std::shared_ptr<platform::ui::ViewController> chatScreen_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace

TEST_F(TSRChatOptionViewControllerTest, ShowsTheProfileTheBackgroundAndTheClearingRows) {
    auto settings = open();
    EXPECT_EQ(settings->title(), "聊天设置");
    auto& table = *settings->settingTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    const double heights[] = {113, 43, 43};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto* cell = table.cellForRowAtIndexPath(IndexPath{0, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), heights[row]);
        // Each row has its own identifier, optionCell0 to optionCell2, so a cell built for one row
        // is not reused for another of a different height.
        EXPECT_EQ(cell->reuseIdentifier(), "optionCell" + std::to_string(row));
        EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    EXPECT_EQ(table.cellForRowAtIndexPath(IndexPath{0, 1})->textLabel()->text(), "聊天背景");
    EXPECT_EQ(table.cellForRowAtIndexPath(IndexPath{0, 2})->textLabel()->text(), "清空聊天记录");
    EXPECT_EQ(settings->userNickNameLabel()->text(), "Peer Nick");
    EXPECT_FALSE(table.isScrollEnabled());
}

// A note set on the name card meanwhile shows on return; a cleared note leaves the last text.
TEST_F(TSRChatOptionViewControllerTest, TheNoteWinsOverTheNicknameAndIsReadAgainOnEveryReturn) {
    // Set before the screen opens. The target user still carries "Peer Nick", so the label shows
    // that the note takes precedence.
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), std::string("Old friend")));
    auto settings = open();
    EXPECT_EQ(settings->userNickNameLabel()->text(), "Old friend");

    // An empty screen plays the name card. The note changes while it covers the settings, so the
    // label can be right only if it is read again when the card is popped.
    nav_->pushViewController(titled("card"), false);
    driver_.advance(1);
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), std::string("Best friend")));
    nav_->popViewController(false);
    driver_.advance(1);
    EXPECT_EQ(settings->userNickNameLabel()->text(), "Best friend");

    nav_->pushViewController(titled("card"), false);
    driver_.advance(1);
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), std::string("")));
    nav_->popViewController(false);
    driver_.advance(1);
    // The label does not fall back to "Peer Nick": an empty note leaves it untouched.
    EXPECT_EQ(settings->userNickNameLabel()->text(), "Best friend");
}

TEST_F(TSRChatOptionViewControllerTest, RowsOpenTheRightNameCardAndTheBackgroundScreen) {
    // The titles made here hold the kind of card and the user id, so one comparison shows which
    // maker ran and for whom.
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard,
                                      [](std::shared_ptr<TSRUserElement> t) { return titled("own:" + t->userId.value_or("")); });
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard,
                                      [](std::shared_ptr<TSRUserElement> t) { return titled("other:" + t->userId.value_or("")); });

    auto settings = open();
    select(*settings, 0);
    EXPECT_EQ(topTitle(), std::string("other:") + kPeer);
    nav_->popViewController(false);
    driver_.advance(1);
    select(*settings, 1);
    // The real background screen is recognised by its type, as this row does not go through a
    // maker.
    EXPECT_NE(dynamic_cast<TSRChatChangeChatBgViewController*>(nav_->topViewController()), nullptr);
    nav_->popViewController(false);
    driver_.advance(1);

    // Chatting with oneself opens the own card.
    nav_->popViewController(false);
    // The pop above took the first settings screen away, so the next one lies directly over the
    // chat screen.
    driver_.advance(1);
    auto own = open(kOwn);
    select(*own, 0);
    EXPECT_EQ(topTitle(), std::string("own:") + kOwn);

    // No name card maker installed: the settings stay on top.
    nav_->popViewController(false);
    driver_.advance(1);
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard, nullptr);
    // With no maker there is no screen to push, and the selection must leave the stack as it is.
    select(*own, 0);
    EXPECT_EQ(nav_->topViewController(), own.get());
}

TEST_F(TSRChatOptionViewControllerTest, ClearingReachesOnlyADelegateThatImplementsIt) {
    struct Case {
        const char* name;
        bool hasDelegate;
        bool implements;
        int expected;
    };
    const Case cases[] = {
        {"no delegate", false, false, 0},
        {"delegate without the operation", true, false, 0},
        {"delegate with the operation", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created even for the case without a delegate, so that its count of 0 can be checked in
        // the same way.
        auto probe = std::make_shared<ChatOptionDelegateProbe>(c.implements);
        auto settings = open();
        if (c.hasDelegate) settings->setDelegate(probe);
        select(*settings, 2);
        EXPECT_EQ(probe->clearings, c.expected);
        EXPECT_EQ(nav_->topViewController(), settings.get());
        // The settings screen neither closes nor asks anything itself; the confirmation belongs to
        // the chat's side.
        EXPECT_FALSE(driver_.alert());
        nav_->popViewController(false);
        driver_.advance(1);
    }
    // A chat gone before the tap is not called.
    auto probe = std::make_shared<ChatOptionDelegateProbe>(true);
    auto settings = open();
    settings->setDelegate(probe);
    // Gives up the test's own reference before the tap. No count can be read afterwards, so this
    // part passes if the selection gets through without a crash.
    probe.reset();
    select(*settings, 2);
}

TEST_F(TSRChatOptionViewControllerTest, ARightwardSwipeGoesBack) {
    auto settings = open();
    ASSERT_TRUE(driver_.swipe(settings->view().get(), platform::testing::UiDriver::Direction::Right));
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), chatScreen_.get());
}

// The chat's side of clearing: nothing to clear gives a hint; otherwise only a confirmed alert
// removes the conversation's messages and empties the chat's rows.
TEST_F(TSRChatOptionViewControllerTest, ClearingAsksForConfirmationOnlyWhenThereAreMessages) {
    int cleared = 0;
    // No message has arrived yet, so only the hint may appear. An alert here would ask for
    // confirmation with nothing to delete.
    ChatHistoryClearing::removeAllMessageInConversion(*chatScreen_, kPeer, false, false, [&] { ++cleared; });
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing(TSRLocalizedString::localized("message.noMessage")));
    EXPECT_FALSE(driver_.alert());

    fromPeer(platform::im::ImMessageBody::text("hello"));
    // Makes sure that the message is stored; otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(withPeer()->latestMessage());
    ChatHistoryClearing::removeAllMessageInConversion(*chatScreen_, kPeer, false, true, [&] { ++cleared; });
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, TSRLocalizedString::localized("prompt"));
    EXPECT_EQ(driver_.alert()->message, TSRLocalizedString::localized("sureToDelete"));
    ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized("cancel")));
    driver_.advance(1);
    // Cancelling must leave both sides alone: the callback has not run, and the message is still
    // there.
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(withPeer()->latestMessage());

    // The first alert was used up by cancelling, so the request starts again from the beginning.
    ChatHistoryClearing::removeAllMessageInConversion(*chatScreen_, kPeer, false, true, [&] { ++cleared; });
    driver_.settle();
    ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized("ok")));
    driver_.advance(1);
    // The callback runs exactly once, and only for the confirmed request; the two requests before
    // it added nothing.
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(withPeer()->latestMessage());
}

// The peer may have changed the picture behind the same address: each opening shows the file
// as it is now, not the copy cached by the last opening.
TEST_F(TSRChatOptionViewControllerTest, EveryOpeningFetchesThePeersAvatarAgain) {
    const auto file = home() / "peer-avatar.png";
    // Writes a square picture whose side tells later which version was loaded. The stream replaces
    // the old content and is closed at the end of its statement, so the file is complete before a
    // screen reads it.
    auto writeAvatar = [&](int side) {
        platform::media::Bitmap bitmap{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 200)};
        auto png = platform::media::encodePng(bitmap);
        ASSERT_TRUE(png);
        std::ofstream(file, std::ios::binary) << *png;
    };
    // Gives the width of the first picture found in the profile row, or -1 if there is none, so a
    // missing avatar fails the comparison instead of crashing. It is written -1.0 because both
    // returns of the lambda must have the same type.
    auto avatarSide = [&](TSRChatOptionViewController& settings) {
        auto* cell = settings.settingTableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        for (const auto& v : cell->contentView()->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(v); image && image->image())
                return image->image()->size().width;
        return -1.0;
    };
    // The address stays the same for both openings, so a picture cached under it would be found
    // again.
    const std::string url = "file://" + file.string();
    writeAvatar(8);
    auto first = open(kPeer, url);
    EXPECT_EQ(avatarSide(*first), 8);
    nav_->popViewController(false);
    driver_.advance(1);

    // Only the content changes, from side 8 to side 12. A cached copy would still measure 8 on the
    // second opening.
    writeAvatar(12);
    auto second = open(kPeer, url);
    EXPECT_EQ(avatarSide(*second), 12);
}

namespace {
// Joins the snapshot helper to the settings fixture, whose SetUp and open it inherits. The tests
// of that fixture are not run again for this class.
class TSRChatOptionSnapshotTest : public ChatSnapshot<TSRChatOptionViewControllerTest> {};
}  // namespace

TEST_F(TSRChatOptionSnapshotTest, TheSettingsScreenDraws) {
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), std::string("老朋友")));
    // The returned pointer can be dropped, because the navigation stack keeps the screen alive
    // while it is drawn.
    open();
    platform::render::ScreenRenderer renderer;
    renderer.render();
    // The picture is written out but compared with nothing here, so this check fails only if it
    // cannot be saved.
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_option_settings.png")));
}
