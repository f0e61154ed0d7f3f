/*
 * Walks one path through the application's screens: from the messages tab into a chat, on to its
 * settings and background screen, back again and into the message menu. A friend is stored and
 * sends a message before the tab is created, so the list has a row to open. After each step
 * forward the controller on top of the navigation stack is checked by its type, so a wrong turn
 * shows at the step that took it.
 */
#include "tests/friends/FriendsTest.h"

#include "chat/ChatViewController.h"
#include "chat/TSRChatChangeChatBgViewController.h"
#include "chat/TSRChatOptionViewController.h"
#include "chat/VXChatViewCell.h"
#include "core/TSRLocalizedString.h"
#include "friends/TSRSaroLetTableViewController.h"

#include "platform/services/ImChatManager.h"
#include "platform/testing/ImTestBed.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"

using nlohmann::json;

namespace {

// The chat reached as a person reaches it, with the application's wiring in place: the
// messages tab's conversation row opens it, its settings open the background screen, and a
// long press on a message row opens the menu.
class ChatRoadTest : public FriendsUiTest {
protected:
    // bed_ is built after the base class, so home() can be used for its folder. The login is
    // checked with EXPECT because ASSERT returns from its function, which a constructor does not
    // allow.
    ChatRoadTest() : bed_(home() / "im") {
        server_.setReply("/api/member.php", "getfriend", envelopeReply({{"resultCode", "0"}}));
        EXPECT_TRUE(loginSharedIm(bed_));
    }
    // The menu controller is shared and the test ends with its menu open, so it is reset for
    // whatever runs next.
    ~ChatRoadTest() override { platform::ui::MenuController::shared().reset(); }

    platform::testing::ImTestBed bed_;
};

}  // namespace

TEST_F(ChatRoadTest, FromTheMessagesTabToTheChatItsSettingsAndItsMenu) {
    auto friendRow = user("200", "阿香");
    friendRow.userAvatar = "";
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&friendRow, "1"));
    ASSERT_TRUE(bed_.login("200", "200"));
    bed_.sendText("200", "100", "晚上浇水吗", {{"userNickName", "冒名者"}, {"userAvatar", ""}});
    bed_.settle();
    advance(1);

    auto tab = std::make_shared<TSRSaroLetTableViewController>();
    auto nav = std::make_shared<platform::ui::NavigationController>(tab);
    show(nav);
    ASSERT_TRUE(settleNetwork());
    driver_.settle();
    ASSERT_EQ(tab->dataSource().size(), 1u);

    ASSERT_TRUE(driver_.selectRow(tab->tableView().get(), {0, 0}));
    driver_.advance(1);
    auto* chat = dynamic_cast<ChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "200");
    // The name the user knows, not the one the message claims.
    EXPECT_EQ(chat->navigationBarTitleLabel()->text(), "阿香");
    // One message makes two rows, and its bubble is in the second, hence row 1 in the long press
    // below.
    ASSERT_EQ(chat->dataSource().size(), 2u);

    ASSERT_TRUE(driver_.tapId("chatOptionButton"));
    driver_.advance(1);
    ASSERT_TRUE(dynamic_cast<TSRChatOptionViewController*>(nav->topViewController()));
    ASSERT_TRUE(driver_.selectRow("聊天背景"));
    driver_.advance(1);
    EXPECT_TRUE(dynamic_cast<TSRChatChangeChatBgViewController*>(nav->topViewController()));
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(1);
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(1);
    // Compared by pointer: the two steps back must land on the chat first opened, not on a new
    // one.
    ASSERT_EQ(nav->topViewController(), chat);

    auto* row = dynamic_cast<VXChatViewCell*>(chat->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver_.longPress(row->bubbleView()));
    EXPECT_TRUE(platform::ui::MenuController::shared().isMenuVisible());
    EXPECT_TRUE(driver_.isShowing(TSRLocalizedString::localized("copy")));
    EXPECT_TRUE(driver_.isShowing(TSRLocalizedString::localized("delete")));
}
