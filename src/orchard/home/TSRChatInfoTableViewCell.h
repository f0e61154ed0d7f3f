#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the orchard messages list: a small time line above the message text (at most
// 50 points of it; longer texts are cut). The list fills both labels. Main thread.
class TSRChatInfoTableViewCell : public platform::ui::TableViewCell {
public:
    TSRChatInfoTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    platform::ui::Label* timeLabel() const { return timeLabel_.get(); }
    platform::ui::Label* contentLabel() const { return contentLabel_.get(); }

private:
    void setupStatusSubviews();

    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> contentLabel_;
};
