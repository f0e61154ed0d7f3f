#pragma once

#include "wallet/TSRTicketElement.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// What the rows of the wallet's records share: the record shown, its time, name and number
// labels, and reuse under "status". Each kind of row builds and fills its own labels.
// Main thread.
class TSRTicketRecordCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "status";

    // A reused cell of `table` (of the kind `Cell`), or a new one.
    template <class Cell>
    static std::shared_ptr<Cell> cellWithTableView(platform::ui::TableView& table) {
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
        if (!cell) cell = std::make_shared<Cell>(platform::ui::TableViewCellStyle::Subtitle, kReuseIdentifier);
        return cell;
    }

    const TSRTicketElement& ticketElement() const { return ticketElement_; }
    // Keeps the record and fills the labels from it.
    void setTicketElement(TSRTicketElement element) {
        ticketElement_ = std::move(element);
        setupOriginalData();
    }

    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ui::Label>& numberLabel() const { return numberLabel_; }

protected:
    using TableViewCell::TableViewCell;
    virtual void setupOriginalData() = 0;

    TSRTicketElement ticketElement_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> numberLabel_;
};
