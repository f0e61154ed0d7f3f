#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// Two lists of users chosen in the navigation bar: who liked the current user, and whom the
// current user liked. It opens with 50 placeholder users and fetches nothing: its list
// handlers are there for a caller that feeds them, and the pull-up paging it starts at once
// stays loading until one does. A tap on a row opens that user's name card (the own card for
// the current user). Main thread.
class LikeUserListViewController : public TSRBaseViewController2,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public TSRUserProfileHttpRequestDelegate {
public:
    static constexpr int kPlaceholderCount = 50;
    static constexpr double kRowHeight = 60;

    std::vector<std::shared_ptr<TSRUserElement>>& dataSource() { return dataSource_; }
    const std::shared_ptr<platform::ui::SegmentedControl>& dataSourceSegmentedControl() const { return segments_; }
    const std::shared_ptr<platform::ui::TableView>& likeUserTableView() const { return table_; }
    const std::shared_ptr<TSRUserProfileHttpRequest>& userProfileHttpRequest() const { return request_; }
    bool shouldDeleteDataWhenRequestFinish() const { return shouldDelete_; }
    const std::shared_ptr<platform::ui::Label>& noResultPromptLabel() const { return noResultPromptLabel_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& refreshFooter() const { return footer_; }
    // Segment 0 (who liked me) is the like mode.
    bool likeMode() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initNavigationBar();
    void segmentedControlValueChanged(platform::ui::SegmentedControl& control);
    void setupRefresh();
    void footerRereshing();
    std::string getOldestTimeInDataSource() const;

    // The list handlers: entries of "who liked me" and of "whom I liked".
    void requestLikeMeUserListFinish(const nlohmann::json& entries);
    void requestILikeUserListFinish(const nlohmann::json& entries);

    // TSRUserProfileHttpRequestDelegate.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void requestLikeMeUserListFailed() override { listFailed(); }
    void requestILikeUserListFailed() override { listFailed(); }

    // Tables.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

private:
    void listArrived(const nlohmann::json& entries,
                     std::shared_ptr<TSRUserElement> (*record)(const nlohmann::json&));
    void listFailed();
    void showPromptWhenEmpty();

    std::vector<std::shared_ptr<TSRUserElement>> dataSource_;
    std::shared_ptr<platform::ui::SegmentedControl> segments_;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<TSRUserProfileHttpRequest> request_;
    bool shouldDelete_ = false;
    std::shared_ptr<platform::ui::Label> noResultPromptLabel_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
};
