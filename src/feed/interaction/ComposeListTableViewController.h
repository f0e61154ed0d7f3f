#pragma once

#include "feed/interaction/TouchTableView.h"

#include "core/TSRUITextField.h"
#include "core/TSRUserElement.h"
#include "friends/TSRFriendIndex.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The mention picker: the user's recent chat partners in sections by the initial of their
// nickname (a nickname without a first character under "#"), ticked and unticked into the
// shared pick list (OrderInstance). It has its own bar; its back button closes it and empties
// the pick list, so no pick leaves it. Read once when it loads. Main thread.
class ComposeListTableViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public TouchTableViewDelegate {
public:
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;
    static constexpr double kRowHeight = 60;
    static constexpr const char* kCellIdentifier = "HomeCell";

    void viewDidLoad() override;
    void loadListData();
    void cancelBtn();

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView&, const std::string& title, int index) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& ip) override;

    bool respondsTo(TouchTableViewDelegate::Method m) const override {
        return m == TouchTableViewDelegate::Method::TouchesBegan;
    }
    void tableViewTouchesBegan(TouchTableView&, const platform::ui::Touches&, const platform::ui::Event&) override {}

    // For tests and tools. The picker reads its list itself when it loads; this regroups
    // another one and reloads the table.
    void setRecentChatUserList(UserList users);
    TouchTableView* tableView() const { return tableView_.get(); }
    TSRUITextField* searchField() const { return contactSearchTextField_.get(); }
    const std::vector<std::string>& sectionInitials() const { return index_.keys(); }
    const UserList& usersOfSection(const std::string& initial) const;

private:
    void loadabc();
    void setNaviBar();
    void loadHeaderView();

    UserList recentChatUserList_;
    UserList dataSouceArray_;
    TSRFriendIndex index_;
    std::shared_ptr<TouchTableView> tableView_;
    std::shared_ptr<platform::ui::NavigationBar> navigationBar_;
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
};
