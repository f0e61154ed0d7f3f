/*
 * Runs the messages tab, with its conversation list and its contact list, against a test messaging
 * service and a loopback application server. People are written into the local store, messages are
 * sent from other accounts on the test service, and open() puts the tab on screen inside a
 * navigation controller. What is set up before open() tests the list as it is built; what comes
 * later tests how it follows changes. The chat and name-card screens are replaced by makers that
 * note whom they were asked for, so a test reads chats_ and cards_ to see where a tap led.
 */
#include "FriendsTest.h"

#include "core/TSRNavigation.h"
#include "friends/ChatListCell.h"
#include "friends/TSRAddressTableViewCell.h"
#include "friends/TSRSaroLetTableViewController.h"
#include "friends/TSRUserSearchInSystemViewController.h"

#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ShareClient.h"
#include "platform/testing/ImTestBed.h"
#include "platform/ui/NavigationController.h"

#include <cstdlib>
#include <filesystem>

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// What a message says of both sides: the first two fields describe its sender, the "others" fields
// its receiver, here the user under the name 我.
json extFrom(const std::string& nick, const std::string& avatar) {
    return {{"userNickName", nick}, {"userAvatar", avatar}, {"othersUserNickName", "我"}, {"othersUserAvatar", ""}};
}

// Logs the user in to the test service and stands in for the screens the tab opens. The tab itself
// is made only by open(), so a test can fill the store and the conversations first.
class SaroLetTabTest : public FriendsUiTest {
protected:
    SaroLetTabTest() : bed_(home() / "im") {
        // Avatar addresses under this base count as the service's own; the evil.test ones in the
        // tests do not.
        platform::settings::set("site.baseUrl", "https://site.test/");
        // The default answer succeeds but carries no friend lists, so a synchronisation adds
        // nobody unless a test sets another reply.
        server_.setReply("/api/member.php", "getfriend", envelopeReply({{"resultCode", "0"}}));
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed login
        // is reported here and the test goes on.
        EXPECT_TRUE(loginSharedIm(bed_));
        // The maker returns an empty screen and notes its arguments, so a tap on a row can be
        // checked without building a real chat.
        TSRNavigation::setChatScreenMaker(
            [this](const std::string& chatter, bool isGroup, std::shared_ptr<TSRUserElement> target) {
                chats_.push_back({chatter, isGroup, target});
                return std::make_shared<platform::ui::ViewController>();
            });
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, [this](std::shared_ptr<TSRUserElement> target) {
            cards_.push_back(target->userId.value_or("?"));
            return std::make_shared<platform::ui::ViewController>();
        });
    }
    // Relation "1" puts a person in the list the contact face opens with and "3" among the fans.
    // The avatar is stored empty, so an address seen later for a stored friend must have come from
    // a message.
    void storeFriend(const std::string& id, const std::string& nick, const std::string& relation,
                     const std::string& note = "", const std::string& vip = "0") {
        auto e = user(id, nick, vip);
        e.userNote = note;
        e.userAvatar = "";
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, relation));
    }

    // A text from `peer` to the user, `secondsAgo` before now.
    void receive(const std::string& peer, const std::string& text, json ext) {
        ASSERT_TRUE(bed_.login(peer, peer));
        bed_.sendText(peer, "100", text, std::move(ext));
        bed_.settle();
        // Moving the clock on by a second gives successive messages different times, which the
        // newest-first order of the list depends on.
        advance(1);
    }

    void open() {
        tab_ = std::make_shared<TSRSaroLetTableViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(tab_);
        show(nav_);
        driver_.settle();
    }

    // Names are read from the data source and not from cells, so rows that have no cell on screen
    // are counted too.
    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        for (const auto& c : tab_->dataSource()) names.push_back(tab_->peerOfConversation(*c).name);
        return names;
    }

    // Gives null when the row has no cell or its cell is of another class, so a test should check
    // the first result before using it.
    ChatListCell* rowCell(int row) {
        return dynamic_cast<ChatListCell*>(tab_->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    void showContacts() {
        ASSERT_TRUE(driver_.tapSegment(tab_->saroletSegmentedControl().get(), 1));
        ASSERT_FALSE(tab_->contactTableView()->isHidden());
    }

    struct Chat {
        std::string chatter;
        bool isGroup;
        std::shared_ptr<TSRUserElement> target;
    };

    // Members are destroyed in reverse order, so the tab and its navigation controller go before
    // the messaging service they were used with.
    platform::testing::ImTestBed bed_;
    std::shared_ptr<TSRSaroLetTableViewController> tab_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::vector<Chat> chats_;
    std::vector<std::string> cards_;
};

TEST_F(SaroLetTabTest, ConversationsAreListedNewestFirstUnderTheNamesTheUserKnows) {
    storeFriend("200", "阿香", "1", "老板");
    storeFriend("300", "桃花岛主", "3");
    receive("200", "早", extFrom("冒名者", "https://evil.test/a.jpg"));
    receive("300", "[em:1:]你好", extFrom("别名", "https://site.test/300.jpg"));
    receive("400", "在吗", extFrom("陌生人", "https://evil.test/b.jpg"));
    receive("admin", "系统通知", extFrom("冒充", ""));
    open();

    ASSERT_EQ(tab_->dataSource().size(), 4u);
    // The last to write comes first: admin, 400, 300, 200. 200 shows the user's note 老板 ahead of
    // the stored nickname, 300 the stored nickname and not the 别名 of its message, and 400, whom
    // the store does not know, the name it claims. admin keeps its fixed name although its message
    // claims 冒充.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"小特萨", "陌生人", "桃花岛主", "老板"}));
    // A stranger's own avatar is loaded only from the service's site.
    EXPECT_EQ(tab_->peerOfConversation(*tab_->dataSource()[1]).avatarUrl, "");
    // The system account has the default picture, whatever its message says.
    EXPECT_EQ(tab_->peerOfConversation(*tab_->dataSource()[0]).avatarUrl, TSRSystemInfoTool::getUserDefaultAvatarUrl());
    auto* first = rowCell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), "小特萨");
    EXPECT_EQ(first->detailLabel()->text(), "系统通知");
    EXPECT_EQ(first->unreadCount(), 1);
    EXPECT_FALSE(first->unreadLabel()->isHidden());
    // Rows alternate in colour: the first is white, the second light grey.
    EXPECT_EQ(first->contentView()->backgroundColor(), platform::ui::Color::white());
    EXPECT_EQ(rowCell(1)->contentView()->backgroundColor(), platform::ui::Color::grey(246.0 / 255));
    // A custom emoji in the last message shows as its picture.
    const auto& detail = rowCell(2)->detailLabel()->attributedText();
    ASSERT_TRUE(detail);
    // The three bytes are the UTF-8 form of U+FFFC, the character that holds the place of an
    // attachment in a text. The code [em:1:] thus shrinks to one character, and the attachment
    // carries its number in the tag.
    EXPECT_EQ(detail->string(), "\xEF\xBF\xBC你好");
    ASSERT_EQ(detail->attachments().size(), 1u);
    EXPECT_EQ(detail->attachments()[0]->tag, "tessaro_expression_1");
    EXPECT_TRUE(tab_->noRecordPromptLabel()->isHidden());
    EXPECT_FALSE(tab_->showsDisconnectionBanner());
}

TEST_F(SaroLetTabTest, AConversationTheUserStartedIsNamedFromTheUsersOwnMessage) {
    // The peer has written nothing and is not in the store, so the user's own outgoing message is
    // the only source of a name. The tab has to read its "others" fields; the sender fields would
    // name the user.
    auto m = platform::im::ImMessage::create("500", {platform::im::ImMessageBody::text("hi")});
    m->setExt({{"userNickName", "我"}, {"userAvatar", ""}, {"othersUserNickName", "新朋友"},
               {"othersUserAvatar", "https://site.test/500.jpg"}});
    platform::im::ImClient::shared().chatManager().asyncSendMessage(m);
    advance(1);
    open();
    ASSERT_EQ(tab_->dataSource().size(), 1u);
    const auto peer = tab_->peerOfConversation(*tab_->dataSource()[0]);
    EXPECT_EQ(peer.name, "新朋友");
    EXPECT_EQ(peer.avatarUrl, "https://site.test/500.jpg");
}

TEST_F(SaroLetTabTest, TappingAConversationOpensTheChatWithThePeersRecord) {
    storeFriend("200", "阿香", "1", "老板");
    receive("200", "早", extFrom("阿香2", "https://site.test/200.jpg"));
    // This message names nobody, and 600 is not in the store. Being the newer one it takes row 0
    // and moves 200 to row 1.
    receive("600", "hello", nullptr);
    open();
    ASSERT_TRUE(driver_.selectRow(tab_->tableView().get(), IndexPath::forRow(1, 0)));
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_EQ(chats_[0].chatter, "200");
    EXPECT_FALSE(chats_[0].isGroup);
    // The chat gets the stored nickname, not the note, and the avatar the messages name on
    // the service's own site.
    EXPECT_EQ(chats_[0].target->userNickName, "阿香");
    EXPECT_EQ(chats_[0].target->userAvatar, "https://site.test/200.jpg");
    // The selection is cleared with the tap, so the row is not left highlighted when the user
    // comes back.
    EXPECT_FALSE(tab_->tableView()->indexPathForSelectedRow());

    driver_.tapBack();
    // The way back is animated, and the next row is tapped only after that has had time to end.
    driver_.advance(0.4);
    ASSERT_TRUE(driver_.selectRow(tab_->tableView().get(), IndexPath::forRow(0, 0)));
    ASSERT_EQ(chats_.size(), 2u);
    // With neither a stored nor a claimed name the user id serves as the name.
    EXPECT_EQ(chats_[1].target->userNickName, "600");
    // Never the user's own avatar for a peer whose messages name none.
    EXPECT_EQ(chats_[1].target->userAvatar, "");
}

TEST_F(SaroLetTabTest, EmptyConversationsGoWhenTheViewIsBuiltAndAnEmptyListShowsThePrompt) {
    // This conversation with 700 holds no message. Building the tab has to remove it from the
    // client as well, not just leave its row out, which the check on conversations() shows.
    ASSERT_TRUE(platform::im::ImClient::shared().chatManager().conversationForChatter("700", false));
    open();
    EXPECT_TRUE(tab_->dataSource().empty());
    EXPECT_TRUE(platform::im::ImClient::shared().chatManager().conversations().empty());
    EXPECT_FALSE(tab_->noRecordPromptLabel()->isHidden());
    EXPECT_TRUE(driver_.isShowing("赶紧加好友开始聊天吧"));
}

TEST_F(SaroLetTabTest, SwipeDeletionRemovesTheConversationAndItsRow) {
    receive("200", "a", nullptr);
    open();
    ASSERT_EQ(tab_->dataSource().size(), 1u);
    auto& table = *tab_->tableView();
    // Only conversations can be swiped away; the contact table refuses editing for the same index
    // path.
    EXPECT_FALSE(tab_->tableViewCanEditRowAtIndexPath(*tab_->contactTableView(), IndexPath::forRow(0, 0)));
    ASSERT_TRUE(table.beginSwipeToDelete(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(driver_.tap("删除"));
    // The row leaves the data source during the tap itself, before the client's own report of the
    // change is handled.
    EXPECT_TRUE(tab_->dataSource().empty());
    EXPECT_EQ(table.lastRowAnimation(), platform::ui::TableViewRowAnimation::Fade);
    EXPECT_TRUE(platform::im::ImClient::shared().chatManager().conversations().empty());
    // The client reports the change and the refresh that follows shows the prompt.
    driver_.settle();
    EXPECT_FALSE(tab_->noRecordPromptLabel()->isHidden());
}

TEST_F(SaroLetTabTest, TheBannerFollowsTheConnection) {
    open();
    // The two calls read their arguments in opposite senses: networkChanged shows the banner for 1
    // and hides it for 0, while isConnect shows it for false and hides it for true.
    tab_->networkChanged(1);
    EXPECT_TRUE(tab_->showsDisconnectionBanner());
    EXPECT_EQ(tab_->networkStateView()->frame().height(), 44);
    tab_->networkChanged(0);
    EXPECT_FALSE(tab_->showsDisconnectionBanner());
    tab_->isConnect(false);
    EXPECT_TRUE(tab_->showsDisconnectionBanner());
    tab_->isConnect(true);
    EXPECT_FALSE(tab_->showsDisconnectionBanner());
}

TEST_F(SaroLetTabTest, AppearingReportsThePageAndFollowsNewMessages) {
    open();
    const auto& analytics = platform::services::AnalyticsClient::shared();
    // Comparing the whole list also shows that opening the tab reports the page once and not
    // twice.
    EXPECT_EQ(analytics.eventIds(), std::vector<std::string>{"tsr_sarolet_main"});
    EXPECT_EQ(analytics.records().front()["page"], "TSRSaroLetTableViewController");
    EXPECT_TRUE(tab_->dataSource().empty());
    // The message arrives while the tab is showing, and its row has to appear without the tab
    // being opened again.
    receive("200", "新消息", nullptr);
    EXPECT_EQ(tab_->dataSource().size(), 1u);
    EXPECT_EQ(rowCell(0)->detailLabel()->text(), "新消息");
}

TEST_F(SaroLetTabTest, TheContactFaceListsTheChosenRelationAndFollowsSynchronisation) {
    storeFriend("200", "阿香", "1");
    storeFriend("201", "Tom", "1", "老板", "2");
    storeFriend("300", "粉丝甲", "3");
    open();
    EXPECT_TRUE(tab_->contactTableView()->isHidden());
    showContacts();
    EXPECT_TRUE(tab_->tableView()->isHidden());
    EXPECT_EQ(tab_->currentSelectedFriendType(), 0);
    // The button of the chosen list has the stronger orange, the others the paler one.
    EXPECT_EQ(tab_->attentionEachOtherBtn()->backgroundColor(), platform::ui::Color::rgb(1.0, 0.4035, 0.0));
    EXPECT_EQ(tab_->myFansBtn()->backgroundColor(), platform::ui::Color::rgb(1.0, 177.0 / 255, 128.0 / 255));
    EXPECT_EQ(ids(tab_->dataSouceArray()), (std::vector<std::string>{"201", "200"}));
    // Sections follow the nickname and not the note: 201 is shown as 老板 but filed under T for Tom,
    // and 阿香 falls under A by its pinyin.
    EXPECT_EQ(tab_->allNameFirstCharArray(), (std::vector<std::string>{"A", "T"}));
    EXPECT_NE(driver_.find("老板"), nullptr);

    ASSERT_TRUE(driver_.tap("我关注的"));
    EXPECT_EQ(tab_->currentSelectedFriendType(), 1);
    EXPECT_EQ(tab_->attentionOtherBtn()->backgroundColor(), platform::ui::Color::rgb(1.0, 0.4035, 0.0));

    // Fans show at once from the store, then as the synchronisation left them.
    ASSERT_TRUE(settleNetwork());
    reply("member", "getfriend",
          {{"resultCode", "0"}, {"currentTime", "9"}, {"fansList", {{{"userId", "301"}, {"userNickName", "粉丝乙"}}}}});
    ASSERT_NE(driver_.find("粉丝"), nullptr);
    tab_->loadMyFans();   // the "粉丝" button's action, read before the reply can arrive
    EXPECT_EQ(tab_->currentSelectedFriendType(), 2);
    // Before any answer is handled the list holds only the stored fan 300. Once 301 has arrived
    // the size is 2, so the synchronisation adds to the stored fans and does not replace them.
    EXPECT_EQ(ids(tab_->dataSouceArray()), std::vector<std::string>{"300"});
    ASSERT_TRUE(waitFor([&] { return tab_->dataSouceArray().size() == 2; }));
    EXPECT_EQ(lastRequest("member", "getfriend")->field("userId"), "100");

    // A tap in the contact list opens a chat, unlike a tap on a search result, which opens the
    // name card.
    ASSERT_TRUE(driver_.selectRow(tab_->contactTableView().get(), IndexPath::forRow(0, 0)));
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_FALSE(chats_[0].isGroup);
}

TEST_F(SaroLetTabTest, APersonStoredAfterTheViewWasBuiltIsListedButNotSearched) {
    storeFriend("200", "阿香", "1");
    // The steps of open() are taken one by one here so that the view can be built, by asking for
    // it, before the second friend is stored.
    tab_ = std::make_shared<TSRSaroLetTableViewController>();
    (void)tab_->view();
    storeFriend("201", "Tom", "1");
    nav_ = std::make_shared<platform::ui::NavigationController>(tab_);
    show(nav_);
    // Showing the tab reads the chosen list again and finds 201, while allFriendUserList(), which
    // the search draws on, still holds what was there when the view was built.
    EXPECT_EQ(ids(tab_->dataSouceArray()), (std::vector<std::string>{"201", "200"}));
    EXPECT_EQ(ids(tab_->allFriendUserList()), std::vector<std::string>{"200"});
}

TEST_F(SaroLetTabTest, SearchModeLocksTheSegmentsAndFindsPeopleOfEveryRelation) {
    storeFriend("200", "阿香", "1");
    storeFriend("300", "天空", "3");
    open();
    showContacts();
    ASSERT_TRUE(driver_.tap(tab_->contactSearchTextField().get()));
    EXPECT_TRUE(tab_->isInSearchMode());
    EXPECT_FALSE(tab_->contactSearchResultTableView()->isHidden());
    EXPECT_TRUE(tab_->contactTableView()->isHidden());
    // Switching to the conversations in the middle of a search is prevented by locking the
    // segments; leaving the search unlocks them.
    EXPECT_FALSE(tab_->saroletSegmentedControl()->isUserInteractionEnabled());
    EXPECT_TRUE(tab_->leftBarButton()->backgroundImage(platform::ui::ControlState::Normal));

    // The typed pinyin "tian" finds 天空, a fan, although the list chosen on the contact face is the
    // one for relation "1".
    ASSERT_TRUE(driver_.typeText(tab_->contactSearchTextField().get(), "tian"));
    ASSERT_EQ(tab_->contactSearchResultArray().size(), 1u);
    EXPECT_EQ(tab_->contactSearchResultArray()[0]->userId, "300");
    // Deleting the four letters empties the results but does not end the search: the result table
    // stays and the contact list remains hidden.
    driver_.deleteBackward(4);
    EXPECT_TRUE(tab_->contactSearchResultArray().empty());
    EXPECT_FALSE(tab_->contactSearchResultTableView()->isHidden());
    EXPECT_TRUE(tab_->contactTableView()->isHidden());

    ASSERT_TRUE(driver_.typeText(tab_->contactSearchTextField().get(), "天"));
    ASSERT_TRUE(driver_.selectRow(tab_->contactSearchResultTableView().get(), IndexPath::forRow(0, 0)));
    EXPECT_EQ(cards_, std::vector<std::string>{"300"});
    driver_.tapBack();
    driver_.advance(0.4);

    // During a search the left button is the way out. Leaving clears the text, brings the contact
    // list back and strips the button of both its picture and its action, so that repeated
    // searches do not pile up actions on it.
    ASSERT_TRUE(driver_.tap(tab_->leftBarButton().get()));
    EXPECT_FALSE(tab_->isInSearchMode());
    EXPECT_FALSE(tab_->contactTableView()->isHidden());
    EXPECT_TRUE(tab_->contactSearchTextField()->text().empty());
    EXPECT_TRUE(tab_->saroletSegmentedControl()->isUserInteractionEnabled());
    EXPECT_FALSE(tab_->leftBarButton()->backgroundImage(platform::ui::ControlState::Normal));
    EXPECT_EQ(tab_->leftBarButton()->actionCount(platform::ui::ControlEvent::TouchUpInside), 0u);
}

TEST_F(SaroLetTabTest, TheIndexJumpsOnlyToLettersThatHaveASection) {
    storeFriend("200", "阿香", "1");
    storeFriend("201", "Tom", "1");
    open();
    showContacts();
    auto& table = *tab_->contactTableView();
    // The index offers the whole alphabet, although only A and T have a section here.
    EXPECT_EQ(tab_->sectionIndexTitlesForTableView(table).size(), 26u);
    // T is the second section after A, so it gives 1, whatever its place, 19, in the alphabet. Z
    // has no section and gives 0; the large letter is shown for it all the same and has gone again
    // a second later.
    EXPECT_EQ(tab_->tableViewSectionForSectionIndexTitleAtIndex(table, "T", 19), 1);
    EXPECT_EQ(tab_->tableViewSectionForSectionIndexTitleAtIndex(table, "Z", 25), 0);
    EXPECT_FALSE(tab_->indexCharacterLabel()->isHidden());
    driver_.advance(1.0);
    EXPECT_TRUE(tab_->indexCharacterLabel()->isHidden());
}

TEST_F(SaroLetTabTest, TheMenuOpensTheUserSearchAndTheShare) {
    open();
    ASSERT_TRUE(driver_.tapId("menuButton"));
    ASSERT_TRUE(driver_.tap(driver_.find("添加好友")));
    driver_.advance(0.4);
    // The cast gives null for any other screen, so this checks which screen the menu entry pushed.
    EXPECT_TRUE(dynamic_cast<TSRUserSearchInSystemViewController*>(nav_->topViewController()));
    EXPECT_EQ(platform::services::AnalyticsClient::shared().eventIds().back(), "tsr_sarolet_searchFriend");
    driver_.tapBack();
    driver_.advance(0.4);

    defaults().setString("login_userNickName", "我");
    ASSERT_TRUE(driver_.tapId("menuButton"));
    ASSERT_TRUE(driver_.tap(driver_.find("分享特萨罗")));
    auto& share = platform::services::ShareClient::shared();
    ASSERT_TRUE(share.pendingRequest());
    EXPECT_EQ(share.pendingRequest()->content.content, "指尖上的愿望，特萨罗等待您的加入！");
    EXPECT_EQ(share.pendingRequest()->content.url, TSRSystemInfoTool::getUserInviteUrl());
    EXPECT_EQ(share.pendingRequest()->content.mediaType, 2);
    EXPECT_EQ(platform::services::AnalyticsClient::shared().eventIds().back(), "tsr_sarolet_share_tessaro");
    // The share is still waiting for its outcome, so the test supplies a failure itself; the tab
    // has to turn it into the alert checked below.
    share.failPending(platform::services::SharePlatform::QQ, {-2, "not connected"});
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "Sorry");
    EXPECT_EQ(driver_.alert()->message, "分享失败，应用没安装 ，或请看日志错误描述");
}

}  // namespace

namespace {

// Draws the tab's two faces headless; with TSR_SNAPSHOT_DIR set the frames are kept as PNGs.
TEST_F(SaroLetTabTest, BothFacesDrawWithTheirBadgesAndIndex) {
    platform::render::installRenderSupport();
    storeFriend("200", "阿香", "1", "老板", "3");
    storeFriend("201", "Tom", "1", "", "5");
    storeFriend("202", "天空", "1");
    storeFriend("203", "Lucky", "1");
    // The friends differ in the fourth argument, from the default "0" up to "5", so the contact
    // list is drawn with different badges.
    storeFriend("204", "晴天", "1", "", "1");
    receive("200", "今晚一起浇水吗？", nullptr);
    receive("200", "我的果树结果了", nullptr);
    receive("201", "[em:3:]", nullptr);
    receive("admin", "欢迎来到特萨罗", nullptr);
    open();
    platform::render::ScreenRenderer renderer;
    // Without the variable the frames are still rendered, only not written, so the drawing code
    // runs either way.
    const char* dir = std::getenv("TSR_SNAPSHOT_DIR");
    auto keep = [&](const char* name) {
        if (dir) {
            EXPECT_TRUE(renderer.writePng(std::filesystem::path(dir) / name));
        } else {
            renderer.render();
        }
    };
    keep("messages-tab-conversations.png");
    // admin wrote last and 201 before it, so 200 is in row 2; its two messages share that one row
    // and count as two unread.
    EXPECT_EQ(rowCell(2)->unreadCount(), 2);
    showContacts();
    keep("messages-tab-contacts.png");
    EXPECT_EQ(tab_->sectionIndexTitlesForTableView(*tab_->contactTableView()).size(), 26u);
}

}  // namespace
