#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// The about page: the application's icon and version, a row to the feedback form and a row
// that asks the server whether a newer client exists ("version"); an offer shows in the
// client's dialog and "立即更新" opens the download address, when it is an http(s) address.
// Replies reach it only while it is on screen. Main thread.
class TSRIntroduceViewController : public TSRBaseViewController2,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public TSRMeHttpRequestDelegate {
public:
    const std::string& version() const { return version_; }
    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override {
        return m == TSRMeHttpRequestDelegate::Method::VersionUpdateWithResultBody ||
               m == TSRMeHttpRequestDelegate::Method::VersionUpdateFailed;
    }
    void versionUpdateWithResultBody(const nlohmann::json& body) override;
    void versionUpdateFailed() override {}

    // Opens the download address of an offer: only an http(s) address goes to the system.
    static bool openUpdateUrl(const std::string& address);

private:
    std::shared_ptr<platform::ui::View> makeHeader();

    std::string version_;
    std::shared_ptr<TSRMeHttpRequest> request_;
    std::shared_ptr<platform::ui::TableView> tableView_;
};
