#pragma once

#include "core/IWBadgeButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the earlier message list: head picture, nickname, time and message labels, and a
// red "+99" badge over the head picture's top right corner. It configures no swipe buttons, so
// it behaves as a plain row; nothing fills it. Main thread.
class TSRSwipeTableViewSaroletCell : public platform::ui::TableViewCell {
public:
    TSRSwipeTableViewSaroletCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& saroLetHeadImageVeiw() const { return saroLetHeadImageVeiw_; }
    const std::shared_ptr<platform::ui::Label>& saroLetNickNameLabel() const { return saroLetNickNameLabel_; }
    const std::shared_ptr<platform::ui::Label>& saroLetGetTime() const { return saroLetGetTime_; }
    const std::shared_ptr<platform::ui::Label>& saroLetMessageContentLabel() const {
        return saroLetMessageContentLabel_;
    }
    const std::shared_ptr<IWBadgeButton>& btnBadge() const { return btnBadge_; }

private:
    std::shared_ptr<platform::ui::ImageView> saroLetHeadImageVeiw_;
    std::shared_ptr<platform::ui::Label> saroLetNickNameLabel_;
    std::shared_ptr<platform::ui::Label> saroLetGetTime_;
    std::shared_ptr<platform::ui::Label> saroLetMessageContentLabel_;
    std::shared_ptr<IWBadgeButton> btnBadge_;
};
