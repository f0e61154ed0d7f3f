#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "me/TSRAnnouncement.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// The system announcements, titled "公告": the list the server publishes, loaded once when the
// screen opens, one card per announcement in the reply's order (TSRSystemAnnounceCell), each
// as tall as its text needs. An empty list says "暂时没有公告", a failed load "网络异常!".
// Replies reach it only while it is on screen. Main thread.
class TSRAnnounceViewController final : public TSRBaseViewController2,
                                        public TSRMeHttpRequestDelegate,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadAnnouncementWithResultBody(const nlohmann::json& body) override;
    void loadAnnouncementFailed() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                    const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView&, int section) override;

    const std::vector<TSRAnnouncement>& annouceArr() const { return annouceArr_; }
    const std::shared_ptr<platform::ui::TableView>& myTableView() const { return myTableView_; }

private:
    std::shared_ptr<TSRMeHttpRequest> meAnnounceRequest_;
    std::vector<TSRAnnouncement> annouceArr_;
    std::shared_ptr<platform::ui::TableView> myTableView_;
};
