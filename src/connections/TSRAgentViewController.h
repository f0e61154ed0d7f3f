#pragma once

#include "core/PageCursor.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "feed/meet/TSRMeetMainTableViewCell.h"

#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// "服务中心": the service-centre agents, page after page ("agencylist") in the order received,
// each with the avatar, nickname and id, VIP badge, telephone, region and full name. A row opens
// the one-to-one chat with the agent, its avatar the agent's name card. The screen turns the
// shared navigation bar's tint orange and the bar opaque, and leaves them so. A page that fails
// is asked for again by the next pull. Made with std::make_shared and pushed; main thread.
class TSRAgentViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public TSRMeHttpRequestDelegate,
                               public TSRMeetMainTableViewCellDelegate {
public:
    static constexpr double kRowHeight = 110;

    TSRAgentViewController() = default;

    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<TSRUserElement>>& elementDataSource() const { return elementDataSource_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }
    // The next page to ask for.
    int page() const { return cursor_.page(); }

    // The agents of an "agencylist" reply body, in reply order.
    static std::vector<std::shared_ptr<TSRUserElement>> agentsFromBody(const nlohmann::json& body);

    void viewDidLoad() override;
    void createUI();
    void footerRefresh();

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;
    void iconTap(TSRMeetMainTableViewCell& cell) override;

    // TSRMeHttpRequestDelegate.
    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadAgencyListWithResultBody(const nlohmann::json& body) override;
    void loadAgencyListFailed() override;

private:
    void requestPage();

    std::shared_ptr<platform::ui::TableView> tableView_;
    std::vector<std::shared_ptr<TSRUserElement>> elementDataSource_;
    // The "agencyList" of the last reply, as received.
    nlohmann::json dataSource_ = nlohmann::json::array();
    std::shared_ptr<TSRMeHttpRequest> meHttpRequest_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    PageCursor cursor_;
};
