#pragma once

#include "core/PageCursor.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRSingleHud.h"
#include "wallet/TSRTicketElement.h"
#include "wallet/TSRTicketRecordCell.h"

#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// What the two full record lists of the commission wallet share: the user's records of one
// kind, page after page ("1" asked for as soon as the screen is made, the next one by each pull
// of the paging footer) and appended in arrival order, one row per record, nothing to select.
// The records are kept from the screen's creation, so a first page that comes back before the
// screen is shown is not lost; a page that fails shows "服务器处理异常" briefly and is asked for
// again by the next pull. The concrete lists say which request, which list key and which row.
// Main thread.
class TSRWalletRecordListViewController : public platform::ui::ViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public TSRMeHttpRequestDelegate {
public:
    const std::vector<TSRTicketElement>& elementDataSource() const { return elementDataSource_; }
    const std::shared_ptr<platform::ui::TableView>& listView() const { return listView_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }
    // The next page a pull asks for.
    int page() const { return cursor_.page(); }

    void loadView() override;
    void footerRefresh();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
        return static_cast<int>(elementDataSource_.size());
    }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return rowHeight_;
    }
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }

protected:
    TSRWalletRecordListViewController(std::string title, const char* listKey, TSRTicketElement::Kind kind,
                                      double rowHeight);
    // Asks for the page of the session's user.
    virtual void requestPage(TSRMeHttpRequest& request, const std::string& page) = 0;
    // A row of the list's kind, reused from `table` when it can be.
    virtual std::shared_ptr<TSRTicketRecordCell> rowCell(platform::ui::TableView& table) = 0;
    // Page "1", asked for by the concrete list's constructor (once its requestPage is in place).
    void requestFirstPage();

    // The reply of a page and its failure, for the concrete lists' callbacks.
    void pageArrived(const nlohmann::json& body);
    void pageFailed();

private:
    void askForNextPage();

    std::string screenTitle_;
    const char* listKey_;
    TSRTicketElement::Kind kind_;
    double rowHeight_;
    std::shared_ptr<TSRMeHttpRequest> httpManager_;
    std::shared_ptr<platform::ui::TableView> listView_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    std::vector<TSRTicketElement> elementDataSource_;
    TSRSingleHud hud_;
    PageCursor cursor_;
};
