#pragma once

#include "core/PageCursor.h"
#include "orchard/gardens/TSRGardenMatureTableViewCell.h"
#include "orchard/service/TSRGardenMatureElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/TSRBaseViewController2.h"
#include "core/TSRCoveredPaging.h"

#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// "超级遛一遛": the members' list of gardens with the time left until each one's fruit ripens,
// page after page in the server's order (only ever appended to), with a pull-up footer. The
// server's time of every page is kept in the user defaults and the time left is measured
// against it. A row opens the owner's garden (the orchard itself for the own row) or the
// owner's name card. The screen hears its request only while on display; a page still out when
// another screen covers the list is given up and asked for again on the next pull. Main thread.
class TSRGardenMatureListViewController : public TSRBaseViewController2,
                                          public TSRSquareHttpRequestDelegate,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public TSRGardenMatureTableViewCellDelegate {
public:
    static constexpr const char* kServerTimeKey = "garden_current_server_system_time";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setupRefresh();
    // Asks for the next page, or says there is no more once the last page has come.
    void footerRereshing();

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadGardenMatureListWithResultBody(const nlohmann::json& body) override;
    void loadGardenMatureListFailed() override;

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

    // TSRGardenMatureTableViewCellDelegate.
    void goToUserGarden(std::shared_ptr<TSRUserElement> user) override;
    void goToUserNameCard(std::shared_ptr<TSRUserElement> user) override;

    // State, for the tests.
    const std::vector<std::shared_ptr<TSRGardenMatureElement>>& dataSource() const { return dataSource_; }
    int currentPage() const { return cursor_.page(); }
    int totalpage() const { return cursor_.total(); }
    platform::ui::TableView* tableView() const { return userGardenMatureListTableView_.get(); }
    platform::ui::Label* noResultPromptLabel() const { return noResultPromptLabel_.get(); }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }

private:
    void showListState();

    std::vector<std::shared_ptr<TSRGardenMatureElement>> dataSource_;
    std::shared_ptr<platform::ui::TableView> userGardenMatureListTableView_;
    std::shared_ptr<TSRSquareHttpRequest> squareHttpRequest_;
    std::shared_ptr<platform::ui::Label> noResultPromptLabel_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    TSRCoveredPaging coveredPaging_;
    PageCursor cursor_;
    std::string currentServerTime_;
};
