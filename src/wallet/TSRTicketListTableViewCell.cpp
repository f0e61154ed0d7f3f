/*
 * Lays out a row's three labels once, at construction, and refills two of them whenever a record
 * is set. The name label keeps its fixed caption.
 */
#include "wallet/TSRTicketListTableViewCell.h"

#include "wallet/WalletViews.h"

#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRTicketListTableViewCell::TSRTicketListTableViewCell(platform::ui::TableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : TSRTicketRecordCell(style, std::move(reuseIdentifier)) {
    setupStatusSubviews();
}

void TSRTicketListTableViewCell::setupStatusSubviews() {
    const double w = platform::ui::Screen::main().bounds().width();
    auto& content = *contentView();
    // With w = 320 the name starts at 130 and the number spans 230 to 310, ending 10 short of the
    // edge.
    timeLabel_ = WalletViews::label(content, Rect(10, 5, 100, 20), "", 12, WalletViews::hintGrey());
    nameLabel_ = WalletViews::label(content, Rect(w / 2 - 30, 5, 54, 20), "矿  券", 14, WalletViews::captionGrey());
    numberLabel_ = WalletViews::label(content, Rect(w - 90, 5, 80, 20), "", 16, WalletViews::orange(),
                                      platform::ui::TextAlignment::Right);
}

void TSRTicketListTableViewCell::setupOriginalData() {
    // Worded at this moment; it does not age until the record is set again.
    timeLabel_->setText(ticketElement_.pubTime());
    numberLabel_->setText(ticketElement_.number().value_or(""));
}
