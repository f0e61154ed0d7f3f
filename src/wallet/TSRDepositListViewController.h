#pragma once

#include "wallet/TSRWalletRecordListViewController.h"

// "佣金提现记录": every commission withdrawal of the user with its state ("depositlist"). Made
// with std::make_shared, which asks for the first page at once, and pushed. Main thread.
class TSRDepositListViewController final : public TSRWalletRecordListViewController {
public:
    TSRDepositListViewController();

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadDepositlistWithResultBody(const nlohmann::json& body) override { pageArrived(body); }
    void loadDepositlistFailed() override { pageFailed(); }

protected:
    void requestPage(TSRMeHttpRequest& request, const std::string& page) override;
    std::shared_ptr<TSRTicketRecordCell> rowCell(platform::ui::TableView& table) override;
};
