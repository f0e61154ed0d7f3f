#pragma once

#include "feed/interaction/AboutMeFrame.h"
#include "feed/interaction/FeedOrders.h"
#include "feed/meet/TSRCircleOfFriendMessageElement.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "core/UnsettledOrder.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The likes and comments other users left on the user's statuses, newest first, one page
// asked for when the screen opens. A row opens its status in the detail; a swipe deletes the
// entry, as an order whose answer may be lost (FeedOrders): the row leaves the list at once and
// is not put back, whatever the server answers. Main thread.
class AboutMeTableViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public TSRMeetHttpRequestDelegate,
                                   public UnsettledOrderWatcher {
public:
    void viewDidLoad() override;

    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    void loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body, const std::string& loadType) override;
    void loadCircleOfFriendsCommentListFailed() override;

    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override { FeedOrders::sayAboutMeDeleted(order); }

    bool respondsTo(platform::ui::TableViewDataSource::Method m) const override {
        return m == platform::ui::TableViewDataSource::Method::CommitEditingStyle;
    }
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& ip) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                                                      const platform::ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& ip) override;

    // What the screen shows, for tests and tools.
    platform::ui::TableView* tableView() const { return tableView_.get(); }
    const std::vector<std::shared_ptr<AboutMeFrame>>& allElement() const { return allElement_; }

private:
    std::shared_ptr<TSRMeetHttpRequest> httpManager_;
    nlohmann::json wordsList_ = nlohmann::json::array();
    std::vector<std::shared_ptr<TSRCircleOfFriendCommentElement>> statusArr_;
    std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>> messageElementArr_;
    std::vector<std::shared_ptr<AboutMeFrame>> allElement_;
    std::shared_ptr<platform::ui::TableView> tableView_;
};
