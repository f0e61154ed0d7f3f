#pragma once

#include "core/TSRCoveredPaging.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// "最近来访": the users who recently visited the logged-in user, as the server records them
// ("getvisits"), page after page in the order received, the cursor being the visit time of the
// last visitor held. A member without VIP sees the first five. A row opens the visitor's name
// card (the own card for the user's own visit). Every answer stops the footer, a refused page
// included; answers that come while another screen covers the list reach nobody (see
// TSRCoveredPaging). Made with std::make_shared and pushed; main thread.
class TSRLatelyVisitorTableViewController : public platform::ui::TableViewController,
                                            public TSRMeHttpRequestDelegate,
                                            public platform::ui::GestureRecognizerDelegate {
public:
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;

    // At most this many rows for a member without VIP.
    static constexpr int kNonVipRows = 5;

    TSRLatelyVisitorTableViewController() = default;

    const UserList& recentlyArr() const { return recentlyArr_; }
    const std::shared_ptr<TSRMeHttpRequest>& meRequest() const { return meRequest_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }

    // The visitors of a "getvisits" reply body, in reply order.
    static UserList visitorsFromBody(const nlohmann::json& body);
    // The rows shown for `held` visitors and the user's VIP state.
    static int shownVisitorCount(std::size_t held, const std::string& vipState);
    // "yyyy年MM月dd日HH:mm:ss" of the Unix seconds, in the device's time zone.
    static std::string visitTimeText(const std::optional<std::string>& visitTime);

    // The cursor: the visit time of the last visitor held, "" when none.
    std::string getMinVisiteTimeInDataSource() const;
    void setupRefresh();
    void footerRereshing();
    void backAction();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

    // TSRMeHttpRequestDelegate.
    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadRecentAccessFriendListWithResultBody(const nlohmann::json& body) override;
    void loadRecentAccessFriendListFailed() override;

private:
    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    UserList recentlyArr_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    TSRCoveredPaging coveredPaging_;
};
