#pragma once

#include "connections/TSRConnectionsTableViewCell.h"
#include "connections/TSRConnectionsTableViewCellDelegate.h"
#include "core/TSRBaseViewController2.h"
#include "core/TSRConnectionsElement.h"
#include "core/TSRCoveredPaging.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/UnsettledOrder.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// What the address-book list and the two level lists share: a table of connection rows (one
// mode for the whole list) growing page by page in the order of the replies, the pull-up
// footer that asks for the next page (started as soon as the view exists), the "没有相关内容"
// label over an empty list after the first answer, name cards from a row (the own card for the
// user's own row) or from an avatar (always another user's card), and following a member (as an
// order whose outcome is asked of the server when its answer is lost: FollowOrder).
// The list requests reach the screen only while it is on screen (a page still out when another
// screen covers the list is given up: see TSRCoveredPaging). Main thread.
class TSRConnectionsListViewController : public TSRBaseViewController2,
                                         public TSRMeetHttpRequestDelegate,
                                         public TSRUserProfileHttpRequestDelegate,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public TSRConnectionsTableViewCellDelegate,
                                         public UnsettledOrderWatcher {
public:
    using DataSource = std::vector<TSRConnectionsElement>;

    const DataSource& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::ui::TableView>& userConnectionsTableView() const { return table_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }
    const std::shared_ptr<platform::ui::Label>& noResultPromptLabel() const { return noResultPromptLabel_; }
    const std::shared_ptr<TSRMeetHttpRequest>& meetHttpRequest() const { return meetHttpRequest_; }
    const std::shared_ptr<TSRUserProfileHttpRequest>& userProfileHttpRequest() const { return userProfileHttpRequest_; }

    // Asks for the next page (the footer's action).
    virtual void footerRereshing() = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table: one row per record, 90 points each.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return TSRConnectionsTableViewCell::kRowHeight;
    }
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

    // Rows.
    void followUser(const TSRConnectionsElement& element) override;
    void goToUserNameCard(std::shared_ptr<TSRUserElement> user) override;

    // TSRUserProfileHttpRequestDelegate: the follow's answer.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;
    void followFailed() override;

    // A follow, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

protected:
    // `levelMode`: rows with the degree badge, every row opening a card; else address-book rows,
    // of which only members' rows open one.
    explicit TSRConnectionsListViewController(bool levelMode) : levelMode_(levelMode) {}

    // A list answer came: the footer stops and, for a successful one, its records (`list`, an
    // array of dictionaries) are appended; the table reloads and the empty label follows the
    // row count. Returns the number of records appended.
    std::size_t takePage(const nlohmann::json& body, const char* listKey);
    // No answer: the footer stops, the rows stay, the empty label follows the row count.
    void pageFailed();
    void emptyDataSource();
    void showEmptyLabelByRowCount();

private:
    bool levelMode_;
    TSRCoveredPaging coveredPaging_;
    DataSource dataSource_;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    std::shared_ptr<platform::ui::Label> noResultPromptLabel_;
    std::shared_ptr<TSRMeetHttpRequest> meetHttpRequest_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
};
