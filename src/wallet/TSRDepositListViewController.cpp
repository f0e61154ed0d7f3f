/*
 * Feeds the shared record list with commission withdrawals: requestPage asks for a page, the reply
 * goes to the load handlers in the header, and rowCell supplies the row.
 */
#include "wallet/TSRDepositListViewController.h"

#include "wallet/TSRWithdrawListTableViewCell.h"

#include "core/TSRSystemInfoTool.h"

TSRDepositListViewController::TSRDepositListViewController()
    : TSRWalletRecordListViewController("佣金提现记录", "depositList", TSRTicketElement::Kind::Withdrawal, TSRWithdrawListTableViewCell::kRowHeight) {
    requestFirstPage();
}

void TSRDepositListViewController::requestPage(TSRMeHttpRequest& request, const std::string& page) {
    request.loadDepositlistWithUid(TSRSystemInfoTool::getUserId(), page);
}

std::shared_ptr<TSRTicketRecordCell> TSRDepositListViewController::rowCell(platform::ui::TableView& table) {
    return TSRWithdrawListTableViewCell::cellWithTableView(table);
}

// Names just the two replies the header handles, so a handler added there needs its method listed
// here too.
bool TSRDepositListViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::LoadDepositlistWithResultBody || m == M::LoadDepositlistFailed;
}
