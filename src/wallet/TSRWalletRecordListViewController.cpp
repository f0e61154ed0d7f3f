/*
 * Loads a user's records page by page into one table. Each pull of the footer asks for the page
 * the cursor stands on, and the answer comes back through pageArrived or pageFailed. Only an
 * arrived page moves the cursor, which is why a failed one is asked for again.
 */
#include "wallet/TSRWalletRecordListViewController.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"

using platform::ui::Rect;

TSRWalletRecordListViewController::TSRWalletRecordListViewController(std::string title, const char* listKey,
                                                                     TSRTicketElement::Kind kind, double rowHeight)
    : screenTitle_(std::move(title)), listKey_(listKey), kind_(kind), rowHeight_(rowHeight) {
    // The request is made but not used yet: while this base is being constructed, a virtual call
    // would not reach the concrete list's requestPage.
    httpManager_ = std::make_shared<TSRMeHttpRequest>();
    httpManager_->setDelegate(this);
}

void TSRWalletRecordListViewController::requestFirstPage() {
    // Only the cursor goes back; records already held stay, and the page that arrives is appended
    // after them.
    cursor_.restart();
    askForNextPage();
}

void TSRWalletRecordListViewController::askForNextPage() { requestPage(*httpManager_, std::to_string(cursor_.page())); }

void TSRWalletRecordListViewController::loadView() {
    ViewController::loadView();
    setTitle(screenTitle_);
    view()->setBackgroundColor(platform::ui::Color::white());
    const Rect bounds = view()->bounds();
    listView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), bounds.height()));
    listView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    listView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    listView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    listView_->setTableFooterView(std::make_shared<platform::ui::View>());
    listView_->setAccessibilityIdentifier("recordTableView");
    view()->addSubview(listView_);
    footer_ = platform::ui::RefreshFooter::attach(*listView_, [this] { footerRefresh(); });
}

void TSRWalletRecordListViewController::footerRefresh() { askForNextPage(); }

std::shared_ptr<platform::ui::TableViewCell> TSRWalletRecordListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = rowCell(table);
    // Setting the record also refills a reused cell's labels; at() throws for a row beyond the
    // records.
    cell->setTicketElement(elementDataSource_.at(static_cast<std::size_t>(indexPath.row)));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

void TSRWalletRecordListViewController::pageArrived(const nlohmann::json& body) {
    for (const auto& entry : platform::json::array(body, listKey_)) {
        elementDataSource_.push_back(TSRTicketElement::fromEntry(entry, kind_));
    }
    // A page without records counts as read: the next pull asks for the one after it.
    cursor_.arrived();
    // Neither table nor footer exists before loadView; a table made later reads the records
    // already kept.
    if (listView_) listView_->reloadData();
    if (footer_) footer_->endRefreshing();
}

void TSRWalletRecordListViewController::pageFailed() {
    // Without a loaded view there is nowhere to show the message, so an early failure passes
    // silently.
    if (isViewLoaded()) hud_.showOperationResultHUDInView(*view(), "服务器处理异常", false, 0.7, sharedController());
    if (footer_) footer_->endRefreshing();
}
