#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The dream row of the dream list page: an orange "我的梦想" in its top-left corner over
// content clipped to the row, so the dream text below shows only while the row is tall. The
// page adds the rest. Main thread.
class TSRDreamListCell : public platform::ui::TableViewCell {
public:
    TSRDreamListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::Label>& myDreamLabel() const { return myDreamLabel_; }

private:
    std::shared_ptr<platform::ui::Label> myDreamLabel_;
};
