#pragma once

#include "core/TSRBaseViewController.h"
#include "core/TSRUITextField.h"
#include "friends/TSRFriendIndex.h"
#include "friends/TSRSaroletDataManagerDelegate.h"
#include "friends/TSRSaroletRightMenuViewDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/services/ImConversation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The messages tab ("萨罗信"): two faces chosen by the title segments. The conversation face
// lists the instant-messaging conversations, newest first, each with the peer's name and
// avatar, the last message, its time and its unread count; a row opens the chat, a swipe
// deletes the conversation, and a banner shows while the connection is down. The contact face
// lists the user's mutual friends, followed users or fans from the friend store, sectioned by
// pinyin initial with an A-Z index and searchable by note or nickname (a hit opens the name
// card); each appearance reloads the chosen relation and synchronises it with the server, and a
// follow or unfollow that settles while the face shows reloads it from the store too. The
// right bar button opens the drop-down menu (invitation share, user search).
//
// A peer's name is the user's note when there is one, else the nickname the friend store
// keeps, else the name the peer's messages carry; its avatar is the one the friend store keeps,
// else the one its messages carry when that comes from the service's own site. A friend's
// message naming or picturing the friend otherwise than the store has the server asked, whose
// answer the store and the rows then take (TSRFriendNameCheck). The system account "admin"
// shows as "小特萨". The main tab bar owns the screen and tells it of conversation changes and
// the connection. Made with std::make_shared; main thread.
class TSRSaroLetTableViewController : public TSRBaseViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public TSRSaroletDataManagerDelegate,
                                      public TSRSaroletRightMenuViewDelegate,
                                      public platform::im::ImChatManagerDelegate {
public:
    using UserList = TSRFriendIndex::UserList;
    using Conversations = std::vector<std::shared_ptr<platform::im::ImConversation>>;

    TSRSaroLetTableViewController();
    ~TSRSaroLetTableViewController() override;

    // Called by the main tab bar.
    void refreshDataSource();
    // 1 (disconnected) shows the banner above the conversations; any other state removes it.
    void networkChanged(unsigned connectionState);
    // NO shows the banner, YES removes it.
    void isConnect(bool connected);
    // Whether the banner is (or, once the view loads, will be) the conversations' header.
    bool showsDisconnectionBanner() const;
    int refreshCount() const { return refreshes_; }

    // Conversations.
    Conversations loadDataSource() const;
    std::string lastMessageTimeByConversation(const platform::im::ImConversation& conversation) const;
    int unreadMessageCountByConversation(const platform::im::ImConversation& conversation) const;
    std::string subTitleMessageByConversation(const platform::im::ImConversation& conversation) const;
    void removeEmptyConversationsFromDB();
    void registerNotifications();
    void unregisterNotifications();
    void refreshNoConversionsRecordPromptLabel();
    void hideDeleteSuccessLabel();
    // The name and avatar a conversation row shows, and the record a tap hands the chat.
    struct Peer {
        std::string name;
        std::string avatarUrl;
    };
    Peer peerOfConversation(const platform::im::ImConversation& conversation) const;
    std::shared_ptr<TSRUserElement> chatTargetOfConversation(const platform::im::ImConversation& conversation) const;

    // Contacts.
    void loadAttentionEachOther();
    void loadAttentionOther();
    void loadMyFans();
    void friendsSort();
    void textChangeAction();
    void indexCharacterDismiss();
    void removeKeyBoard();

    // Navigation bar, search mode, menu and share.
    void initNavigationBar();
    void segmentSelected(platform::ui::SegmentedControl& sender);
    void displayOperationMenuAction();
    void shareAction();
    void keyboardWillShow();
    void keyboardWillHide();
    void exitSearchMode();
    bool isInSearchMode() const { return searchMode_; }

    // State.
    const Conversations& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::ui::View>& networkStateView() const { return networkStateView_; }
    const std::shared_ptr<platform::ui::Label>& noRecordPromptLabel() const { return noRecordPromptLabel_; }
    const std::shared_ptr<platform::ui::Label>& deleteSuccessLabel() const { return deleteSuccessLabel_; }
    int currentSelectedFriendType() const { return currentSelectedFriendType_; }
    const UserList& dataSouceArray() const { return dataSouceArray_; }
    const UserList& allFriendUserList() const { return allFriendUserList_; }
    const std::vector<std::string>& allNameFirstCharArray() const { return index_.keys(); }
    const std::map<std::string, UserList>& firstCharDic() const { return index_.sections(); }
    const UserList& contactSearchResultArray() const { return contactSearchResultArray_; }
    const std::shared_ptr<platform::ui::TableView>& contactTableView() const { return contactTableView_; }
    const std::shared_ptr<platform::ui::TableView>& contactSearchResultTableView() const {
        return contactSearchResultTableView_;
    }
    const std::shared_ptr<TSRUITextField>& contactSearchTextField() const { return contactSearchTextField_; }
    const std::shared_ptr<platform::ui::Label>& indexCharacterLabel() const { return indexCharacterLabel_; }
    const std::shared_ptr<platform::ui::Button>& attentionEachOtherBtn() const { return attentionEachOtherBtn_; }
    const std::shared_ptr<platform::ui::Button>& attentionOtherBtn() const { return attentionOtherBtn_; }
    const std::shared_ptr<platform::ui::Button>& myFansBtn() const { return myFansBtn_; }
    const std::shared_ptr<platform::ui::SegmentedControl>& saroletSegmentedControl() const {
        return saroletSegmentedControl_;
    }
    const std::shared_ptr<platform::ui::Button>& leftBarButton() const { return leftBarButton_; }

    // Screen life.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return platform::ui::StatusBarStyle::LightContent;
    }

    // Tables (the conversation table and the two contact tables).
    bool respondsTo(platform::ui::TableViewDataSource::Method m) const override;
    int numberOfSectionsInTableView(platform::ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView& table) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView& table, const std::string& title,
                                                    int index) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath&) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& table,
                                                      platform::ui::TableViewCellEditingStyle style,
                                                      const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                        int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

    // TSRSaroletDataManagerDelegate.
    bool respondsTo(TSRSaroletDataManagerDelegate::Method m) const override;
    void loadFriendListSucceedWithFriendList(const std::vector<std::shared_ptr<TSRUserElement>>& list) override;
    void loadFriendListFailed() override;

    // TSRSaroletRightMenuViewDelegate.
    void toShareTessaroVC() override;
    void toSearchFriendVC() override;

    // ImChatManagerDelegate.
    void didUnreadMessagesCountChanged() override;
    void didUpdateGroupList(const std::vector<platform::im::ImGroup>& groups,
                            const std::optional<platform::Error>& error) override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(
        const std::vector<std::shared_ptr<platform::im::ImMessage>>& offlineMessages) override;

private:
    void buildConversationFace();
    void buildContactFace();
    void setBanner(bool shown);
    void loadRelation(int type, const std::string& relationType);
    void showContactFace(bool shown);
    bool isConversationTable(const platform::ui::TableView& table) const { return &table == tableView_.get(); }
    bool isContactTable(const platform::ui::TableView& table) const { return &table == contactTableView_.get(); }
    std::shared_ptr<TSRUserElement> contactAt(platform::ui::TableView& table, const platform::ui::IndexPath& ip) const;
    std::shared_ptr<platform::ui::TableViewCell> conversationCell(platform::ui::TableView& table,
                                                                  const platform::ui::IndexPath& indexPath);
    std::shared_ptr<platform::ui::TableViewCell> contactCell(platform::ui::TableView& table,
                                                             const platform::ui::IndexPath& indexPath);
    const platform::im::ImGroup* groupWithId(const std::string& id) const;
    void observeKeyboard();

    // Conversations.
    Conversations dataSource_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::View> networkStateView_;
    std::shared_ptr<platform::ui::Label> noRecordPromptLabel_;
    std::shared_ptr<platform::ui::Label> deleteSuccessLabel_;
    platform::ObserverToken friendObserver_;
    bool bannerWanted_ = false;
    bool registered_ = false;
    int refreshes_ = 0;

    // Contacts.
    int currentSelectedFriendType_ = 0;
    UserList dataSouceArray_;
    UserList allFriendUserList_;
    // The friend table's generation and user when allFriendUserList_ was read: while both are
    // unchanged, the first relation load takes its people from that list instead of reading
    // the store a second time.
    std::optional<std::uint64_t> allFriendsGeneration_;
    std::string allFriendsUser_;
    TSRFriendIndex index_;
    UserList contactSearchResultArray_;
    std::shared_ptr<platform::ui::TableView> contactTableView_;
    std::shared_ptr<platform::ui::TableView> contactSearchResultTableView_;
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::Label> indexCharacterLabel_;
    std::shared_ptr<platform::ui::Button> attentionEachOtherBtn_;
    std::shared_ptr<platform::ui::Button> attentionOtherBtn_;
    std::shared_ptr<platform::ui::Button> myFansBtn_;

    // Navigation bar and search mode.
    std::shared_ptr<platform::ui::SegmentedControl> saroletSegmentedControl_;
    std::shared_ptr<platform::ui::Button> leftBarButton_;
    platform::ObserverToken keyboardShowObserver_;
    platform::ObserverToken keyboardHideObserver_;
    platform::ObserverToken relationObserver_;
    bool searchMode_ = false;
};
