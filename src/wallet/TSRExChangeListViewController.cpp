/*
 * Feeds the shared record list with ticket exchanges: requestPage asks for a page, the reply goes
 * to the load handlers in the header, and rowCell supplies the row.
 */
#include "wallet/TSRExChangeListViewController.h"

#include "wallet/TSRTicketListTableViewCell.h"

#include "core/TSRSystemInfoTool.h"

TSRExChangeListViewController::TSRExChangeListViewController()
    : TSRWalletRecordListViewController("矿券兑换记录", "exchangeList", TSRTicketElement::Kind::Exchange, TSRTicketListTableViewCell::kRowHeight) {
    requestFirstPage();
}

void TSRExChangeListViewController::requestPage(TSRMeHttpRequest& request, const std::string& page) {
    request.loadExchangelistWithUid(TSRSystemInfoTool::getUserId(), page);
}

std::shared_ptr<TSRTicketRecordCell> TSRExChangeListViewController::rowCell(platform::ui::TableView& table) {
    return TSRTicketListTableViewCell::cellWithTableView(table);
}

// Names just the two replies the header handles, so a handler added there needs its method listed
// here too.
bool TSRExChangeListViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::LoadExchangelistWithResultBody || m == M::LoadExchangelistFailed;
}
