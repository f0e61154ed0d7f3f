#pragma once

#include "platform/ui/TableViewCell.h"

#include <string>

// The chat's time-separator row: the time text centred in grey on a clear background, not
// selectable. Its text stands in the cell's own text label. Main thread.
class VXChatTimeCell : public platform::ui::TableViewCell {
public:
    explicit VXChatTimeCell(platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = {});

    static constexpr double kRowHeight = 40;
};
