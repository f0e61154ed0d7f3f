#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "friends/TSRFriendIndex.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The friend list that the two pickers share: the friends cut into sections by the pinyin
// initial of their nicknames, an index bar ("★", "A".."Z", "#") with a big letter that flashes
// for a second, and a search field whose focus switches to a result list (search mode) until
// the back arrow leaves it again. The sections are computed once, when the view is built.
// Subclasses decide what choosing a row does, the main list's height and how an emptied search
// field behaves. Main thread.
class TSRIndexedFriendListViewController : public TSRBaseViewController2,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
public:
    using UserList = TSRFriendIndex::UserList;

    ~TSRIndexedFriendListViewController() override;

    // Set by the opener before the screen is shown.
    const UserList& userList() const { return userList_; }
    void setUserList(UserList list) { userList_ = std::move(list); }
    const std::optional<std::string>& displayTitle() const { return displayTitle_; }
    void setDisplayTitle(std::optional<std::string> title) { displayTitle_ = std::move(title); }
    bool shouldReturnAfterPicking() const { return shouldReturnAfterPicking_; }
    void setShouldReturnAfterPicking(bool value) { shouldReturnAfterPicking_ = value; }

    // The list's state.
    const std::vector<std::string>& allNameFirstCharArray() const { return index_.keys(); }
    const std::map<std::string, UserList>& firstCharDic() const { return index_.sections(); }
    const UserList& contactSearchResultArray() const { return contactSearchResultArray_; }
    // The ids whose rows show a ticked box, in the order ticked; the same object for the life
    // of the screen.
    const std::shared_ptr<std::vector<std::string>>& pickedUserIdList() const { return pickedUserIdList_; }
    const std::shared_ptr<platform::ui::TableView>& contactTableView() const { return contactTableView_; }
    const std::shared_ptr<platform::ui::TableView>& contactSearchResultTableView() const {
        return contactSearchResultTableView_;
    }
    const std::shared_ptr<TSRUITextField>& contactSearchTextField() const { return contactSearchTextField_; }
    const std::shared_ptr<platform::ui::Label>& indexCharacterLabel() const { return indexCharacterLabel_; }
    bool isInSearchMode() const { return searchMode_; }

    void friendsSort();
    void textChangeAction();
    void keyboardWillShow();
    void keyboardWillHide();
    void exitSearchMode();
    void indexCharacterDismiss();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table data source and delegate of both tables.
    int numberOfSectionsInTableView(platform::ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView& table) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView& table, const std::string& title,
                                                    int index) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                        int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

protected:
    TSRIndexedFriendListViewController() = default;

    // Builds the list (sections, the empty picks and hits, search field, both tables, the big
    // letter); subclasses call it while their view is built.
    void buildList();
    // How much shorter than the view the main list is.
    virtual double contactTableHeightReduction() const = 0;
    // The multiple picker's copy searches only in search mode and keeps an emptied result list
    // on screen; the gift picker's shows the main list again.
    virtual bool searchRunsOnlyInSearchMode() const { return false; }
    virtual void didChooseUser(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath,
                               const std::shared_ptr<TSRUserElement>& user) = 0;
    // While suspended, edits of the search field and keyboard notifications are ignored.
    void setReactionsSuspended(bool suspended) { suspended_ = suspended; }
    bool reactionsSuspended() const { return suspended_; }

    std::shared_ptr<TSRUserElement> userAt(platform::ui::TableView& table, const platform::ui::IndexPath& ip) const;
    bool isMainList(const platform::ui::TableView& table) const { return &table == contactTableView_.get(); }
    void setLeftBackArrow(void (TSRIndexedFriendListViewController::*action)());

private:
    void observeKeyboard();

    UserList userList_;
    std::optional<std::string> displayTitle_;
    bool shouldReturnAfterPicking_ = false;

    TSRFriendIndex index_;
    UserList contactSearchResultArray_;
    std::shared_ptr<std::vector<std::string>> pickedUserIdList_;
    std::shared_ptr<platform::ui::TableView> contactTableView_;
    std::shared_ptr<platform::ui::TableView> contactSearchResultTableView_;
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::Label> indexCharacterLabel_;
    platform::ObserverToken keyboardShowObserver_;
    platform::ObserverToken keyboardHideObserver_;
    bool searchMode_ = false;
    bool suspended_ = false;
};
