/*
 * Lays out a withdrawal row once, at construction, and refills the same labels for each record
 * shown. Text, colour and visibility that depend on the record are set in setupOriginalData, so a
 * reused cell carries nothing over.
 */
#include "wallet/TSRWithdrawListTableViewCell.h"

#include "wallet/WalletViews.h"

#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

TSRWithdrawListTableViewCell::TSRWithdrawListTableViewCell(platform::ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : TSRTicketRecordCell(style, std::move(reuseIdentifier)) {
    setupStatusSubviews();
}

void TSRWithdrawListTableViewCell::setupStatusSubviews() {
    // Positions come from the screen width, not the cell's own, and are fixed here.
    const double w = platform::ui::Screen::main().bounds().width();
    auto& content = *contentView();
    WalletViews::line(content, Rect(10, 0, w - 20, 1), Color::rgb(232.0 / 255, 0.9133, 232.0 / 255));
    nameLabel_ = WalletViews::label(content, Rect(10, 5, 74, 20), "佣金提现", 14, WalletViews::captionGrey());
    numberLabel_ = WalletViews::label(content, Rect(w / 2 - 30, 6, 80, 20), "", 16, WalletViews::orange());
    currentMode_ = WalletViews::label(content, Rect(w - 70, 6, 60, 20), "", 14, WalletViews::hintGrey(),
                                      platform::ui::TextAlignment::Right);
    timeLabel_ = WalletViews::label(content, Rect(10, 25, 100, 20), "", 12, WalletViews::hintGrey());
    // The caption ends at w / 2 + 18, exactly where the reason begins. On a screen 320 wide, they
    // span 130 to 178 and 178 to 316.
    reasonRemainLabel_ = WalletViews::label(content, Rect(w / 2 - 30, 25, 48, 20), "驳回缘由:", 11, WalletViews::red());
    reasonLabel_ = WalletViews::label(content, Rect(w / 2 + 18, 25, w / 2 - 22, 20), "", 11, WalletViews::hintGrey());
    reasonLabel_->setAccessibilityIdentifier("reasonLabel");
}

void TSRWithdrawListTableViewCell::setupOriginalData() {
    timeLabel_->setText(ticketElement_.pubTime());
    // A record without an amount shows the currency sign alone.
    numberLabel_->setText("￥" + ticketElement_.number().value_or(""));
    // A missing state becomes empty text and, like any value other than "0" or "1", takes the
    // rejected branch.
    const std::string state = ticketElement_.currentState().value_or("");
    bool rejected = false;
    if (state == "0") {
        currentMode_->setText("审核中");
        currentMode_->setTextColor(Color::rgb(30.0 / 255, 0.5918, 230.0 / 255));
    } else if (state == "1") {
        currentMode_->setText("已发放");
        currentMode_->setTextColor(Color::rgb(0, 1, 0));
    } else {
        currentMode_->setText("已驳回");
        currentMode_->setTextColor(WalletViews::red());
        rejected = true;
    }
    // Set every time: a reused cell never keeps the reason of the record it showed before.
    reasonRemainLabel_->setHidden(!rejected);
    reasonLabel_->setHidden(!rejected);
    reasonLabel_->setText(rejected ? ticketElement_.reason().value_or("") : "");
}
