#pragma once

#include "wallet/TSRTicketRecordCell.h"

// A commission withdrawal's row, 44 points high, under a light line: "佣金提现", the amount
// after "￥", the state ("审核中" blue, "已发放" green, "已驳回" red) and the relative time; a
// rejected one also shows "驳回缘由:" and the reason. Main thread.
class TSRWithdrawListTableViewCell final : public TSRTicketRecordCell {
public:
    static constexpr double kRowHeight = 44;

    TSRWithdrawListTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TSRWithdrawListTableViewCell> cellWithTableView(platform::ui::TableView& table) {
        return TSRTicketRecordCell::cellWithTableView<TSRWithdrawListTableViewCell>(table);
    }

    const std::shared_ptr<platform::ui::Label>& currentMode() const { return currentMode_; }
    const std::shared_ptr<platform::ui::Label>& reasonRemainLabel() const { return reasonRemainLabel_; }
    const std::shared_ptr<platform::ui::Label>& reasonLabel() const { return reasonLabel_; }

private:
    void setupStatusSubviews();
    void setupOriginalData() override;

    std::shared_ptr<platform::ui::Label> currentMode_;
    std::shared_ptr<platform::ui::Label> reasonRemainLabel_;
    std::shared_ptr<platform::ui::Label> reasonLabel_;
};
