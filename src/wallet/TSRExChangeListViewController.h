#pragma once

#include "wallet/TSRWalletRecordListViewController.h"

// "矿券兑换记录": every exchange of fruit for mine tickets the user made ("exchangelist"). Made
// with std::make_shared, which asks for the first page at once, and pushed. Main thread.
class TSRExChangeListViewController final : public TSRWalletRecordListViewController {
public:
    TSRExChangeListViewController();

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadExchangelistWithResultBody(const nlohmann::json& body) override { pageArrived(body); }
    void loadExchangelistFailed() override { pageFailed(); }

protected:
    void requestPage(TSRMeHttpRequest& request, const std::string& page) override;
    std::shared_ptr<TSRTicketRecordCell> rowCell(platform::ui::TableView& table) override;
};
