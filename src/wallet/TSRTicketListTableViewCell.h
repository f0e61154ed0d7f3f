#pragma once

#include "wallet/TSRTicketRecordCell.h"

// A mine-ticket exchange's row, 30 points high: the relative time, "矿  券" and the number of
// tickets. Main thread.
class TSRTicketListTableViewCell final : public TSRTicketRecordCell {
public:
    static constexpr double kRowHeight = 30;

    TSRTicketListTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TSRTicketListTableViewCell> cellWithTableView(platform::ui::TableView& table) {
        return TSRTicketRecordCell::cellWithTableView<TSRTicketListTableViewCell>(table);
    }

private:
    void setupStatusSubviews();
    void setupOriginalData() override;
};
